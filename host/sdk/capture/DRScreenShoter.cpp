/*
 * Grabs the finished screen into a texture, encodes it as PNG and hands the bytes to a callback or
 * a file. Both public operations only start a routine; the routine waits for the end of the frame,
 * reads the screen through ReadScreen and reports the outcome. ReadScreen and WriteShot turn
 * exceptions into an empty optional or false, so the routines choose which callbacks to call by
 * plain checks.
 */
#include "host/sdk/capture/DRScreenShoter.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "host/sdk/capture/CaptureTexts.h"
#include "platform/assets/TextFile.h"
#include "platform/capture/ScreenFrame.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"

namespace DRTool {
namespace {

// The screen's PNG bytes, or none after the two warnings of a failed read.
std::optional<std::vector<uint8_t>> ReadScreen() {
    try {
        return DRScreenShoter::TakeScreenShotDirectly();
    } catch (const std::exception& error) {
        engine::Log::Warning(capture_texts::kCaptureFailed);
        engine::Log::Warning(error.what());
        return std::nullopt;
    }
}

// False after the two warnings of a failed write.
bool WriteShot(const std::string& savePath, const std::vector<uint8_t>& bytes) {
    try {
        const std::filesystem::path path(savePath);
        // A bare file name such as "shot.png" has no parent path, and there is no folder to make
        // for it. For "out/day/shot.png" both missing levels are created, since the write that
        // follows needs the folder in place.
        if (path.has_parent_path() && !std::filesystem::exists(path.parent_path())) {
            std::filesystem::create_directories(path.parent_path());
        }
        // The crash-safe replace takes the place of deleting the old file first: a failed
        // write keeps the old one whole.
        engine::WriteFileAtomically(savePath, bytes);
        return true;
    } catch (const std::exception& error) {
        engine::Log::Warning(capture_texts::kWriteFailed);
        engine::Log::Warning(error.what());
        return false;
    }
}

}  // namespace

void DRScreenShoter::Register() {
    engine::ComponentRegistry::Register<DRScreenShoter>("DRTool.DRScreenShoter");
}

std::vector<uint8_t> DRScreenShoter::TakeScreenShotDirectly() {
    // The texture gets the screen's exact size and the rectangle covers all of it from 0,0, so
    // each screen pixel lands on the texture pixel with the same coordinates.
    const int32_t width = engine::Screen::width();
    const int32_t height = engine::Screen::height();
    auto picture = std::make_shared<engine::Texture2D>(width, height, true);
    engine::ReadPixels(
        *picture, engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
        0, 0, true);
    return engine::EncodeToPNG(*picture);
}

void DRScreenShoter::TakeScreenShotData(const TakeCallback& takeCallback,
                                        const DataCallBack& dataCallBack) {
    StartRoutine(CaptureData(takeCallback, dataCallBack));
}

void DRScreenShoter::TakeScreenShotSave(const callbacks::NullableText& savePath,
                                        const TakeCallback& takeCallback,
                                        const SaveCallBack& saveCallBack) {
    StartRoutine(CaptureSave(savePath.str(), takeCallback, saveCallBack));
}

// The callbacks are taken by value because the routine outlives the call that started it:
// references to the caller's arguments could dangle once it resumes after the yield.
engine::Routine DRScreenShoter::CaptureData(TakeCallback takeCallback, DataCallBack dataCallBack) {
    // Reading before the end of the frame could catch a picture that is still being drawn.
    co_yield engine::Yield::EndOfFrame();
    std::optional<std::vector<uint8_t>> bytes = ReadScreen();
    if (!bytes) {
        if (takeCallback) {
            takeCallback.Invoke(false);
        }
        co_return;
    }
    if (dataCallBack) {
        // The bytes move into a shared vector, which spares a copy of the whole picture and lets
        // the receiver keep them after the routine ends. The optional's content is spent from here
        // on.
        dataCallBack.Invoke(std::make_shared<std::vector<uint8_t>>(std::move(*bytes)));
    }
    if (takeCallback) {
        takeCallback.Invoke(true);
    }
}

// Follows the same steps as CaptureData, with the path held by value for the same reason as the
// callbacks.
engine::Routine DRScreenShoter::CaptureSave(std::string savePath, TakeCallback takeCallback,
                                            SaveCallBack saveCallBack) {
    co_yield engine::Yield::EndOfFrame();
    std::optional<std::vector<uint8_t>> bytes = ReadScreen();
    if (!bytes) {
        if (takeCallback) {
            takeCallback.Invoke(false);
        }
        co_return;
    }
    if (!savePath.empty()) {
        const bool written = WriteShot(savePath, *bytes);
        if (saveCallBack) {
            saveCallBack.Invoke(written);
        }
        if (!written) {
            co_return;
        }
    }
    if (takeCallback) {
        takeCallback.Invoke(true);
    }
}

}  // namespace DRTool
