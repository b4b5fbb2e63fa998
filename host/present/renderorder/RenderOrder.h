// The component on an effect's root object that registers the renderers below it with the
// shared sorting orders while it is enabled. Main thread only.
#pragma once

#include <vector>

#include "host/present/renderorder/RenderOrderMgr.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"

class RenderOrder : public engine::Component {
public:
    static constexpr const char* kTypeName = "RenderOrder";
    static void Register();

    // The band its renderers draw from; from the scene data, changed only through ChangeLayer.
    RenderOrderMgr::RENDER_LAYER layer = RenderOrderMgr::RENDER_LAYER::TOP;
    // The renderers it registers, built once.
    std::vector<engine::Handle<engine::Renderer>> _renderers;

    // Collects the renderers on the active objects of its subtree, leaves out the subtrees of
    // nested RenderOrder components, and sorts them by authored sorting order; once.
    void InitChildRenderer();
    void AddRenderer();
    void RemoveRenderer();
    // Nothing for the current band. While enabled, every listed renderer is given back and
    // registered again in the new band; while disabled only the band is stored, and the next
    // enabling registers in it.
    void ChangeLayer(RenderOrderMgr::RENDER_LAYER value);
    // Ascending sorting order.
    static int32_t SortRenderer(const engine::Renderer& a, const engine::Renderer& b);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // {"layer": 0 | 1 | 2}, optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // Registered: AddRenderer ran at the last enabling and RemoveRenderer not since.
    bool registered_ = false;
};
