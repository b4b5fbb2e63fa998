// The update screen's string tables: the shown traditional Chinese texts against the table they
// are written from, every edition's keys and placeholders, and the one formatter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/Errors.h"

namespace {

// Every key that code shows, with its traditional Chinese text.
const std::vector<std::pair<std::string, std::string>>& ShownTraditionalTexts() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The first string of a row must match a key name exactly, since KeyNamed() looks
    // it up.
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"VersionMgr_90", "正在進入遊戲..."},
        {"VersionMgr_115", "正在獲取最新版本..."},
        {"VersionMgr_143", "最新版本獲取失敗（請檢查網絡連接情況），是否重試？"},
        {"VersionMgr_169", "正在檢查更新..."},
        {"VersionMgr_177", "Hash檔案校驗失敗，是否重試？"},
        {"VersionMgr_201", "檢測到版本更新，需要手動下載更新包，是否前往下載？"},
        {"VersionMgr_256", "本次更新需要下載{0}的檔案，是否繼續更新？"},
        {"VersionMgr_258",
         "\n<color=red>(檢測到您的剩餘儲存空間可能不足，請確保大於300MB以上的空間。)</color>"},
        {"VersionMgr_324_1", "更新完成，正在進入遊戲..."},
        {"VersionMgr_315", "正在下載:{0} ({1}/{2})"},
        {"UPDATE_ERROR_FETCH_VER_FAILED", "缺少版本號資訊，是否重試？"},
        {"UPDATE_ERROR_VER_NOT_MATCH", "版本號不相符，是否重試？"},
        {"Download_Background_Progress",
         "正在下載更新:進度{0}/{1} 總共{2}個 已完成{3}個 失敗{4}個 速度{5}"},
        {"Download_Background_Fail", "部分檔案下載失敗，是否重試？"},
        {"Download_Fail", "檔案下載失敗，是否重試？"},
        {"DownloadMgr_178", "校驗中：{0}%"},
        {"DownloadMgr_179", "沒有異常檔案"},
        {"DownloadMgr_180", "本次修復共需要下載{0}的檔案，是否繼續更新？"},
        {"DownloadMgr_181", "下載中：{0}%"},
        {"DownloadMgr_182", "修復完畢，遊戲即將退出，稍後請重新啟動遊戲"},
        {"Downloading_MainGroup_Config", "正在下載資源配置檔案:{0}"},
        {"MainGroup_Max_Info", "下載完整資源 ({0})"},
        {"MainGroup_Max_Desc", "下載後可獲得遊戲的完整體驗"},
        {"MainGroup_Min_Info", "下載基礎資源 ({0})"},
        {"MainGroup_Min_Desc",
         "只下載遊玩過程中必要的基礎資源\n※可能出現在遊玩過程中頻繁下載新增資源的情況"},
        {"OtherPrefs_Tip", "請選擇需要下載的附加資源（後續可在遊戲設置中下載）"},
        {"OtherPrefs_CV_Info", "語音包資源 ({0})"},
        {"OtherPrefs_GalleryPic_Info", "插畫資源 ({0})"},
        {"OtherPrefs_Manga_Info", "一格漫畫資源 ({0})"},
        {"OtherPrefs_Dorm_Info", "宿舍資源 ({0})"},
        {"OtherPrefs_Map_Info", "島嶼資源 ({0})"},
        {"Min_PaintingPrefs_Tip",
         "<size=25><color=#C5CFDF>\n※當前客戶端為基礎客戶端，遊玩過程中可能需要頻繁下載資源\n"
         "可前往設置介面升級為完整客戶端</color></size>"},
        {"Download_With_Major",
         "本次更新需要下載{0}檔案（其中已選檔案{1}，本地檔案更新{2}），是否繼續更新？"},
    };
    return texts;
}

// Searches the list in order and compares the characters, not the pointers. An unknown name
// throws, so a misspelt row fails its test instead of being passed over. The result refers into
// the list from Keys() and is no copy.
const LocaleStrings::Key& KeyNamed(const std::string& name) {
    for (const auto& key : LocaleStrings::Keys()) {
        if (name == key.name) {
            return key;
        }
    }
    throw std::out_of_range("no key " + name);
}

// The indices of every "{n}" in the text.
std::set<int> Placeholders(const std::string& text) {
    // A set, because order and repetition do not matter: "{1}/{0} {1}" gives 0 and 1. An opening
    // brace without a closing one is passed over, and a non-numeric index makes stoi throw, which
    // fails the calling test.
    std::set<int> found;
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const size_t close = text.find('}', at);
        if (close != std::string::npos) {
            found.insert(std::stoi(text.substr(at + 1, close - at - 1)));
        }
    }
    return found;
}

TEST(LocaleStringsTest, TheShownTraditionalTextsAreTheTablesOwn) {
    const LocaleStrings& cht = CHT::tr();
    for (const auto& [name, text] : ShownTraditionalTexts()) {
        // The key's field is a pointer to a member. The call and the dot bind tighter than .*, so
        // the key is found first and its member is then read from this table.
        EXPECT_EQ(cht.*KeyNamed(name).field, text) << name;
    }
    // The one shown key whose wording is ours: the resource kind and its size.
    const std::string l2d = cht.OtherPrefs_L2D_Info;
    const std::string size = " ({0})";
    // Strictly longer, so some wording must stand before the size. It also keeps the subtraction
    // in the next line from wrapping below zero.
    ASSERT_GT(l2d.size(), size.size());
    EXPECT_EQ(l2d.substr(l2d.size() - size.size()), size);
    // Compares addresses: the shown locale must be this very table, not an equal copy.
    EXPECT_EQ(&Translation::Locale(), &CHT::tr());
}

TEST(LocaleStringsTest, EveryEditionHoldsEveryKeyWithItsPlaceholders) {
    const auto& keys = LocaleStrings::Keys();
    // A key that is added or removed has to change this number and the one for the distinct names
    // below.
    ASSERT_EQ(keys.size(), 47u);
    EXPECT_STREQ(keys.front().name, "VersionMgr_90");
    EXPECT_STREQ(keys.back().name, "Download_With_Major");
    // The argument count is a number of placeholders, not the highest index: 3 stands for {0}, {1}
    // and {2}.
    EXPECT_EQ(KeyNamed("Download_With_Major").arguments, 3);
    EXPECT_EQ(KeyNamed("Download_Background_Progress").arguments, 6);
    EXPECT_EQ(KeyNamed("VersionMgr_90").arguments, 0);
    std::set<std::string> names;
    for (const auto& key : keys) {
        names.insert(key.name);
    }
    // Equal to the list's size only if no name occurs twice; a duplicate would shrink the set.
    EXPECT_EQ(names.size(), 47u);

    // A default-constructed object serves as the reference for the edition comparison further
    // down, where CH must equal it and US must differ.
    const LocaleStrings constructed;
    const std::vector<std::pair<const char*, const LocaleStrings*>> editions = {{"CH", &CH::tr()},
                                                                                {"CHT", &CHT::tr()},
                                                                                {"JP", &JP::tr()},
                                                                                {"KR", &KR::tr()},
                                                                                {"US", &US::tr()}};
    for (const auto& [edition, table] : editions) {
        for (const auto& key : keys) {
            const std::string& text = table->*key.field;
            EXPECT_FALSE(text.empty()) << edition << " " << key.name;
            // Builds 0 to arguments - 1, so 3 gives {0, 1, 2} and 0 gives the empty set. A text
            // fails both when it lacks a placeholder and when it has one too many.
            std::set<int> expected;
            for (int i = 0; i < key.arguments; ++i) {
                expected.insert(i);
            }
            EXPECT_EQ(Placeholders(text), expected) << edition << " " << key.name << ": " << text;
        }
    }
    for (const auto& key : keys) {
        EXPECT_EQ(CH::tr().*key.field, constructed.*key.field) << key.name;
        // Checked key by key, so a single US text that was left at the default wording is enough
        // to fail.
        EXPECT_NE(US::tr().*key.field, constructed.*key.field) << key.name;
    }
    // tr() is called many times in the loops above, yet the table is built once and reused.
    EXPECT_EQ(CH::builds(), 1);
    EXPECT_EQ(US::builds(), 1);
}

TEST(TextFormatTest, ArgumentsTakeTheirGeneralTextForms) {
    EXPECT_EQ(FormatText(CHT::tr().VersionMgr_315, "DEFAULT_RES", 3, 10),
              "正在下載:DEFAULT_RES (3/10)");
    struct Row {
        std::string formatted;
        const char* expected;
    };
    // Worked out in float on purpose: the nearest float to 86.6667 needs the eight digits
    // 86.666664 to be told from its neighbours.
    const float percent = 39.0f / 45.0f * 100.0f;
    // Pins the forms that are easy to change by accident: 0.1f stays "0.1" without float noise, an
    // unsigned 4294967295 does not turn into -1, and true has a capital letter. In "{{{0}}}" the
    // doubled braces stand for literal ones, so 7 gives "{7}". An argument that no placeholder
    // uses is ignored.
    for (const Row& row : {
             Row{FormatText("{0}", 37.5f), "37.5"},
             Row{FormatText("{0}", 0.1f), "0.1"},
             Row{FormatText("{0}", percent), "86.666664"},
             Row{FormatText("{0}", 0.1), "0.1"},
             Row{FormatText("{0}", -42), "-42"},
             Row{FormatText("{0}", 4294967295u), "4294967295"},
             Row{FormatText("{0}", static_cast<long long>(-9000000000)), "-9000000000"},
             Row{FormatText("{0}", true), "True"},
             Row{FormatText("{1}{0}{1}", "a", "b"), "bab"},
             Row{FormatText("{{{0}}}", 7), "{7}"},
             Row{FormatText("no placeholder", 1), "no placeholder"},
             Row{FormatText("建立连接错误，error code {0}", 10061),
                 "建立连接错误，error code 10061"},
         }) {
        EXPECT_EQ(row.formatted, row.expected);
    }
    // With one argument only index 0 exists, so "{1}" is out of range. The others are unclosed or
    // stray braces and indices that are not plain numbers.
    for (const char* bad : {"{1}", "{", "}", "{x}", "{0", "{-1}"}) {
        EXPECT_THROW(FormatText(bad, "only"), engine::ArgumentError) << bad;
    }
}

}  // namespace
