// The declarative bindings against the same operations written straight against the LuaJIT C
// API, in the same run: a member call, a property get and set, and a host-to-script call by
// reference. Each benchmark iteration runs a loop of kCalls operations. The SideBySide
// benchmarks alternate the two forms within every iteration, so a busy machine slows both
// alike; their counter "ratio" is bound time over hand-written time (the target is 1.5 at most).
// The Inherited benchmarks compare a member of the root of a three-level class chain reached
// through a leaf object with the same member reached through an object of the root class itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"

namespace engine {
namespace {

constexpr int kCalls = 1000;

class Counter : public std::enable_shared_from_this<Counter> {
public:
    int Add(int delta) { return value_ += delta; }
    int value() const { return value_; }
    void set_value(int value) { value_ = value; }

private:
    int value_ = 0;
};

// ---- Hand-written: a userdata holding a Counter*, methods in a table, properties by name.

const char* const kCounterMeta = "HandCounter";

Counter* CheckCounter(lua_State* L) {
    return *static_cast<Counter**>(luaL_checkudata(L, 1, kCounterMeta));
}

int HandAdd(lua_State* L) {
    Counter* counter = CheckCounter(L);
    lua_pushinteger(L, counter->Add(static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

int HandIndex(lua_State* L) {
    Counter* counter = CheckCounter(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "value") == 0) {
        lua_pushinteger(L, counter->value());
        return 1;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    return 1;
}

int HandNewIndex(lua_State* L) {
    Counter* counter = CheckCounter(L);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "value") == 0) {
        counter->set_value(static_cast<int>(luaL_checkinteger(L, 3)));
        return 0;
    }
    return luaL_error(L, "no field %s", key);
}

void PushHandCounter(lua_State* L, Counter* counter) {
    *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = counter;
    if (luaL_newmetatable(L, kCounterMeta)) {
        lua_newtable(L);
        lua_pushcfunction(L, HandAdd);
        lua_setfield(L, -2, "Add");
        lua_pushcclosure(L, HandIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, HandNewIndex);
        lua_setfield(L, -2, "__newindex");
    }
    lua_setmetatable(L, -2);
}

// ---- The bound form.

void RegisterCounter(LuaState& state) {
    state.BeginModule(nullptr);
    bind::Class<Counter>(state, "Counter")
        .Function<bind::Fn<&Counter::Add>>("Add")
        .Property<&Counter::value, &Counter::set_value>("value")
        .End();
    state.EndModule();
}

// A state with `counter` bound one way or the other and the loop compiled as `run`.
struct Fixture {
    LuaState state;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::shared_ptr<LuaFunction> run;

    Fixture(bool bound, const char* body) {
        if (bound) {
            RegisterCounter(state);
            LuaStack<std::shared_ptr<Counter>>::Push(state.L(), counter);
        } else {
            PushHandCounter(state.L(), counter.get());
        }
        lua_setglobal(state.L(), "counter");
        state.DoString(
            std::string("function run(n) local c = counter local x = 0 for i = 1, n do ") + body +
            " end return x end");
        run = state.GetFunction("run");
    }
    void Iterate(benchmark::State& bench) {
        for (auto _ : bench) {
            benchmark::DoNotOptimize(run->Invoke<int>(kCalls));
        }
        bench.SetItemsProcessed(bench.iterations() * kCalls);
    }
};

void MemberCall(benchmark::State& bench, bool bound) {
    Fixture(bound, "x = c:Add(1)").Iterate(bench);
}
void PropertyGet(benchmark::State& bench, bool bound) {
    Fixture(bound, "x = c.value").Iterate(bench);
}
void PropertySet(benchmark::State& bench, bool bound) {
    Fixture(bound, "c.value = i").Iterate(bench);
}

BENCHMARK_CAPTURE(MemberCall, bound, true);
BENCHMARK_CAPTURE(MemberCall, hand_written, false);
BENCHMARK_CAPTURE(PropertyGet, bound, true);
BENCHMARK_CAPTURE(PropertyGet, hand_written, false);
BENCHMARK_CAPTURE(PropertySet, bound, true);
BENCHMARK_CAPTURE(PropertySet, hand_written, false);

// ---- Host to script: a call of a script function held by reference.

void CallByReference(benchmark::State& bench) {
    LuaState state;
    state.DoString("function add(a, b) return a + b end");
    auto function = state.GetFunction("add");
    int sum = 0;
    for (auto _ : bench) {
        sum = function->Invoke<int>(sum, 1);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(CallByReference);

void CallByReferenceHandWritten(benchmark::State& bench) {
    LuaState state;
    lua_State* L = state.L();
    luaL_dostring(L, "function add(a, b) return a + b end");
    lua_getglobal(L, "add");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    const int traceback = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    int sum = 0;
    for (auto _ : bench) {
        const int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, traceback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, sum);
        lua_pushinteger(L, 1);
        if (lua_pcall(L, 2, 1, top + 1) != 0) {
            bench.SkipWithError(lua_tostring(L, -1));
            break;
        }
        sum = static_cast<int>(lua_tointeger(L, -1));
        lua_settop(L, top);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(CallByReferenceHandWritten);

// ---- Side by side: both forms in every iteration.

using Clock = std::chrono::steady_clock;

void SideBySide(benchmark::State& bench, const std::function<void()>& bound,
                const std::function<void()>& hand, int operations) {
    Clock::duration boundTime{};
    Clock::duration handTime{};
    for (auto _ : bench) {
        const auto start = Clock::now();
        bound();
        const auto middle = Clock::now();
        hand();
        handTime += Clock::now() - middle;
        boundTime += middle - start;
    }
    const double runs = static_cast<double>(bench.iterations()) * operations;
    const double boundNs = std::chrono::duration<double, std::nano>(boundTime).count() / runs;
    const double handNs = std::chrono::duration<double, std::nano>(handTime).count() / runs;
    bench.counters["bound_ns"] = boundNs;
    bench.counters["hand_ns"] = handNs;
    bench.counters["ratio"] = handNs > 0 ? boundNs / handNs : 0;
}

void SideBySideLoop(benchmark::State& bench, const char* body) {
    Fixture bound(true, body);
    Fixture hand(false, body);
    SideBySide(
        bench, [&] { benchmark::DoNotOptimize(bound.run->Invoke<int>(kCalls)); },
        [&] { benchmark::DoNotOptimize(hand.run->Invoke<int>(kCalls)); }, kCalls);
}

BENCHMARK_CAPTURE(SideBySideLoop, member_call, "x = c:Add(1)");
BENCHMARK_CAPTURE(SideBySideLoop, property_get, "x = c.value");
BENCHMARK_CAPTURE(SideBySideLoop, property_set, "c.value = i");

void SideBySideCallByReference(benchmark::State& bench) {
    constexpr int kBatch = 100;
    LuaState state;
    lua_State* L = state.L();
    state.DoString("function add(a, b) return a + b end");
    auto function = state.GetFunction("add");
    lua_getglobal(L, "add");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    state.PushTraceback(L);
    const int traceback = luaL_ref(L, LUA_REGISTRYINDEX);
    int boundSum = 0;
    int handSum = 0;
    SideBySide(
        bench,
        [&] {
            for (int i = 0; i < kBatch; ++i) {
                boundSum = function->Invoke<int>(boundSum, 1);
            }
        },
        [&] {
            for (int i = 0; i < kBatch; ++i) {
                const int top = lua_gettop(L);
                lua_rawgeti(L, LUA_REGISTRYINDEX, traceback);
                lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
                lua_pushinteger(L, handSum);
                lua_pushinteger(L, 1);
                if (lua_pcall(L, 2, 1, top + 1) != 0) {
                    break;
                }
                handSum = static_cast<int>(lua_tointeger(L, -1));
                lua_settop(L, top);
            }
        },
        kBatch);
    benchmark::DoNotOptimize(boundSum + handSum);
}
BENCHMARK(SideBySideCallByReference);

// ---- Inherited members: a three-level chain, the root's members used through the leaf.

class Root : public std::enable_shared_from_this<Root> {
public:
    virtual ~Root() = default;
    int Add(int delta) { return value_ += delta; }
    int value() const { return value_; }
    void set_value(int value) { value_ = value; }

private:
    int value_ = 0;
};
class Middle : public Root {
public:
    int middle = 1;
};
class Leaf : public Middle {
public:
    int leaf = 2;
};

void RegisterChain(LuaState& state) {
    state.BeginModule(nullptr);
    bind::Class<Root>(state, "Root")
        .Function<bind::Fn<&Root::Add>>("Add")
        .Property<&Root::value, &Root::set_value>("value")
        .End();
    bind::Class<Middle, Root>(state, "Middle").Field<&Middle::middle>("middle").End();
    bind::Class<Leaf, Middle>(state, "Leaf").Field<&Leaf::leaf>("leaf").End();
    state.EndModule();
}

// One state holding a root object and a leaf object, with the same loop compiled for each; the
// counters name the leaf's time "bound_ns" and the root's "hand_ns".
void SideBySideInherited(benchmark::State& bench, const char* body) {
    LuaState state;
    RegisterChain(state);
    LuaStack<std::shared_ptr<Root>>::Push(state.L(), std::make_shared<Root>());
    lua_setglobal(state.L(), "root");
    LuaStack<std::shared_ptr<Leaf>>::Push(state.L(), std::make_shared<Leaf>());
    lua_setglobal(state.L(), "leaf");
    auto loop = [&](const char* name, const char* object) {
        state.DoString(std::string("function ") + name + "(n) local c = " + object +
                       " local x = 0 for i = 1, n do " + body + " end return x end");
        return state.GetFunction(name);
    };
    auto throughLeaf = loop("through_leaf", "leaf");
    auto onRoot = loop("on_root", "root");
    SideBySide(
        bench, [&] { benchmark::DoNotOptimize(throughLeaf->Invoke<int>(kCalls)); },
        [&] { benchmark::DoNotOptimize(onRoot->Invoke<int>(kCalls)); }, kCalls);
}

BENCHMARK_CAPTURE(SideBySideInherited, member_call, "x = c:Add(1)");
BENCHMARK_CAPTURE(SideBySideInherited, property_get, "x = c.value");
BENCHMARK_CAPTURE(SideBySideInherited, property_set, "c.value = i");

}  // namespace
}  // namespace engine
