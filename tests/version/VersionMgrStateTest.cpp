// The version manager's own state: its registration, the group version entries, the reply's
// entry list and server time, and the restart of the check.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/patch/version/VersionMgr.h"
#include "host/patch/version/VersionTexts.h"
#include "platform/core/SceneObject.h"
#include "tests/version/VersionTestSupport.h"

namespace version_test {
namespace {

namespace texts = version_texts;

// Exercises the state that a version manager component keeps around an update check. The base
// fixture opens the package and resets the statics before the constructor here attaches the
// manager, so each test starts from a first-use state. Tests write the manager's fields directly,
// then read the outcome back through its methods or through the recorded log. The registration
// behind Inst() is static, so it outlives a single test object, and the last two tests destroy
// objects in a set order to see who holds it.
class VersionMgrStateTest : public VersionTest {
protected:
    VersionMgrStateTest() {
        object = engine::SceneObject::Create("GameMain");
        mgr = object->AddComponent<VersionMgr>();
    }

    // Counts whole-line matches, so a message that merely contains the text is not counted.
    int CountInfo(const std::string& text) const {
        int count = 0;
        for (const auto& line : Infos()) {
            count += line == text ? 1 : 0;
        }
        return count;
    }

    // The scene object owns the component; mgr is a plain pointer that dangles once a test
    // destroys the object.
    std::shared_ptr<engine::SceneObject> object;
    VersionMgr* mgr = nullptr;
};

TEST_F(VersionMgrStateTest, StartsWithoutAReply) {
    EXPECT_EQ(VersionMgr::Inst(), mgr);
    EXPECT_FALSE(mgr->hashStrings.has_value());
    EXPECT_TRUE(mgr->_updateCompleteFunc.empty());
    EXPECT_EQ(mgr->timestamp, 0);
    EXPECT_EQ(mgr->monday0oclockTimestamp, 0);
    EXPECT_EQ(mgr->realStartUpTimeWhenSetServerTime, 0);
    EXPECT_TRUE(mgr->groupVerDict.empty());
    // An unknown group must give nullopt, not an empty string, and the empty name counts as
    // unknown too.
    for (const char* group :
         {"DEFAULT_RES", "PAINTING", "CV", "L2D", "GALLERY_PIC", "MANGA", "DORM", "MAP", ""}) {
        EXPECT_EQ(mgr->GetGroupVerStr(group), std::nullopt) << group;
        EXPECT_FALSE(mgr->IsGroupHasVer(group)) << group;
    }
}

TEST_F(VersionMgrStateTest, AGroupHasAVersionOnlyWithAnEntryThatIsNotEmpty) {
    // An empty entry separates the two queries: the string getter reports it as present, while
    // IsGroupHasVer treats it as no version.
    mgr->groupVerDict["CV"] = "";
    mgr->groupVerDict["DEFAULT_RES"] = "$DEFAULT_RES$1$2$3";
    EXPECT_EQ(mgr->GetGroupVerStr("CV"), std::optional<std::string>(""));
    EXPECT_FALSE(mgr->IsGroupHasVer("CV"));
    EXPECT_EQ(mgr->GetGroupVerStr("DEFAULT_RES"), std::optional<std::string>("$DEFAULT_RES$1$2$3"));
    EXPECT_TRUE(mgr->IsGroupHasVer("DEFAULT_RES"));
    EXPECT_EQ(mgr->GetGroupVerStr("default_res"), std::nullopt);  // names are exact
}

TEST_F(VersionMgrStateTest, OldHashStringsKeepOnlyTheGroupEntriesInOrder) {
    // Without an array the call must leave it unset rather than create an empty one.
    mgr->ModifyHashStringArrayToOld();
    EXPECT_FALSE(mgr->hashStrings.has_value());

    mgr->hashStrings = std::vector<std::string>{"$a", "l-b", "$c"};
    mgr->ModifyHashStringArrayToOld();
    EXPECT_EQ(mgr->hashStrings, (std::vector<std::string>{"$a", "$c"}));

    // Only the first character decides: "a$" is dropped although it contains the sign, the empty
    // string is dropped, and a lone "$" stays.
    mgr->hashStrings = std::vector<std::string>{"dTag-1", "", "a$", "$"};
    mgr->ModifyHashStringArrayToOld();
    EXPECT_EQ(mgr->hashStrings, (std::vector<std::string>{"$"}));
}

TEST_F(VersionMgrStateTest, EveryStartCheckStartsAnotherCheckWithTheStoredCompletion) {
    int completions = 0;
    mgr->_updateCompleteFunc = engine::Callback<void()>::FromFunctor([&] { ++completions; }, this);
    mgr->StartCheck();
    mgr->StartCheck();
    // Both messages appear before any frame is stepped, and the first call does not suppress the
    // second. The frame that follows adds no third.
    EXPECT_EQ(CountInfo(texts::kCheckUpdateStarted), 2);
    NextFrame();
    EXPECT_EQ(CountInfo(texts::kCheckUpdateStarted), 2);
    EXPECT_EQ(completions, 0);  // the check itself is still to come
}

TEST_F(VersionMgrStateTest, ASecondManagerWarnsAndTheFirstStaysRegistered) {
    auto second = engine::SceneObject::Create("Other");
    second->AddComponent<VersionMgr>();
    EXPECT_EQ(Logged(engine::LogType::Warning),
              std::vector<std::string>{texts::kVersionMgrSingleton});
    EXPECT_EQ(VersionMgr::Inst(), mgr);
    // Destroying the unregistered manager must not clear the registration of the first; only
    // destroying the registered one does.
    engine::Object::DestroyImmediate(second.get());
    EXPECT_EQ(VersionMgr::Inst(), mgr);
    engine::Object::DestroyImmediate(object.get());
    EXPECT_EQ(VersionMgr::Inst(), nullptr);
}

TEST_F(VersionMgrStateTest, WakingWithoutTheEditionSettingsFailsNamingThem) {
    // The fixture's manager has to go first, and Fresh() clears cached resources and statics, so
    // the new manager meets the missing asset. Clearing the messages leaves just its own failure
    // to count.
    engine::Object::DestroyImmediate(object.get());
    std::filesystem::remove(temp.path() + "/pkg/resources/Settings/Edition.asset");
    Fresh();
    messages.clear();
    auto other = engine::SceneObject::Create("GameMain");
    auto* manager = other->AddComponent<VersionMgr>();
    // Registration holds even though waking fails; the failure arrives as a logged exception, not
    // as a throw from AddComponent.
    EXPECT_EQ(VersionMgr::Inst(), manager);
    const auto failures = Logged(engine::LogType::Exception);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Settings/Edition.asset"), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace version_test
