// The engine's table of objects loaded from bundles and resources: it keeps each one alive while
// it is loaded, so the unused-asset sweep can find those nothing else refers to any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Object.h"

namespace engine {

class LoadedAssets {
public:
    // `origin` names the container (a bundle's instance id, 0 for resources).
    static void Add(std::shared_ptr<Object> asset, int32_t origin);
    // Destroys and forgets every object loaded from the origin.
    static void DestroyFrom(int32_t origin);
    // Destroys and forgets every object that only this table refers to; returns the count.
    static size_t Sweep();
    static size_t Count();
    // Forgets and destroys one asset.
    static void Unload(Object& asset);
    // Destroys an asset object so that every holder sees it missing.
    static void Destroy(Object& asset);
};

}  // namespace engine
