/*
 * Saves pictures and videos to the album by placing a callback in a DrToolEvent slot and then
 * starting the save in DrToolSDK. Bytes are first written to a temporary file, which then takes
 * the same path as any photo, with a wrapped callback that cleans up before it passes the result
 * on.
 */
#include "host/sdk/normaltool/MediaTool.h"

#include <filesystem>
#include <fstream>

#include "host/callbacks/MainThreadRaise.h"
#include "host/sdk/devicetool/DrToolSDK.h"
#include "host/sdk/normaltool/ToolFiles.h"
#include "platform/core/Errors.h"

namespace DRNormalTool {

using DRToolCore::DrToolEvent;
using DRToolCore::DrToolSDK;
using DRToolCore::SavePhotoDelegate;

void MediaTool::SaveImageWithBytes(const std::vector<uint8_t>& byteArr,
                                   SavePhotoDelegate saveCallback) {
    const std::string folder = tool_files::CreateFolder(tool_files::kImageFolder);
    const std::string path = folder + "/" + tool_files::TimedName(".jpg");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(byteArr.data()),
                  static_cast<std::streamsize>(byteArr.size()));
        // Closing flushes the buffered bytes, so the check below also sees a write that fails only
        // at the end, such as on a full disk. The exception then leaves before the callback is
        // placed, so the callback is not called.
        out.close();
        if (!out) {
            throw engine::IoError("Could not write " + path);
        }
    }
    const void* target = tool_files::TargetOf(saveCallback);
    auto completion = SavePhotoDelegate::Base::FromFunctor(
        [path, saveCallback](bool isSuccess, const callbacks::Str& errorMsg) {
            // The error_code form of remove does not throw, so a file that cannot be deleted does
            // not keep the caller from its result.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            callbacks::RaiseOnMainThread(saveCallback, isSuccess, errorMsg);
        },
        target);
    SavePhotoToAlbum(path, SavePhotoDelegate(completion));
}

void MediaTool::SavePhotoToAlbum(const std::string& photoPath, SavePhotoDelegate saveCallback) {
    // The slot has to be filled before the call, or an answer that comes at once would find no
    // callback.
    DrToolEvent::Instance().SavePhotoEvent.Set(std::move(saveCallback));
    DrToolSDK::Instance().savePhotoToAlbum(photoPath);
}

void MediaTool::SaveVideoToAlbum(const std::string& videoPath,
                                 DRToolCore::SaveVideoDelegate saveCallback) {
    DrToolEvent::Instance().VideoEvent.Set(std::move(saveCallback));
    DrToolSDK::Instance().SaveVideoToAlbum(videoPath);
}

void MediaTool::DelTempDir() {
    tool_files::DeleteFolder(tool_files::kImageFolder);
}

}  // namespace DRNormalTool
