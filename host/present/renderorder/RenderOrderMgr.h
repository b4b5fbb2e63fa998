// Shared sorting orders: renderers with the same material key share one order number, handed
// out from one of three bands and added to their authored sorting orders while they are
// registered. The manager is a plain single instance that lives as long as the process. Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

class RenderLayerInfo {
public:
    explicit RenderLayerInfo(int32_t firstOrder) : _orderNum(firstOrder) {}

    // The smallest given-back number when there is one, else the next never-used one.
    int32_t GetOrderNum();
    // Keeps a given-back number once; the list stays sorted in descending order.
    void ReturnOrderNum(int32_t order);
    // Descending order: compares b with a.
    static int32_t CompareOrder(int32_t a, int32_t b);

    // The next never-used number; only grows.
    int32_t _orderNum;
    // Given-back numbers, descending and free of duplicates (the last is the smallest).
    std::vector<int32_t> _cacheOrderList;
};

class RenderGroupInfo;

// Owned by a shared pointer that is never let go of, so that scripts can hold it like any host
// object.
class RenderOrderMgr : public std::enable_shared_from_this<RenderOrderMgr> {
public:
    enum class RENDER_LAYER : int32_t { TOP = 0, BOTTOM = 1, SUPER_BOTTOM = 2 };

    // The single instance, made on the first call; never destroyed.
    static RenderOrderMgr* GetInstance();

    // Registers the renderer in the band and shifts its sorting order by its group's number.
    // Ignored without a shared material; ArgumentError, with nothing changed, for a sprite
    // renderer without a sprite or a new key in a band that does not exist.
    void AddRender(engine::Renderer* renderer, RENDER_LAYER renderLayer);
    // Gives one registration back and shifts the sorting order back. Ignored without a shared
    // material or without a group for the key; ArgumentError for a sprite renderer without a
    // sprite.
    void RemoveRender(engine::Renderer* renderer);
    // A sprite renderer's sprite name joined to its shared material's name; any other
    // renderer's shared material's name.
    static std::string GetRendererKey(engine::Renderer* renderer);
    // Null for a value that names no band.
    RenderLayerInfo* GetLayerInfo(RENDER_LAYER layer);

    // For tests: the group of a key, or null; the spare records.
    const RenderGroupInfo* GroupOf(const std::string& key) const;
    size_t spareGroups() const { return _groupPool.size(); }
    // For tests: the single instance back to its first state (empty bands, map and pool).
    static void ResetForTests();

    ~RenderOrderMgr();

private:
    RenderOrderMgr();

    std::map<std::string, std::unique_ptr<RenderGroupInfo>> _renderGroupDic;
    RenderLayerInfo _topLayer{100};
    RenderLayerInfo _bottomLayer{-500};
    RenderLayerInfo _superBottomLayer{-1000};
    std::vector<std::unique_ptr<RenderGroupInfo>> _groupPool;
};

class RenderGroupInfo {
public:
    std::string name;  // the material key
    int32_t order = 0;
    RenderOrderMgr::RENDER_LAYER layer = RenderOrderMgr::RENDER_LAYER::TOP;
    // Registrations holding the group; never below 0.
    int32_t renderCounter = 0;

    void AddRenderer() { ++renderCounter; }
    void RemoveRenderer() { renderCounter = renderCounter > 0 ? renderCounter - 1 : 0; }
    int32_t GetCount() const { return renderCounter; }
};
