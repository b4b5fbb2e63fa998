/*
 * Fills tables of update-screen texts from constant arrays and hands out one shared table per
 * edition. Keys() ties each array position to a member, and Assign walks it to copy an array into
 * a record. Each edition has a function-local static Edition, whose Get() makes the table once and
 * then returns the same object. Translation::Locale() binds to one of these tables for its
 * callers.
 */
#include "host/patch/version/LocaleStrings.h"

#include <optional>
#include <stdexcept>

#include "host/patch/version/LocaleEditionTexts.h"

// A null text in the array makes the construction itself throw, so a LocaleStrings that exists has
// had every field assigned.
LocaleStrings::LocaleStrings() {
    Assign(locale_texts::kCH);
}

// Entry i names the member that takes text i of every edition's array. A key moved or inserted
// here needs the same move in all the arrays, since a shifted text would land in the wrong field
// without an error. The last value is the argument count: VersionMgr_315 has 3, so its
// placeholders run from {0} to {2}. Too many entries do not compile, but a missing one leaves a
// null member pointer that Assign would write through.
const std::array<LocaleStrings::Key, LocaleStrings::kKeyCount>& LocaleStrings::Keys() {
    static const std::array<Key, kKeyCount> keys = {{
        Key{"VersionMgr_90", &LocaleStrings::VersionMgr_90, 0},
        Key{"VersionMgr_115", &LocaleStrings::VersionMgr_115, 0},
        Key{"VersionMgr_143", &LocaleStrings::VersionMgr_143, 0},
        Key{"VersionMgr_169", &LocaleStrings::VersionMgr_169, 0},
        Key{"VersionMgr_177", &LocaleStrings::VersionMgr_177, 0},
        Key{"VersionMgr_193", &LocaleStrings::VersionMgr_193, 0},
        Key{"VersionMgr_201", &LocaleStrings::VersionMgr_201, 0},
        Key{"VersionMgr_220", &LocaleStrings::VersionMgr_220, 0},
        Key{"VersionMgr_256", &LocaleStrings::VersionMgr_256, 1},
        Key{"VersionMgr_258", &LocaleStrings::VersionMgr_258, 0},
        Key{"VersionMgr_283", &LocaleStrings::VersionMgr_283, 1},
        Key{"VersionMgr_302", &LocaleStrings::VersionMgr_302, 1},
        Key{"VersionMgr_324_1", &LocaleStrings::VersionMgr_324_1, 0},
        Key{"VersionMgr_324_2", &LocaleStrings::VersionMgr_324_2, 0},
        Key{"VersionMgr_315", &LocaleStrings::VersionMgr_315, 3},
        Key{"UPDATE_ERROR_FETCH_VER_FAILED", &LocaleStrings::UPDATE_ERROR_FETCH_VER_FAILED, 0},
        Key{"UPDATE_ERROR_VER_NOT_MATCH", &LocaleStrings::UPDATE_ERROR_VER_NOT_MATCH, 0},
        Key{"Download_Background_Size", &LocaleStrings::Download_Background_Size, 1},
        Key{"Download_Background_Progress", &LocaleStrings::Download_Background_Progress, 6},
        Key{"Download_Background_Fail", &LocaleStrings::Download_Background_Fail, 0},
        Key{"Download_Fail", &LocaleStrings::Download_Fail, 0},
        Key{"Puppet2DUpdateMgr_24", &LocaleStrings::Puppet2DUpdateMgr_24, 1},
        Key{"PicUpdateMgr_24", &LocaleStrings::PicUpdateMgr_24, 1},
        Key{"MusicUpdateMgr_24", &LocaleStrings::MusicUpdateMgr_24, 1},
        Key{"DownloadMgr_171", &LocaleStrings::DownloadMgr_171, 1},
        Key{"DownloadMgr_176", &LocaleStrings::DownloadMgr_176, 1},
        Key{"DownloadMgr_178", &LocaleStrings::DownloadMgr_178, 1},
        Key{"DownloadMgr_179", &LocaleStrings::DownloadMgr_179, 0},
        Key{"DownloadMgr_180", &LocaleStrings::DownloadMgr_180, 1},
        Key{"DownloadMgr_181", &LocaleStrings::DownloadMgr_181, 1},
        Key{"DownloadMgr_182", &LocaleStrings::DownloadMgr_182, 0},
        Key{"Downloading_MainGroup_Config", &LocaleStrings::Downloading_MainGroup_Config, 1},
        Key{"Checking_MainGroup_Config", &LocaleStrings::Checking_MainGroup_Config, 0},
        Key{"MainGroup_Max_Info", &LocaleStrings::MainGroup_Max_Info, 1},
        Key{"MainGroup_Max_Desc", &LocaleStrings::MainGroup_Max_Desc, 0},
        Key{"MainGroup_Min_Info", &LocaleStrings::MainGroup_Min_Info, 1},
        Key{"MainGroup_Min_Desc", &LocaleStrings::MainGroup_Min_Desc, 0},
        Key{"OtherPrefs_Tip", &LocaleStrings::OtherPrefs_Tip, 0},
        Key{"OtherPrefs_CV_Info", &LocaleStrings::OtherPrefs_CV_Info, 1},
        Key{"OtherPrefs_L2D_Info", &LocaleStrings::OtherPrefs_L2D_Info, 1},
        Key{"OtherPrefs_GalleryPic_Info", &LocaleStrings::OtherPrefs_GalleryPic_Info, 1},
        Key{"OtherPrefs_Manga_Info", &LocaleStrings::OtherPrefs_Manga_Info, 1},
        Key{"OtherPrefs_Dorm_Info", &LocaleStrings::OtherPrefs_Dorm_Info, 1},
        Key{"OtherPrefs_Map_Info", &LocaleStrings::OtherPrefs_Map_Info, 1},
        Key{"Min_PaintingPrefs_Tip", &LocaleStrings::Min_PaintingPrefs_Tip, 0},
        Key{"BackgroundDownload_With_Major", &LocaleStrings::BackgroundDownload_With_Major, 3},
        Key{"Download_With_Major", &LocaleStrings::Download_With_Major, 3},
    }};
    return keys;
}

void LocaleStrings::Assign(const std::array<const char*, kKeyCount>& texts) {
    const auto& keys = Keys();
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        // A std::array given fewer texts than kKeyCount is filled up with nulls, so this catches a
        // table that is too short and names its first key without a text. The fields before that
        // key have already been replaced when it throws.
        if (texts[i] == nullptr) {
            throw std::logic_error(std::string("LocaleStrings: no text for ") + keys[i].name);
        }
        // The characters are copied into the member string, so the record does not depend on the
        // array afterwards.
        this->*keys[i].field = texts[i];
    }
}

namespace {

// An edition's table, made on the first call: the constructor's texts, then the edition's.
struct Edition {
    const locale_texts::Texts* texts;  // null: the constructor's texts stay
    std::optional<LocaleStrings> table;
    int builds = 0;

    // The record is completed in a local and only then moved into place. If Assign throws, `table`
    // stays empty, `builds` is not raised and the next call starts over. Once made, the table is
    // not built again, so the returned reference stays valid for callers that keep it.
    const LocaleStrings& Get() {
        if (!table) {
            LocaleStrings built;
            if (texts != nullptr) {
                built.Assign(*texts);
            }
            table = std::move(built);
            ++builds;
        }
        return *table;
    }
};

// The null array spares a second copy of kCH, which the constructor has already assigned. The
// static sits inside a function, here and in the four below, so that it is made on first use and
// does not depend on the initialisation order of other globals.
Edition& ChEdition() {
    static Edition edition{nullptr, {}, 0};
    return edition;
}
Edition& ChtEdition() {
    static Edition edition{&locale_texts::kCHT, {}, 0};
    return edition;
}
Edition& JpEdition() {
    static Edition edition{&locale_texts::kJP, {}, 0};
    return edition;
}
Edition& KrEdition() {
    static Edition edition{&locale_texts::kKR, {}, 0};
    return edition;
}
Edition& UsEdition() {
    static Edition edition{&locale_texts::kUS, {}, 0};
    return edition;
}

}  // namespace

const LocaleStrings& CH::tr() {
    return ChEdition().Get();
}
// Asking for the count does not build the table: it is 0 until the first successful tr() and 1
// from then on.
int CH::builds() {
    return ChEdition().builds;
}
const LocaleStrings& CHT::tr() {
    return ChtEdition().Get();
}
int CHT::builds() {
    return ChtEdition().builds;
}
const LocaleStrings& JP::tr() {
    return JpEdition().Get();
}
int JP::builds() {
    return JpEdition().builds;
}
const LocaleStrings& KR::tr() {
    return KrEdition().Get();
}
int KR::builds() {
    return KrEdition().builds;
}
const LocaleStrings& US::tr() {
    return UsEdition().Get();
}
int US::builds() {
    return UsEdition().builds;
}

// The static holds a reference, not a copy, so this is the same object that CHT::tr() returns. If
// that first call throws, the static stays unset and the next call tries again.
const LocaleStrings& Translation::Locale() {
    static const LocaleStrings& locale = CHT::tr();
    return locale;
}
