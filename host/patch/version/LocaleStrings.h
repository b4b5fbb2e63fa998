// The update screen's string table: one `LocaleStrings` record of 47 texts per publishing
// edition (`CH`, `CHT`, `JP`, `KR`, `US`, each built when first used), and `Translation::Locale`,
// the record this build shows (`CHT`). Texts are composite formats for FormatText. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>

class LocaleStrings {
public:
    // Every text in simplified Chinese.
    LocaleStrings();

    std::string VersionMgr_90;
    std::string VersionMgr_115;
    std::string VersionMgr_143;
    std::string VersionMgr_169;
    std::string VersionMgr_177;
    std::string VersionMgr_193;
    std::string VersionMgr_201;
    std::string VersionMgr_220;
    std::string VersionMgr_256;  // {0} size text
    std::string VersionMgr_258;
    std::string VersionMgr_283;  // {0} file
    std::string VersionMgr_302;  // {0} file
    std::string VersionMgr_324_1;
    std::string VersionMgr_324_2;
    std::string VersionMgr_315;  // {0} group name, {1} current count, {2} total count
    std::string UPDATE_ERROR_FETCH_VER_FAILED;
    std::string UPDATE_ERROR_VER_NOT_MATCH;
    std::string Download_Background_Size;      // {0} size text
    std::string Download_Background_Progress;  // {0}/{1} progress, {2} files, {3} done, {4} failed,
                                               // {5} speed
    std::string Download_Background_Fail;
    std::string Download_Fail;
    std::string Puppet2DUpdateMgr_24;  // {0} size text
    std::string PicUpdateMgr_24;       // {0} size text
    std::string MusicUpdateMgr_24;     // {0} size text
    std::string DownloadMgr_171;       // {0} size text
    std::string DownloadMgr_176;       // {0} size text
    std::string DownloadMgr_178;       // {0} percent
    std::string DownloadMgr_179;
    std::string DownloadMgr_180;  // {0} size text
    std::string DownloadMgr_181;  // {0} percent
    std::string DownloadMgr_182;
    std::string Downloading_MainGroup_Config;  // {0} file
    std::string Checking_MainGroup_Config;
    std::string MainGroup_Max_Info;  // {0} size text
    std::string MainGroup_Max_Desc;
    std::string MainGroup_Min_Info;  // {0} size text
    std::string MainGroup_Min_Desc;
    std::string OtherPrefs_Tip;
    std::string OtherPrefs_CV_Info;          // {0} size text
    std::string OtherPrefs_L2D_Info;         // {0} size text
    std::string OtherPrefs_GalleryPic_Info;  // {0} size text
    std::string OtherPrefs_Manga_Info;       // {0} size text
    std::string OtherPrefs_Dorm_Info;        // {0} size text
    std::string OtherPrefs_Map_Info;         // {0} size text
    std::string Min_PaintingPrefs_Tip;
    std::string BackgroundDownload_With_Major;  // {0}, {1}, {2} size texts
    std::string Download_With_Major;            // {0} total, {1} chosen, {2} local updates

    static constexpr std::size_t kKeyCount = 47;
    struct Key {
        const char* name;
        std::string LocaleStrings::*field;
        int arguments;  // the text's placeholders are {0} .. {arguments - 1}
    };
    // The keys in declaration order.
    static const std::array<Key, kKeyCount>& Keys();

    // An edition's texts in key order, replacing every field.
    void Assign(const std::array<const char*, kKeyCount>& texts);
};

// The edition tables. `tr()` builds the table on its first call; `builds()` counts the builds
// (tests).
class CH {
public:
    static const LocaleStrings& tr();
    static int builds();
};
class CHT {
public:
    static const LocaleStrings& tr();
    static int builds();
};
class JP {
public:
    static const LocaleStrings& tr();
    static int builds();
};
class KR {
public:
    static const LocaleStrings& tr();
    static int builds();
};
class US {
public:
    static const LocaleStrings& tr();
    static int builds();
};

class Translation {
public:
    // CHT::tr(), taken when Translation is first used.
    static const LocaleStrings& Locale();
};
