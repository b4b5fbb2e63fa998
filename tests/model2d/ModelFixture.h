// A model built from the example of docs/model2d.md (or any object tree), live in a scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/model2d/Model2DComponents.h"
#include "tests/support/DocExamples.h"

namespace model2d_test {

// Turns JSON object trees into live scene objects for the model tests. DocsBlock takes the named
// example out of the documentation, DocsModel parses it, and Live builds the tree and hands it to
// the active scene, so the document itself is under test. A name found twice is refused like a
// missing one, because either would leave it unclear which text is tested.
inline std::string DocsBlock(const std::string& name) {
    auto blocks =
        test_support::FencedBlocks(GAMEHOST_SOURCE_DIR "/docs/model2d.md", "json example=" + name);
    if (blocks.size() != 1) {
        throw std::runtime_error("docs/model2d.md: no single example " + name);
    }
    return blocks[0];
}

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        middleware::model2d::RegisterComponents();
    }
    void TearDown() override { engine::Runtime::Reset(); }

    // The tree live at the root of the active scene.
    engine::SceneObject* Live(const nlohmann::json& tree) {
        auto root = engine::BuildObjectTree(tree, "test model");
        auto scene = engine::SceneManager::GetActiveScene();
        // A second tree in the same test joins the scene the first one made.
        if (!scene) {
            scene = engine::SceneManager::CreateScene("Main");
        }
        scene->Adopt(root);
        roots.push_back(root);
        return root.get();
    }
    engine::SceneObject* DocsModel() { return Live(nlohmann::json::parse(DocsBlock("model"))); }

    static engine::SceneObject* At(engine::SceneObject* root, const char* path) {
        engine::Transform* found = root->transform()->Find(path);
        // Null for an unknown path, so callers that dereference the result must name an existing
        // child.
        return found ? found->sceneObject() : nullptr;
    }

    // Shares ownership of each tree, so the raw pointers Live returns stay valid through the test
    // body.
    std::vector<std::shared_ptr<engine::SceneObject>> roots;
};

}  // namespace model2d_test
