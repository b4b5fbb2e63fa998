// A renderer of a mesh. Scenes and scripts only name it so far; nothing draws here.
#pragma once

#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {};

}  // namespace engine
