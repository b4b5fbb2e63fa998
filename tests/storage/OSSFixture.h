// What the object-storage tests share: the main thread marked, the engine log captured from
// every thread, a fresh folder, a loopback storage server with marker credentials, a scene
// object with the storage component (started, so its client is the storage manager), frames
// stepped until a condition holds, and PNG pictures made with the engine's codec.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StorageFixture.h"
#include "host/sdk/oss/AliOSSMgr.h"
#include "host/sdk/oss/OSSStarter.h"
#include "platform/codec/ImageCodec.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/net/Http.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/assets/TempFolder.h"

namespace storage_test {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string PngOf(int width, int height) {
    engine::Texture2D texture(width, height);
    std::vector<engine::Color32> texels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texels.emplace_back(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255);
        }
    }
    texture.SetPixels32(texels);
    const std::vector<uint8_t> png = engine::EncodeToPNG(texture);
    return std::string(png.begin(), png.end());
}

inline std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
    return bytes;
}

class OSSFixture : public ::testing::Test {
protected:
    OSSFixture() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Dispatcher::Clear();
        object_ = engine::SceneObject::Create("OSS");
        starter = object_->AddComponent<OSSStarter>();
        engine::FrameLoop::Step(0.02f);
    }
    ~OSSFixture() override {
        AliOSSMgr::ins()->JoinUploads();
        engine::Object::DestroyImmediate(object_.get());
        engine::Dispatcher::Clear();
        engine::FrameLoop::Reset();
    }

    // Steps frames until `done` holds (false after the limit).
    template <class Done>
    bool StepUntil(Done done) {
        return engine::testing::PollUntil(done, [] { engine::FrameLoop::Step(0.02f); },
                                          std::chrono::seconds(60));
    }

    void InitMarkers() { starter->InitWithArgs(server.endpoint(), kKeyId, kSecret, kToken); }

    std::filesystem::path Path(const std::string& name) const {
        return std::filesystem::path(folder.path()) / name;
    }

    SharedLogCapture log;
    loopback::StorageServer server{MarkerServerOptions()};
    engine::TempFolder folder;
    std::shared_ptr<engine::SceneObject> object_;
    OSSStarter* starter = nullptr;
};

// What one script-style callback received, and on which thread.
struct Received {
    int calls = 0;
    bool ok = false;
    std::thread::id thread;
};

inline callbacks::System_Action_bool Record(Received& into) {
    return callbacks::System_Action_bool(
        callbacks::System_Action_bool::Base::FromFunctor([&into](bool ok) {
            ++into.calls;
            into.ok = ok;
            into.thread = std::this_thread::get_id();
        }));
}

}  // namespace storage_test
