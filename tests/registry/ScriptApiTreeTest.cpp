// The tree the registry pass builds, compared with the checked-in list of the API's own items.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

#include "RegistryFixture.h"
#include "ScriptApiTree.h"

namespace {

// Judges an item by the first part of its path: "System.Collections" gives "System", and an item
// of the global table is judged by its own name. Without a dot, find gives npos and substr keeps
// the whole text.
bool IsPlatformPath(const std::string& table, const std::string& name) {
    const std::string root = table == "-" ? name : table.substr(0, table.find('.'));
    return root == "engine" || root == "middleware" || root == "System";
}

std::string Text(const ApiItem& item) {
    return item.kind + " " + item.table + " " + item.name;
}

class ScriptApiTreeTest : public RegistryFixture {};

TEST_F(ScriptApiTreeTest, OwnItemsSitWhereTheListPutsThemOnceEach) {
    const ApiTree tree = WalkApi(state.L(), runtimeTables);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(tree.duplicates.empty()) << "reached twice: " << tree.duplicates.front();

    const std::vector<ApiItem> listed =
        ReadItemList(std::string(GAMEHOST_SOURCE_DIR) + "/tests/registry/OwnItems.txt");
    // The set drops repeats, so a smaller size than the list's means a repeated line.
    std::set<ApiItem> expected(listed.begin(), listed.end());
    ASSERT_EQ(expected.size(), listed.size()) << "the list names an item twice";
    std::map<std::string, std::string> tableOf;  // "kind name" -> listed table, for own names
    // emplace keeps the first table listed for a kind and name; the lookup below uses it only to
    // choose the wording of the failure.
    for (const ApiItem& item : listed) {
        tableOf.emplace(item.kind + " " + item.name, item.table);
    }

    // A multiset, because one item can come up twice under the same path: a constructor held by a
    // table and by its member part gives two equal items.
    std::multiset<ApiItem> found(tree.items.begin(), tree.items.end());
    std::map<std::string, int> platformCounts;
    for (const ApiItem& item : tree.items) {
        EXPECT_EQ(found.count(item), 1u) << "published twice: " << Text(item);
        if (expected.count(item) != 0) {
            continue;
        }
        if (IsPlatformPath(item.table, item.name)) {
            if (item.kind == "class") {
                const std::string& t = item.table;
                // 11 is the length of "middleware.", so "middleware.a.b" is counted as
                // "middleware.a", while "engine.Events" is counted as "engine".
                const std::string kind = t.rfind("middleware.", 0) == 0
                                             ? t.substr(0, t.find('.', 11))
                                             : t.substr(0, t.find('.'));
                ++platformCounts[kind];
            }
            continue;
        }
        // An own item: it must be listed, in its listed table.
        auto listedTable = tableOf.find(item.kind + " " + item.name);
        // An unlisted item passes only as a global table that holds listed ones: "DramSel" passes
        // if some item is listed in "DramSel.CarvoskRuntime". The added dot keeps a longer name
        // that merely starts alike from matching.
        if (listedTable != tableOf.end()) {
            ADD_FAILURE() << "in the wrong table: " << Text(item) << " (listed in "
                          << listedTable->second << ")";
        } else if (item.kind != "table" || item.table != "-" ||
                   std::none_of(listed.begin(), listed.end(), [&](const ApiItem& l) {
                       return l.table == item.name || l.table.rfind(item.name + ".", 0) == 0;
                   })) {
            ADD_FAILURE() << "not in the list: " << Text(item);
        }
    }

    std::vector<std::string> missing;
    for (const ApiItem& item : listed) {
        // An outer class's table is listed as a table for its nested items; once the class is
        // bound, its class table is that table.
        const bool asClass = item.kind == "table" &&
                             found.count(ApiItem{"class", item.table, item.name}) != 0;
        // Missing items are printed and do not fail the test; only wrong, repeated or unlisted
        // ones do.
        if (found.count(item) == 0 && !asClass) {
            missing.push_back(Text(item));
        }
    }
    std::cout << "own items not built yet: " << missing.size() << " of " << listed.size() << "\n";
    for (const std::string& text : missing) {
        std::cout << "  " << text << "\n";
    }
    std::cout << "platform class bindings by table (the full API has engine 179, System 10, "
                 "binding runtime 4, tween 3, clipboard 1, skeleton 12, vcam 18, media 42, "
                 "model2d 5, btree 13, ik 8, cloth 3):\n";
    for (const auto& [kind, count] : platformCounts) {
        std::cout << "  " << kind << " " << count << "\n";
    }
}

TEST_F(ScriptApiTreeTest, OwnConstructorsAreClassFieldsNeverGlobals) {
    for (const char* name : {"ListenerCall", "FinishInit", "CenterClick", "FScrollItemCallback",
                             "LScrollItemCallback", "TakeCallback", "InitItem"}) {
        EXPECT_EQ(Eval(name), "nil") << name;
    }
    // Follows each dotted path from the globals one part at a time, then calls what it finds with
    // a Lua function, so a path must lead to a constructor that works and not just to some field.
    Run(R"(
        for _, path in ipairs({ "CameraMgr.ListenerCall", "CircleList.FinishInit",
                                "WebCam.TakeCallback", "DRTool.DRScreenShoter.TakeCallback",
                                "engine.LScrollRect.InitItem", "System.Action_int",
                                "engine.Events.EventAction" }) do
            local value = _G
            for part in path:gmatch("[^.]+") do value = value[part] end
            assert(type(value) == "function", path)
            assert(value(function() end) ~= nil, path)
        end
    )");
}

}  // namespace
