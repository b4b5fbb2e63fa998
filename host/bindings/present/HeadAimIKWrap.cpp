// Head and eye aim's script table: ConvertAxis and Damp on the class table, Rotate on an object,
// and every public field. Its Axis enum has no table: scripts get its objects from the axis
// fields and pass them back.
#include "host/bindings/present/CharacterWraps.h"
#include "host/present/headaim/HeadAimIK.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

// The script's quaternion is a value: the damped offset goes to a copy.
void Rotate(HeadAimIK& self, engine::Transform* trans, engine::Quaternion lastQuat,
            engine::Vector3 forward, float weight) {
    self.Rotate(trans, lastQuat, forward, weight);
}

}  // namespace

void HeadAimIKWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using C = HeadAimIK;
    Class<C, engine::Component>(state, "HeadAimIK")
        .Function<Fn<&C::ConvertAxis>>("ConvertAxis")
        .Function<SelfFn<&Rotate>>("Rotate")
        .Function<Fn<&C::Damp>>("Damp")
        .Eq()
        .ToString()
        .Field<&C::enableIk>("enableIk")
        .Field<&C::AimTarget>("AimTarget")
        .Field<&C::AimOffset>("AimOffset")
        .Field<&C::Limit>("Limit")
        .Field<&C::DampTime>("DampTime")
        .Field<&C::BodyTransform>("BodyTransform")
        .Field<&C::BodyForwardAxis>("BodyForwardAxis")
        .Field<&C::BodyWeight>("BodyWeight")
        .Field<&C::HeadTransform>("HeadTransform")
        .Field<&C::HeadForwardAxis>("HeadForwardAxis")
        .Field<&C::HeadWeight>("HeadWeight")
        .Field<&C::EyeTransform>("EyeTransform")
        .Field<&C::blendshapeEyeMesh>("blendshapeEyeMesh")
        .Field<&C::EyeAsixX>("EyeAsixX")
        .Field<&C::EyeAsixY>("EyeAsixY")
        .Field<&C::EyeWeight>("EyeWeight")
        .Field<&C::positiveXAxis>("positiveXAxis")
        .Field<&C::negativeXAxis>("negativeXAxis")
        .Field<&C::positiveYAxis>("positiveYAxis")
        .Field<&C::negativeYAxis>("negativeYAxis")
        .Field<&C::blinkerEyes>("blinkerEyes")
        .Field<&C::resetWhenBlink>("resetWhenBlink")
        .Field<&C::resetBlinkIndex>("resetBlinkIndex")
        .Field<&C::moveableEyes>("moveableEyes")
        .Field<&C::targetMultiplier>("targetMultiplier")
        .Field<&C::_2DTargetX>("_2DTargetX")
        .Field<&C::_2DTargetY>("_2DTargetY")
        .Field<&C::randomEyes>("randomEyes")
        .Field<&C::random2DEyes>("random2DEyes")
        .Field<&C::random2DEyesTime>("random2DEyesTime")
        .Field<&C::randomCompressor>("randomCompressor")
        .Field<&C::blinkable>("blinkable")
        .Field<&C::blinkInterval>("blinkInterval")
        .Field<&C::blinkSpeed>("blinkSpeed")
        .Field<&C::isDebugging>("isDebugging")
        .Field<&C::gizmoSize>("gizmoSize")
        .Field<&C::pxName>("pxName")
        .Field<&C::nxName>("nxName")
        .Field<&C::pyName>("pyName")
        .Field<&C::nyName>("nyName")
        .Field<&C::blinkerName>("blinkerName")
        .End();
}
