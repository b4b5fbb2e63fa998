/*
 * Turns the swing of one bone into four direction weights and applies them to helper bones, blend
 * shapes and an optional group. Enabling stores the bone's local rotation as the reference; each
 * update measures against it, fills the weights and then passes them to the assist entries, so the
 * weights must be complete before those loops run. Loading and saving use the same JSON keys and
 * cover the configuration, not the measured state.
 */
#include "host/present/bonedriver/DriveModifiedBone.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

const std::array<Vector3, 3> DriveModifiedBone::vectorAxes = {Vector3::right, Vector3::up,
                                                              Vector3::forward};
const std::array<Vector3, 6> DriveModifiedBone::AxisVectors = {
    Vector3::right, Vector3::left, Vector3::up, Vector3::down, Vector3::forward, Vector3::back};

namespace {

// The enum value is the index into the weights, so the order of Drive and the order in which
// Update fills the array must stay the same.
float WeightOf(const std::array<float, 4>& weights, DriveModifiedBone::Drive drive) {
    return weights[static_cast<size_t>(drive)];
}

// Degrees between two vectors; 0 when either is (nearly) zero.
float AngleBetween(const Vector3& a, const Vector3& b) {
    return Vector3::Angle(a, b);
}

}  // namespace

// ---- Drives ----------------------------------------------------------------------------------

Vector3 DriveModifiedBone::AssistBoneDrive::GetPosition(float weight) const {
    return drivePosition * weight;
}

// Weight 0 gives no rotation and weight 1 the full Euler rotation.
Quaternion DriveModifiedBone::AssistBoneDrive::GetRotation(float weight) const {
    return Quaternion::Lerp(Quaternion::identity, Quaternion::Euler(driveRotation), weight);
}

// Blends from scale 1, not from 0, so an idle drive leaves the size alone: a drive scale of 3 at
// weight 0.25 gives 1 + 2 * 0.25 = 1.5.
Vector3 DriveModifiedBone::AssistBoneDrive::GetScale(float weight) const {
    return Vector3::one + (driveScale - Vector3::one) * Mathf::Clamp01(weight);
}

// Rebuilds the whole local pose from the stored rest pose on each call, so corrections do not pile
// up over frames. A bone without drives is not written at all and keeps whatever pose it has.
void DriveModifiedBone::AssistBone::Update(const std::array<float, 4>& weights) const {
    engine::Transform* target = bone.get();
    if (target == nullptr || assistBoneDrives.empty()) {
        return;
    }
    // The neutral values of the three ways of combining: positions add, rotations and scales
    // multiply. A drive with a part switched off therefore contributes nothing to it.
    Vector3 sumPosition = Vector3::zero;
    Quaternion sumRotation = Quaternion::identity;
    Vector3 sumScale = Vector3::one;
    for (const AssistBoneDrive& drive : assistBoneDrives) {
        const float w = WeightOf(weights, drive.drive);
        if (drive.hasDrivePosition) {
            sumPosition += drive.GetPosition(w);
        }
        if (drive.hasDriveRotation) {
            sumRotation = drive.GetRotation(w) * sumRotation;  // later drives outermost
        }
        if (drive.hasDriveScale) {
            sumScale = Vector3::Scale(sumScale, drive.GetScale(w));
        }
    }
    // The corrections go on top of the rest pose; the rotation stands on the left, so it turns
    // about the axes of the bone's parent, not the rest pose's own.
    target->set_localPosition(sumPosition + position);
    target->set_localRotation(sumRotation * rotation);
    target->set_localScale(Vector3::Scale(sumScale, scale));
}

void DriveModifiedBone::AssistBS::Update(const std::array<float, 4>& weights) const {
    engine::SkinnedMeshRenderer* renderer = meshRenderer.get();
    if (renderer == nullptr) {
        return;
    }
    for (const AssistBSDrive& drive : assistBsDrives) {
        // A shape the mesh lacks is skipped.
        const int index =
            renderer->sharedMesh ? renderer->sharedMesh->GetBlendShapeIndex(drive.bsName) : -1;
        if (index < 0) {
            continue;
        }
        // A weight of 0.5 with a bsValue of 80 sets the shape to 40.
        renderer->SetBlendShapeWeight(index, WeightOf(weights, drive.drive) * drive.bsValue);
    }
}

// ---- The component ---------------------------------------------------------------------------

void DriveModifiedBone::OnEnable() {
    // The pose at this moment counts as zero swing, so enabling again in another pose moves the
    // reference.
    m_offsetQuat = transform()->localRotation();
    m_aimVector = Vector3(0.0f, 0.0f, 1.0f);
    m_upVector = Vector3(0.0f, 1.0f, 0.0f);
    m_rightVector = Vector3(1.0f, 0.0f, 0.0f);
    m_subVector = Vector3(1.0f, 1.0f, 0.0f);
}

void DriveModifiedBone::Update() {
    engine::Transform* bone = transform();
    const Quaternion local = bone->localRotation();
    // The rotation since enabling, expressed in the axes of the reference pose; it is the identity
    // while the bone rests there.
    const Quaternion q = Quaternion::Normalize(Quaternion::Inverse(m_offsetQuat) * local);
    const Vector3 aim = q * m_aimVector;
    m_angle = AngleBetween(aim, m_aimVector);

    // Dropping the z part leaves the sideways lean of the aim vector. Its angle from up runs from
    // 0 to 180, and the sign taken from the right vector tells the sides apart: 90 is right, -90
    // is left.
    const Vector3 swing = Vector3::Scale(aim, m_subVector);
    m_direction = AngleBetween(swing, m_upVector);
    if (Vector3::Dot(swing, m_rightVector) < 0.0f) {
        m_direction = -m_direction;
    }

    // The strength of the swing, 0 at rest and 1 at 180 degrees. At rest it zeroes all four
    // weights, whatever the direction reads.
    const float t = Mathf::Clamp01(m_angle / 180.0f);
    const float d = m_direction;
    // Each direction peaks at its own angle and fades to 0 at 90 degrees from it, so neighbours
    // share the strength. An angle of 90 with direction 45 gives t = 0.5, then up and right 0.25
    // each, down and left 0.
    weights[static_cast<size_t>(Drive::up)] = t * Mathf::Clamp01((std::fabs(d) - 90.0f) / -90.0f);
    weights[static_cast<size_t>(Drive::down)] = t * Mathf::Clamp01((std::fabs(d) - 90.0f) / 90.0f);
    weights[static_cast<size_t>(Drive::right)] =
        t * Mathf::Clamp01((std::fabs(d - 90.0f) - 90.0f) / -90.0f);
    weights[static_cast<size_t>(Drive::left)] =
        t * Mathf::Clamp01((std::fabs(d + 90.0f) - 90.0f) / -90.0f);

    if (engine::Transform* group = assistGroup.get()) {
        // Perpendicular to both the old and the new aim, so the group follows the swing but not a
        // twist about the aim itself.
        const Vector3 axis = Vector3::Normalize(Vector3::Cross(m_aimVector, aim));
        // The first factor undoes the bone's turn since enabling. For a group directly under this
        // bone, that leaves the reference rotation plus the chosen share: a 60 degree swing at
        // rotationWeight 0.5 turns it by 30.
        group->set_localRotation((Quaternion::Inverse(local) * m_offsetQuat) *
                                 Quaternion::AngleAxis(m_angle * rotationWeight, axis));
    }
    for (const AssistBone& assist : assistBones) {
        assist.Update(weights);
    }
    for (const AssistBS& assist : assistBSs) {
        assist.Update(weights);
    }
}

// ---- Fields ----------------------------------------------------------------------------------

namespace {

using namespace present_fields;

// Gives the list under a key, with an absent or null one read as empty. The result is a reference
// into the given JSON or to the static empty array, so it must not outlive the JSON.
const nlohmann::json& ListAt(const nlohmann::json& fields, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    const auto* value = Find(fields, key);
    if (value == nullptr || value->is_null()) {
        return empty;
    }
    if (!value->is_array()) {
        Bad(key, "must be an array");
    }
    for (const auto& element : *value) {
        if (!element.is_object()) {
            Bad(key, "must hold objects");
        }
    }
    return *value;
}

DriveModifiedBone::AssistBoneDrive ReadBoneDrive(const nlohmann::json& json) {
    DriveModifiedBone::AssistBoneDrive drive;
    // The 4 is the number of Drive values; it rejects a number that would index past the weights.
    ReadEnum(json, "drive", 4, drive.drive);
    Read(json, "hasDrivePosition", drive.hasDrivePosition);
    Read(json, "drivePosition", drive.drivePosition);
    Read(json, "hasDriveRotation", drive.hasDriveRotation);
    Read(json, "driveRotation", drive.driveRotation);
    Read(json, "hasDriveScale", drive.hasDriveScale);
    Read(json, "driveScale", drive.driveScale);
    return drive;
}

}  // namespace

// Each list is built aside and swapped in whole, so an error inside one leaves that list
// untouched, though fields read before it keep their new values.
void DriveModifiedBone::LoadFields(const nlohmann::json& fields) {
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    Read(fields, "rotationWeight", rotationWeight);
    Read(fields, "assistGroup", assistGroup);
    // An absent key keeps the current bones, while null or an empty array clears them.
    if (Find(fields, "assistBones") != nullptr) {
        std::vector<AssistBone> bones;
        for (const auto& json : ListAt(fields, "assistBones")) {
            AssistBone bone;
            Read(json, "bone", bone.bone);
            Read(json, "position", bone.position);
            Read(json, "rotation", bone.rotation);
            Read(json, "scale", bone.scale);
            for (const auto& drive : ListAt(json, "assistBoneDrives")) {
                bone.assistBoneDrives.push_back(ReadBoneDrive(drive));
            }
            bones.push_back(std::move(bone));
        }
        assistBones = std::move(bones);
    }
    if (Find(fields, "assistBSs") != nullptr) {
        std::vector<AssistBS> sets;
        for (const auto& json : ListAt(fields, "assistBSs")) {
            AssistBS set;
            Read(json, "meshRenderer", set.meshRenderer);
            for (const auto& driveJson : ListAt(json, "assistBsDrives")) {
                AssistBSDrive drive;
                ReadEnum(driveJson, "drive", 4, drive.drive);
                Read(driveJson, "bsName", drive.bsName);
                Read(driveJson, "bsValue", drive.bsValue);
                set.assistBsDrives.push_back(std::move(drive));
            }
            sets.push_back(std::move(set));
        }
        assistBSs = std::move(sets);
    }
}

// Writes the keys LoadFields reads, with drives as their numbers. A reference to an object that is
// gone is saved as null, which loads back as none.
nlohmann::json DriveModifiedBone::SaveFields() const {
    nlohmann::json bones = nlohmann::json::array();
    for (const AssistBone& bone : assistBones) {
        nlohmann::json drives = nlohmann::json::array();
        for (const AssistBoneDrive& d : bone.assistBoneDrives) {
            drives.push_back({{"drive", static_cast<int32_t>(d.drive)},
                              {"hasDrivePosition", d.hasDrivePosition},
                              {"drivePosition", Json(d.drivePosition)},
                              {"hasDriveRotation", d.hasDriveRotation},
                              {"driveRotation", Json(d.driveRotation)},
                              {"hasDriveScale", d.hasDriveScale},
                              {"driveScale", Json(d.driveScale)}});
        }
        bones.push_back({{"bone", Json(bone.bone.get())},
                         {"position", Json(bone.position)},
                         {"rotation", Json(bone.rotation)},
                         {"scale", Json(bone.scale)},
                         {"assistBoneDrives", std::move(drives)}});
    }
    nlohmann::json sets = nlohmann::json::array();
    for (const AssistBS& set : assistBSs) {
        nlohmann::json drives = nlohmann::json::array();
        for (const AssistBSDrive& d : set.assistBsDrives) {
            drives.push_back({{"drive", static_cast<int32_t>(d.drive)},
                              {"bsName", d.bsName},
                              {"bsValue", d.bsValue}});
        }
        sets.push_back({{"meshRenderer", Json(set.meshRenderer.get())},
                        {"assistBsDrives", std::move(drives)}});
    }
    return {{"rotationWeight", rotationWeight},
            {"assistGroup", Json(assistGroup.get())},
            {"assistBones", std::move(bones)},
            {"assistBSs", std::move(sets)}};
}

namespace bonedriver {

void RegisterComponents() {
    engine::ComponentRegistry::Register<DriveModifiedBone>(DriveModifiedBone::kTypeName);
}

}  // namespace bonedriver
