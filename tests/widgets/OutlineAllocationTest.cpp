// The outline effect allocates nothing once its shared list has grown: this program counts every
// global operator new while a second modification of the same mesh runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "host/ui/effects/LOutLine.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VertexHelper.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

namespace benchmark_guard {
// Keeps the probe's allocation from being optimised away.
void Keep(std::unique_ptr<int> p);
void Keep(std::unique_ptr<int> p) {
    static volatile int sink = 0;
    sink = *p;
}
}  // namespace benchmark_guard

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

TEST(OutlineAllocationTest, ASecondModificationOfTheSameMeshAllocatesNothing) {
    Runtime::Reset();
    Shader::Register(std::make_shared<Shader>("UI/NewOutLine"));
    {
        const long probe = g_allocations.load();
        benchmark_guard::Keep(std::make_unique<int>(1));
        ASSERT_GT(g_allocations.load(), probe) << "the counter sees allocations";
        auto root = SceneObject::Create("Canvas");
        root->AddComponent<Canvas>();
        auto object = SceneObject::Create("Text");
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetParent(root->transform(), false);
        rect->set_sizeDelta({400, 400});
        auto* text = object->AddComponent<Text>();
        text->set_text("outline me");
        auto* outline = object->AddComponent<LOutLine>();
        outline->OutlineWidth = 2;

        VertexHelper vh;
        text->PopulateMeshForRendering(vh);  // the first modification grows the list
        Mesh mesh;
        vh.FillMesh(mesh);
        outline->ModifyMesh(mesh);  // the mesh form's builder grows too

        long before = g_allocations.load();
        outline->ModifyMesh(vh);
        EXPECT_EQ(g_allocations.load() - before, 0) << "builder form";
        before = g_allocations.load();
        outline->ModifyMesh(mesh);
        EXPECT_EQ(g_allocations.load() - before, 0) << "mesh form";
        EXPECT_EQ(mesh.vertexCount(), 9 * 6);
    }
    Shader::ClearRegistered();
    Runtime::Reset();
}

}  // namespace
