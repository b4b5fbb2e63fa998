// A script reading the path of every entry of a group's update list (10,000 entries) through the
// list object the binding hands out (the host's own list), against the same loop over a table
// of arrays built with the C API. Both loops run in each iteration; the counters give each
// loop's time per entry and their ratio (list / table).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/DelegateFactory.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/registry/LuaBinder.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

namespace {

constexpr int kEntries = 10000;

std::vector<std::string> Entry(int i) {
    return {"bundle/" + std::to_string(i), std::to_string(1000 + i),
            "0123456789abcdef0123456789abcdef"};
}

// Runs the global function `name` once and returns the seconds it took.
double Timed(engine::LuaState& state, const char* name) {
    lua_State* L = state.L();
    lua_getglobal(L, name);
    const auto start = std::chrono::steady_clock::now();
    lua_call(L, 0, 1);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return std::chrono::duration<double>(stop - start).count();
}

static void BM_UpdateListPathsVersusTable(benchmark::State& bench) {
    DelegateFactory::Init();
    engine::LuaState state;
    LuaBinder::Bind(&state);
    lua_State* L = state.L();

    auto object = engine::SceneObject::Create("DEFAULT_RES");
    auto* group = object->AddComponent<DramSel::CarvoskRuntime::DownloadMgr>();
    auto& list = group->toUpdate.emplace();
    for (int i = 0; i < kEntries; ++i) {
        list.push_back(Entry(i));
    }
    engine::LuaStack<DramSel::CarvoskRuntime::DownloadMgr*>::Push(L, group);
    lua_setglobal(L, "mgr");

    lua_createtable(L, kEntries, 0);
    for (int i = 0; i < kEntries; ++i) {
        const std::vector<std::string> fields = Entry(i);
        lua_createtable(L, 3, 0);
        for (int f = 0; f < 3; ++f) {
            lua_pushlstring(L, fields[f].data(), fields[f].size());
            lua_rawseti(L, -2, f + 1);
        }
        lua_rawseti(L, -2, i + 1);
    }
    lua_setglobal(L, "entries");

    state.DoString(R"(
        function readList()
            local list, n = mgr.toUpdate, 0
            for i = 0, list.Count - 1 do n = n + #list[i][0] end
            return n
        end
        function readTable()
            local t, n = entries, 0
            for i = 1, #t do n = n + #t[i][1] end
            return n
        end
    )");

    double listSeconds = 0;
    double tableSeconds = 0;
    for (auto _ : bench) {
        listSeconds += Timed(state, "readList");
        tableSeconds += Timed(state, "readTable");
    }
    const double reads = static_cast<double>(bench.iterations()) * kEntries;
    bench.counters["list_ns_per_entry"] = listSeconds * 1e9 / reads;
    bench.counters["table_ns_per_entry"] = tableSeconds * 1e9 / reads;
    bench.counters["ratio"] = tableSeconds > 0 ? listSeconds / tableSeconds : 0;
    engine::Object::DestroyImmediate(object.get());
}
BENCHMARK(BM_UpdateListPathsVersusTable)->Unit(benchmark::kMillisecond);

}  // namespace
