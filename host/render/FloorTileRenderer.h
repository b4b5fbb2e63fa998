// The floor-tile renderer's texture configuration as its readers use it so far: the layers in
// layer order with their map names. The renderer's drawing side is built with the floor-tile
// render path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace KVRS::Rendering {

class FloorTileTextureConfig {
public:
    struct Layer {
        std::string baseMapName;
        std::string bumpMapName;
        std::string ilmMapName;
    };
    std::vector<Layer> layers;  // in layer order
};

class FloorTileRenderer : public engine::Component {
public:
    std::shared_ptr<FloorTileTextureConfig> config;
};

}  // namespace KVRS::Rendering
