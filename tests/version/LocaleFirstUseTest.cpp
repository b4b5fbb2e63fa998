// The first reading of the string table builds only the table this build shows. A program of
// its own, so that no other test has built a table before.
#include <gtest/gtest.h>

#include "host/patch/version/LocaleStrings.h"

namespace {

TEST(LocaleFirstUseTest, TheFirstReadBuildsOnlyTheTraditionalTable) {
    const LocaleStrings& locale = Translation::Locale();
    EXPECT_EQ(locale.VersionMgr_90, "正在進入遊戲...");
    EXPECT_EQ(&Translation::Locale(), &locale);
    EXPECT_EQ(CHT::builds(), 1);
    EXPECT_EQ(CH::builds(), 0);
    EXPECT_EQ(JP::builds(), 0);
    EXPECT_EQ(KR::builds(), 0);
    EXPECT_EQ(US::builds(), 0);
    EXPECT_EQ(&CHT::tr(), &locale);
    EXPECT_EQ(CHT::builds(), 1);
}

}  // namespace
