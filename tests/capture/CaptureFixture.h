// A fresh engine on a 37 x 23 screen whose finished frame shows a known pattern, no cameras,
// and the engine log and the script runtime's log captured line by line.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/camera/CameraSimulator.h"
#include "platform/capture/ScreenFrame.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Screen.h"
#include "platform/lua/LuaLog.h"

namespace capture_testing {

using engine::Color32;

// Gives the capture tests a screen whose colours can be computed from position, and a PNG decoder
// to check the results. SetUp fills the frame with PatternPixels, and ShowsPattern evaluates the
// same formula again with the rows flipped, so no reference image has to be kept. Engine state is
// global, so CaptureTest resets it before and after each test; a derived SetUp calls the base
// first and a derived TearDown calls it last.
inline Color32 Pattern(int x, int y, int seed = 0) {
    // On the 37 x 23 screen with seed 0 nothing wraps: red ends at 36 * 6 = 216, green at 22 * 11
    // = 242, blue at 58 * 3 = 174, and alpha falls to 219. Red therefore identifies the column and
    // green the row.
    return Color32(static_cast<uint8_t>(x * 6 + seed), static_cast<uint8_t>(y * 11),
                   static_cast<uint8_t>((x + y) * 3 + seed * 2), static_cast<uint8_t>(255 - x));
}

// The frame's pixels, row 0 at the bottom.
inline std::vector<Color32> PatternPixels(int width, int height, int seed = 0) {
    std::vector<Color32> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(Pattern(x, y, seed));
        }
    }
    return pixels;
}

struct DecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // the file's rows in order, top first
    // Expects x and row inside the picture. At width 5, x 2 in row 1 starts at byte (5 + 2) * 4 =
    // 28.
    Color32 At(uint32_t x, uint32_t row) const {
        const uint8_t* p = &rgba[(row * width + x) * 4];
        return Color32(p[0], p[1], p[2], p[3]);
    }
};

// Reports a decoding error as a test failure instead of throwing. If the header cannot be read,
// the size stays 0 x 0, which ShowsPattern then rejects.
inline DecodedPng DecodePng(const std::vector<uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    DecodedPng out;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        ADD_FAILURE() << image.message;
        return out;
    }
    // Set before PNG_IMAGE_SIZE, which depends on it: four bytes a pixel make 37 * 23 * 4 = 3404.
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << image.message;
    }
    return out;
}

// True when the PNG shows the frame's pattern with the screen's bottom row as its last row.
inline bool ShowsPattern(const std::vector<uint8_t>& png, int width, int height, int seed = 0) {
    const DecodedPng decoded = DecodePng(png);
    // The size check comes first because At does not check its arguments.
    if (decoded.width != static_cast<uint32_t>(width) ||
        decoded.height != static_cast<uint32_t>(height)) {
        return false;
    }
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            // At height 23, file row 0 is compared with screen row 22.
            if (decoded.At(x, row) != Pattern(x, height - 1 - row, seed)) {
                return false;
            }
        }
    }
    return true;
}

class CaptureTest : public ::testing::Test {
protected:
    // Width and height differ, so a capture that swaps them cannot pass.
    static constexpr int kWidth = 37;
    static constexpr int kHeight = 23;

    void SetUp() override {
        engine::Runtime::Reset();
        engine::Screen::Configure(kWidth, kHeight, engine::ScreenOrientation::LandscapeLeft,
                                  160.0f);
        engine::ScreenFrame::Reset();
        engine::ScreenFrame::SetPixels(PatternPixels(kWidth, kHeight));
        engine::CameraSimulator::Reset();
        engine::CameraSimulator::SetCameras({});
        // Installed after the resets, so what those log is not collected. Both writers capture
        // `this`, which is why TearDown replaces them before the fixture goes away.
        engine::Log::SetWriter(
            [this](engine::LogType, std::string_view line) { logLines.emplace_back(line); });
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            // Levels other than Warning and Error are recorded as "info ".
            scriptLog.push_back((level == engine::LuaLogLevel::Warning ? "warning "
                                 : level == engine::LuaLogLevel::Error ? "error "
                                                                       : "info ") +
                                std::string(text));
        });
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::ScreenFrame::Reset();
        engine::CameraSimulator::Reset();
        engine::Log::SetWriter({});
        engine::LuaLog::SetWriter({});
    }
    void StepFrame() { engine::FrameLoop::Step(0.02f); }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> lines;
        // The swap leaves `logLines` empty, so the next check sees only newer lines.
        lines.swap(logLines);
        return lines;
    }

    std::vector<std::string> logLines;   // the engine log, with its level prefixes
    std::vector<std::string> scriptLog;  // the script runtime's log: "<level> <text>"
};

}  // namespace capture_testing
