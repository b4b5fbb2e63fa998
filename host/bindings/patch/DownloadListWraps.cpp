// The concurrent downloader's list record and the launch update's information record. A list's
// callbacks may be left out from the end; the glue passes none for each.
#include <memory>
#include <string>
#include <vector>

#include "host/bindings/patch/PatchWraps.h"
#include "host/patch/downloads/DownloadListInfo.h"
#include "host/patch/updater/CarvoskUpdateInfo.h"
#include "platform/core/Collections.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaBinding.h"

namespace {

using Velmorant::DownloadTool::AllFilesCallback;
using Velmorant::DownloadTool::DownloadListInfo;
using Velmorant::DownloadTool::ProgressCallback;
using Velmorant::DownloadTool::SingleFileCallback;
namespace gen = System::Collections::Generic;
using Entries = gen::List<DownloadListInfo::Entry>;
using List = std::shared_ptr<DownloadListInfo>;
using Md5Set = gen::HashSet<std::string>;
using ListsByMd5 = gen::Dictionary<std::string, List>;

// The full form, which the three shorter ones call, so a list is constructed in this one place.
// The texts and callbacks arrive by value and are moved on; the entries stay a reference all the
// way to the constructor.
List Make7(std::string name, std::string baseUrl, std::string saveDir, const Entries& entries,
           SingleFileCallback single, AllFilesCallback all, ProgressCallback progress) {
    return std::make_shared<DownloadListInfo>(std::move(name), std::move(baseUrl),
                                              std::move(saveDir), entries, std::move(single),
                                              std::move(all), std::move(progress));
}
// Leaves out the progress callback. A script that wants progress has to use the seven-argument
// form, since arguments are matched by position.
List Make6(std::string name, std::string baseUrl, std::string saveDir, const Entries& entries,
           SingleFileCallback single, AllFilesCallback all) {
    return Make7(std::move(name), std::move(baseUrl), std::move(saveDir), entries,
                 std::move(single), std::move(all), {});
}
// Keeps the single-file callback: a call with five arguments reaches Make7 as the same five
// followed by two empty callbacks.
List Make5(std::string name, std::string baseUrl, std::string saveDir, const Entries& entries,
           SingleFileCallback single) {
    return Make7(std::move(name), std::move(baseUrl), std::move(saveDir), entries,
                 std::move(single), {}, {});
}
// The shortest form, with no callbacks at all; the entries are still required.
List Make4(std::string name, std::string baseUrl, std::string saveDir, const Entries& entries) {
    return Make7(std::move(name), std::move(baseUrl), std::move(saveDir), entries, {}, {}, {});
}

// The scripts' finished set names md5s only: each finishes at once as done, as the downloader's
// own record of a file saved at its path does. No request is writing a temporary file here.
std::shared_ptr<Velmorant::DownloadTool::DownloadFileInfo> NextFileInfo(
    DownloadListInfo& self, std::shared_ptr<Md5Set> finished,
    std::shared_ptr<ListsByMd5> inFlight) {
    // Both collections must be present, even when there is nothing in them. The test comes before
    // any work, so a refused call leaves the list as it was. Empty collections pass, and the loops
    // below then add nothing.
    if (!finished || !inFlight) {
        throw engine::NullReferenceError();
    }
    // The script's collections are rebuilt in the types the C++ member takes. These are locals, so
    // nothing the call might do to them shows up in the script's own set or dictionary.
    DownloadListInfo::FinishedFiles done;
    for (const std::string& md5 : *finished) {
        // The C++ record holds a second text beside the md5, which the script's set does not have,
        // so a default one fills the place. A set of two md5s gives two records.
        done.emplace(md5, std::string());
    }
    DownloadListInfo::FilesInFlight flying;
    for (const auto& [md5, list] : *inFlight) {
        // Copies the pointer and not the list, so both maps refer to the same DownloadListInfo
        // under that md5.
        flying.emplace(md5, list);
    }
    return self.NextFileInfo(done, flying, {});
}

}  // namespace

// The four Make functions together act as the constructor, taking four to seven arguments. The
// counters are bound as bare fields, so reading one shows the current value without a method call,
// and nothing stands between a script and the member. NextFileInfo goes through the function above
// because the member takes other collection types and a third argument.
void Velmorant_DownloadTool_DownloadListInfoWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<DownloadListInfo>(state, "DownloadListInfo")
        .Function<Fn<&DownloadListInfo::ResetData>>("ResetData")
        .Function<Fn<&DownloadListInfo::HasRemainingDownloads>>("HasRemainingDownloads")
        .Function<Fn<&DownloadListInfo::HasFilesToDownload>>("HasFilesToDownload")
        .Function<SelfFn<&NextFileInfo>>("NextFileInfo")
        .Function<Fn<&DownloadListInfo::OnSingleFileStart>>("OnSingleFileStart")
        .Function<Fn<&DownloadListInfo::OnSingleFileFinish>>("OnSingleFileFinish")
        .Function<Fn<&DownloadListInfo::OnAllFileFinish>>("OnAllFileFinish")
        .Function<Fn<&DownloadListInfo::OnCancel>>("OnCancel")
        .Function<Fn<&DownloadListInfo::OnProgress>>("OnProgress")
        .New<Fn<&Make4>, Fn<&Make5>, Fn<&Make6>, Fn<&Make7>>()
        .ToString()
        .Field<&DownloadListInfo::listName>("listName")
        .Field<&DownloadListInfo::_successCount>("_successCount")
        .Field<&DownloadListInfo::_failCount>("_failCount")
        .Field<&DownloadListInfo::_totalCount>("_totalCount")
        .Field<&DownloadListInfo::_downloadedBytes>("_downloadedBytes")
        .Field<&DownloadListInfo::_totalBytes>("_totalBytes")
        .End();
}

// A script can create this record without arguments and then work on it through AddGroup and the
// two fields. groupFileDict is bound as the member itself, so access to it does not pass through
// AddGroup.
void DramSel_CarvoskRuntime_CarvoskUpdateInfoWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using Info = DramSel::CarvoskRuntime::CarvoskUpdateInfo;
    Class<Info>(state, "CarvoskUpdateInfo")
        .Function<Fn<&Info::AddGroup>>("AddGroup")
        .New<Ctor<>>()
        .ToString()
        .Field<&Info::groupFileDict>("groupFileDict")
        .Field<&Info::infoName>("infoName")
        .End();
}
