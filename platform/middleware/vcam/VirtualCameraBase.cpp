#include "platform/middleware/vcam/VirtualCameraBase.h"

#include <algorithm>

namespace middleware::vcam {
namespace {

// Never destroyed: cameras held by scenes that outlive static destruction still leave the list.
std::vector<VirtualCameraBase*>& Enabled() {
    static auto* cameras = new std::vector<VirtualCameraBase*>();
    return *cameras;
}

void Leave(VirtualCameraBase* camera) {
    auto& cameras = Enabled();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

VirtualCameraBase::VirtualCameraBase() = default;

VirtualCameraBase::~VirtualCameraBase() {
    Leave(this);
}

const std::vector<VirtualCameraBase*>& VirtualCameraBase::enabledCameras() {
    return Enabled();
}

void VirtualCameraBase::OnEnable() {
    Leave(this);
    Enabled().push_back(this);
}

void VirtualCameraBase::OnDisable() {
    Leave(this);
}

}  // namespace middleware::vcam
