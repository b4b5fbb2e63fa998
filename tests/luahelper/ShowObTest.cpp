// The debug dump of host values from their member lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/shell/utilities/LuaHelper.h"
#include "host/shell/utilities/ObMemberList.h"
#include "platform/core/Errors.h"

namespace {

// Checks the text that LuaHelper::ShowOb builds from a registered member list. Each list entry
// pairs a name and three flags with a getter that receives the object as a bare pointer. Base has
// a virtual destructor, so a dump through a Base pointer can still find the list of the derived
// type.
struct Base {
    virtual ~Base() = default;
    int hp = 7;
};

struct Sample : Base {
    std::string label = "x";
    const char* nothing = nullptr;
};

// A null text becomes an empty optional, since a std::string cannot be built from a null pointer.
std::optional<std::string> Text(const char* value) {
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class ShowObTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flags mark, in order, a property, an obsolete member and an indexed one. The getters
        // cast the pointer back to Sample, so they must be registered for that type only.
        ObMemberList::Register<Sample>(
            "Game.Sample",
            {{"label", false, false, false,
              [](const void* o) {
                  return std::optional<std::string>(static_cast<const Sample*>(o)->label);
              }},
             {"nothing", false, false, false,
              [](const void* o) { return Text(static_cast<const Sample*>(o)->nothing); }},
             {"old", false, true, false,
              [](const void*) { return std::optional<std::string>("kept out"); }},
             {"nullText", true, false, false,
              [](const void*) { return std::optional<std::string>("null"); }},
             {"hp", true, false, false, [](const void* o) {
                  return std::optional<std::string>(
                      std::to_string(static_cast<const Sample*>(o)->hp));
              }}});
    }
    void TearDown() override { ObMemberList::Clear(); }
};

TEST_F(ShowObTest, DumpsListedFieldsThenPropertiesSkippingMissingAndObsolete) {
    Sample sample;
    const Base* asBase = &sample;
    // "nothing" has no value, "old" is obsolete and "nullText" yields the text "null"; all three
    // are left out.
    EXPECT_EQ(LuaHelper::ShowOb(asBase),
              "Ob type is : Game.Sample\nfields:\nname     value\nlabel -- x\n--------\n"
              "propertys:\nname     value\nhp -- 7\n-------------------\n");
    EXPECT_EQ(LuaHelper::ShowOb(static_cast<const Sample*>(nullptr)), "null");
}

TEST_F(ShowObTest, IndexedPropertiesAndUnlistedTypesFail) {
    // An indexed property has no single value to print, so its getter is null and the dump throws.
    ObMemberList::Register<Base>("Game.Base", {{"Item", true, false, true, nullptr}});
    Base base;
    EXPECT_THROW(LuaHelper::ShowOb(&base), engine::ArgumentError);
    int plain = 1;
    EXPECT_THROW(LuaHelper::ShowOb(&plain), engine::ArgumentError);
}

}  // namespace
