/*
 * Gives renderers with equal keys one common order number and adds it to their own sorting orders.
 * AddRender finds or makes the group of a key, takes a number from the band for a new group,
 * counts the registration and shifts the renderer. RemoveRender undoes these steps, and the last
 * registration to go returns the number to its band and the record to the pool. Both work out the
 * key afresh, so a renderer's material and sprite names must be the same at both calls.
 */
#include "host/present/renderorder/RenderOrderMgr.h"

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/render/sprites/SpriteRenderer.h"

namespace {

// Sorting orders move by whole numbers of any size; the sum wraps as the engine's integers do
// rather than overflowing.
int32_t Shifted(int32_t sortingOrder, int32_t by) {
    return static_cast<int32_t>(static_cast<uint32_t>(sortingOrder) + static_cast<uint32_t>(by));
}

}  // namespace

// In a fresh band that starts at 100, two calls give 100 and 101. Once 100 is returned, the next
// call gives 100 again and the one after it 102.
int32_t RenderLayerInfo::GetOrderNum() {
    if (!_cacheOrderList.empty()) {
        const int32_t order = _cacheOrderList.back();
        _cacheOrderList.pop_back();
        return order;
    }
    return _orderNum++;
}

void RenderLayerInfo::ReturnOrderNum(int32_t order) {
    // A number listed twice would be handed out to two groups.
    if (std::find(_cacheOrderList.begin(), _cacheOrderList.end(), order) !=
        _cacheOrderList.end()) {
        return;
    }
    _cacheOrderList.push_back(order);
    // Returning 103, 101 and 102 leaves the list as 103, 102, 101, so GetOrderNum can take the
    // smallest from the end.
    std::sort(_cacheOrderList.begin(), _cacheOrderList.end(),
              [](int32_t a, int32_t b) { return CompareOrder(a, b) < 0; });
}

int32_t RenderLayerInfo::CompareOrder(int32_t a, int32_t b) {
    return b < a ? -1 : (b > a ? 1 : 0);
}

RenderOrderMgr::RenderOrderMgr() = default;
RenderOrderMgr::~RenderOrderMgr() = default;

RenderOrderMgr* RenderOrderMgr::GetInstance() {
    // Never destroyed: renderers may give registrations back during the process's end.
    static const auto* const holder =
        new std::shared_ptr<RenderOrderMgr>(std::shared_ptr<RenderOrderMgr>(new RenderOrderMgr()));
    return holder->get();
}

void RenderOrderMgr::ResetForTests() {
    RenderOrderMgr* instance = GetInstance();
    instance->_renderGroupDic.clear();
    instance->_groupPool.clear();
    instance->_topLayer = RenderLayerInfo(100);
    instance->_bottomLayer = RenderLayerInfo(-500);
    instance->_superBottomLayer = RenderLayerInfo(-1000);
}

std::string RenderOrderMgr::GetRendererKey(engine::Renderer* renderer) {
    if (renderer == nullptr) {
        throw engine::NullReferenceError();
    }
    const engine::Material* shared = renderer->sharedMaterial();
    const std::string materialName = shared != nullptr ? shared->name() : std::string();
    // The type must match exactly; a class derived from SpriteRenderer is keyed by its material
    // alone.
    if (engine::IsExactly<engine::SpriteRenderer>(renderer)) {
        const engine::Sprite* sprite = static_cast<engine::SpriteRenderer*>(renderer)->sprite();
        if (sprite == nullptr) {
            throw engine::ArgumentError("RenderOrderMgr: the sprite renderer on \"" +
                                        (renderer->sceneObject() != nullptr
                                             ? renderer->sceneObject()->name()
                                             : std::string()) +
                                        "\" has no sprite");
        }
        return sprite->name() + materialName;
    }
    return materialName;
}

RenderLayerInfo* RenderOrderMgr::GetLayerInfo(RENDER_LAYER layer) {
    switch (layer) {
        case RENDER_LAYER::TOP:
            return &_topLayer;
        case RENDER_LAYER::BOTTOM:
            return &_bottomLayer;
        case RENDER_LAYER::SUPER_BOTTOM:
            return &_superBottomLayer;
    }
    return nullptr;
}

void RenderOrderMgr::AddRender(engine::Renderer* renderer, RENDER_LAYER renderLayer) {
    if (renderer == nullptr) {
        throw engine::NullReferenceError();
    }
    if (renderer->sharedMaterial() == nullptr) {
        return;
    }
    const std::string key = GetRendererKey(renderer);
    auto found = _renderGroupDic.find(key);
    if (found == _renderGroupDic.end()) {
        // The band is looked up before a record or number is taken, so the throw below leaves map
        // and pool as they were.
        RenderLayerInfo* band = GetLayerInfo(renderLayer);
        if (band == nullptr) {
            throw engine::ArgumentError("RenderOrderMgr: no band for layer " +
                                        std::to_string(static_cast<int32_t>(renderLayer)));
        }
        std::unique_ptr<RenderGroupInfo> group;
        if (!_groupPool.empty()) {
            // Records enter the pool with their counter at 0, so name, order and layer are all
            // that has to be filled in.
            group = std::move(_groupPool.back());
            _groupPool.pop_back();
        } else {
            group = std::make_unique<RenderGroupInfo>();
        }
        group->name = key;
        group->order = band->GetOrderNum();
        group->layer = renderLayer;
        found = _renderGroupDic.emplace(key, std::move(group)).first;
    }
    RenderGroupInfo& group = *found->second;
    // In a group with number 100, authored orders 1 and 4 become 101 and 104 and the counter
    // reaches 2, so renderers of one group keep their distance from each other.
    group.renderCounter += 1;
    renderer->set_sortingOrder(Shifted(renderer->sortingOrder(), group.order));
}

void RenderOrderMgr::RemoveRender(engine::Renderer* renderer) {
    if (renderer == nullptr) {
        throw engine::NullReferenceError();
    }
    if (renderer->sharedMaterial() == nullptr) {
        return;
    }
    auto found = _renderGroupDic.find(GetRendererKey(renderer));
    if (found == _renderGroupDic.end()) {
        return;
    }
    RenderGroupInfo& group = *found->second;
    group.renderCounter = group.renderCounter > 0 ? group.renderCounter - 1 : 0;
    // Negating as unsigned cannot overflow and wraps just as the addition did: with group number
    // -500 an authored 5 became -495, and adding 500 gives 5 back.
    renderer->set_sortingOrder(
        Shifted(renderer->sortingOrder(), static_cast<int32_t>(0u - static_cast<uint32_t>(group.order))));
    if (group.renderCounter == 0) {
        // GetLayerInfo accepted this layer when the group was made, so the result is not null
        // here.
        GetLayerInfo(group.layer)->ReturnOrderNum(group.order);
        _groupPool.push_back(std::move(found->second));
        // After the move the map entry holds an empty pointer; left in place, the next AddRender
        // for this key would dereference null.
        _renderGroupDic.erase(found);
    }
}

const RenderGroupInfo* RenderOrderMgr::GroupOf(const std::string& key) const {
    auto found = _renderGroupDic.find(key);
    return found == _renderGroupDic.end() ? nullptr : found->second.get();
}
