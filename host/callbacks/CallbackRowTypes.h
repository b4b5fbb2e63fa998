// The parameter and result types named by the callback rows, under short names for the table.
// Types of the libraries above the callback types (the update road, the presentation) are only
// declared here, so any library can use its nominal callback types; the adapters, which push
// and read them, include their whole declarations (CallbackRowTypesComplete.h).
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks/NullableText.h"
#include "host/net/Packet.h"
#include "host/shell/debug/DebugMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/SceneLoading.h"
#include "platform/assets/Shader.h"
#include "platform/assets/Sprite.h"
#include "platform/core/AnimationEvent.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/middleware/timeline/PlayableDirector.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Version.h"
#include "platform/middleware/btree/BehaviourTree.h"
#include "platform/middleware/btree/BlackboardVariable.h"
#include "platform/middleware/btree/EventData.h"
#include "platform/middleware/btree/GraphOwner.h"
#include "platform/middleware/btree/NodeStatus.h"
#include "platform/middleware/media/BeatSyncInfo.h"
#include "platform/middleware/media/CueLinkInfo.h"
#include "platform/middleware/media/MovieEventPoint.h"
#include "platform/middleware/media/MovieInfo.h"
#include "platform/middleware/media/MovieMaterial.h"
#include "platform/middleware/media/MovieStatus.h"
#include "platform/middleware/media/SequenceEventInfo.h"
#include "platform/middleware/model2d/DynamicDrawableData.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/skeleton/MeshGeneratorBuffers.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonEvent.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"
#include "platform/middleware/skeleton/SkeletonRenderer.h"
#include "platform/middleware/skeleton/SkeletonRendererInstruction.h"
#include "platform/middleware/skeleton/TrackEntry.h"
#include "platform/middleware/tween/TweenEvent.h"
#include "platform/middleware/vcam/CameraComponent.h"
#include "platform/middleware/vcam/FreeLookCamera.h"
#include "platform/middleware/vcam/VirtualCamera.h"
#include "platform/middleware/vcam/VirtualCameraBase.h"
#include "platform/net/SocketError.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/ContactPairHeader.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/ModifiableContactPair.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/sprites/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

class DftCommonSignal;
namespace DramSel::CarvoskRuntime {
enum class CHECK_UPDATE_ERROR : int;
}
namespace Velmorant::DownloadTool {
class DownloadFileInfo;
}

namespace callbacks {

template <class T>
using Ptr = std::shared_ptr<T>;
template <class T>
using Array = std::shared_ptr<std::vector<T>>;

using Str = NullableText;  // a string parameter: a null string reaches scripts as nil
using Obj = std::any;      // the language's general object
using GO = Ptr<engine::SceneObject>;
using RT = Ptr<engine::RectTransform>;
using Cam = Ptr<engine::Camera>;
using ScenePtr = Ptr<engine::Scene>;
namespace bt = middleware::btree;
template <class T>
using Routed = Ptr<bt::EventDataOf<T>>;

}  // namespace callbacks
