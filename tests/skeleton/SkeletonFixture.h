// A fresh engine with the skeletal runtime registered, the hand-written hero skeleton as a data
// asset over atlas materials made here, and the script logger's lines captured.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FrameLoop.h"
#include "platform/lua/LuaLog.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/middleware/skeleton/SkeletonRuntime.h"
#include "platform/render/Material.h"
#include "tests/ui/UiFixture.h"

// Prepares a test with two shaders, two textured materials and a captured script log, and builds
// skeleton assets from hero.json on request. SetUp has to run before Hero or Asset, because the
// materials they bundle into atlases are made there. Each call to those two reads the file again
// and returns a new asset, so tests share no asset. The log writer points back at this fixture, so
// TearDown takes it away before the members are destroyed.
class SkeletonTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        middleware::skeleton::RegisterRuntime();
        // Clearing first means a lookup by name starts from nothing. SetUp then registers the
        // flash shader alone; the atlas shader is held by the fixture and its materials.
        engine::Shader::ClearRegistered();
        atlasShader = std::make_shared<engine::Shader>("Skeleton/Atlas");
        flashShader = std::make_shared<engine::Shader>("Skeleton/Flash");
        engine::Shader::Register(flashShader);
        bodyTexture = std::make_shared<engine::Object>("hero_body.png");
        goldTexture = std::make_shared<engine::Object>("hero_gold.png");
        body = MakeMaterial("hero_body", bodyTexture);
        gold = MakeMaterial("hero_gold", goldTexture);
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            // The text arrives as a view, so it is copied into a string that can outlive the call.
            scriptLog.emplace_back(level, std::string(text));
        });
    }
    void TearDown() override {
        engine::LuaLog::SetWriter({});
        engine::Shader::ClearRegistered();
        UiTest::TearDown();
    }

    // Needs atlasShader to be set already, which is why SetUp makes the shaders before the
    // materials.
    std::shared_ptr<engine::Material> MakeMaterial(const std::string& name,
                                                   const std::shared_ptr<engine::Object>& texture) {
        auto material = std::make_shared<engine::Material>(atlasShader);
        material->set_name(name);
        material->SetTexture("_MainTex", engine::Handle<engine::Object>(texture));
        return material;
    }

    static std::vector<uint8_t> HeroFile() {
        std::ifstream file(std::string(GAMEHOST_SOURCE_DIR) + "/tests/data/skeleton/hero.json",
                           std::ios::binary);
        // The empty braces stand for the end-of-stream iterator. A file that cannot be opened
        // gives an empty vector here, with no exception.
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // Atlases as given: each inner list is one atlas asset's materials.
    std::shared_ptr<middleware::skeleton::SkeletonDataAsset> Asset(
        const std::vector<std::vector<std::shared_ptr<engine::Material>>>& atlases) {
        std::vector<std::shared_ptr<middleware::skeleton::AtlasAsset>> made;
        for (size_t i = 0; i < atlases.size(); ++i) {
            // Names come from the position in the list: the first atlas is "atlas0", the second
            // "atlas1".
            made.push_back(std::make_shared<middleware::skeleton::AtlasAsset>(
                "atlas" + std::to_string(i), atlases[i]));
        }
        return std::make_shared<middleware::skeleton::SkeletonDataAsset>("hero", HeroFile(), made,
                                                                         "hero.json");
    }
    std::shared_ptr<middleware::skeleton::SkeletonDataAsset> Hero() {
        // Two atlases of one material each, so finding hero_gold means looking past the first
        // atlas.
        return Asset({{body}, {gold}});
    }

    void Frames(int count, float dt = 0.1f) {
        // Frames(3) makes three steps of 0.1 s, not one of 0.3 s. A count of zero or less makes
        // none.
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Step(dt);
        }
    }

    std::shared_ptr<engine::Shader> atlasShader;
    std::shared_ptr<engine::Shader> flashShader;
    std::shared_ptr<engine::Object> bodyTexture;
    std::shared_ptr<engine::Object> goldTexture;
    std::shared_ptr<engine::Material> body;
    std::shared_ptr<engine::Material> gold;
    std::vector<std::pair<engine::LuaLogLevel, std::string>> scriptLog;
};
