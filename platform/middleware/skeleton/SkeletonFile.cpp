/*
 * Parses a JSON skeleton file into a SkeletonData and throws SkeletonFileError at the first fault,
 * naming the path of the field at fault. ReadSkeletonFile runs the passes for bones, slots, skins
 * and animations over one shared SkeletonData, in that order, because later passes turn names into
 * indices by searching what earlier ones stored. Reader does the typed field access: a missing
 * optional field takes a default, while a present field of the wrong type is refused. Fields the
 * passes do not ask for are ignored.
 */
#include "platform/middleware/skeleton/SkeletonFile.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace middleware::skeleton {
namespace {

using nlohmann::json;

// Walks the document keeping the path of the field being read, for the messages.
class Reader {
public:
    explicit Reader(std::string what) : what_(std::move(what)) {}

    // Being noreturn, this lets callers go on to use an iterator or index right after the check
    // that calls it.
    [[noreturn]] void Fail(const std::string& path, const std::string& fault) const {
        throw SkeletonFileError(what_ + ": " + path + ": " + fault);
    }

    const json& Field(const json& object, const std::string& path, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) {
            Fail(Join(path, key), "missing");
        }
        return *it;
    }

    // An absent optional text comes back empty, the same as one written as "". A caller that must
    // tell them apart has to test for the key itself, as ReadBones does for the parent.
    std::string Text(const json& object, const std::string& path, const char* key, bool required,
                     bool nonEmpty) const {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Fail(Join(path, key), "missing");
            }
            return {};
        }
        if (!it->is_string()) {
            Fail(Join(path, key), "not a text");
        }
        std::string text = it->get<std::string>();
        if (nonEmpty && text.empty()) {
            Fail(Join(path, key), "empty");
        }
        return text;
    }

    float Number(const json& object, const std::string& path, const char* key, float fallback,
                 bool required = false) const {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Fail(Join(path, key), "missing");
            }
            return fallback;
        }
        if (!it->is_number()) {
            Fail(Join(path, key), "not a number");
        }
        const double value = it->get<double>();
        // The range is checked while the value is still a double, because narrowing one beyond
        // float's range is undefined. For example, 1e39 is a valid double but exceeds the largest
        // float, about 3.4e38, so it is refused.
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
            Fail(Join(path, key), "not a finite single-precision number");
        }
        return static_cast<float>(value);
    }

    int32_t Integer(const json& object, const std::string& path, const char* key) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return 0;
        }
        // The JSON library stores non-negative integers as unsigned, so they are tested in that
        // type first. Reading a huge one as int64_t could wrap it to a negative number and slip
        // past the range check below; 3000000000 is refused here.
        if (it->is_number_unsigned()) {
            if (it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                Fail(Join(path, key), "outside the 32-bit range");
            }
            return static_cast<int32_t>(it->get<uint64_t>());
        }
        // A number written with a fraction or exponent, such as 1.0, is stored as floating point
        // and refused even when its value is whole.
        if (!it->is_number_integer()) {
            Fail(Join(path, key), "not an integer");
        }
        const int64_t value = it->get<int64_t>();
        if (value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            Fail(Join(path, key), "outside the 32-bit range");
        }
        return static_cast<int32_t>(value);
    }

    // Returns a reference, either into the document or to `empty`, so the caller must pass an
    // `empty` that outlives its use of the result. A key present with null is not treated as
    // absent: it fails as not an array.
    const json& Array(const json& object, const std::string& path, const char* key,
                      const json& empty) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return empty;
        }
        if (!it->is_array()) {
            Fail(Join(path, key), "not an array");
        }
        return *it;
    }

    // Follows the same rules as Array, including the lifetime of `empty`.
    const json& Object(const json& object, const std::string& path, const char* key,
                       const json& empty) const {
        auto it = object.find(key);
        if (it == object.end()) {
            return empty;
        }
        if (!it->is_object()) {
            Fail(Join(path, key), "not an object");
        }
        return *it;
    }

    void RequireObject(const json& value, const std::string& path) const {
        if (!value.is_object()) {
            Fail(path, "not an object");
        }
    }

    // An empty path stands for the document's root, so Join("", "bones") gives "bones", while
    // Join("bones[2]", "name") gives "bones[2].name".
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string At(const std::string& path, size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }

private:
    std::string what_;
};

// These live at namespace scope so that the references handed out by Array and Object never point
// at a temporary.
const json kEmptyArray = json::array();
const json kEmptyObject = json::object();

void ReadBones(const Reader& r, const json& root, SkeletonData& data) {
    const json& bones = r.Array(root, "", "bones", kEmptyArray);
    for (size_t i = 0; i < bones.size(); ++i) {
        const std::string path = Reader::At("bones", i);
        r.RequireObject(bones[i], path);
        BoneData bone;
        bone.name = r.Text(bones[i], path, "name", true, true);
        // The bone is pushed only at the end of the loop body, so this search sees just the bones
        // before it and cannot match the bone itself.
        if (data.FindBoneIndex(bone.name) >= 0) {
            r.Fail(path + ".name", "a second bone named \"" + bone.name + "\"");
        }
        const std::string parent = r.Text(bones[i], path, "parent", false, false);
        // Tests for the key rather than for an empty text: a bone without "parent" is a root and
        // keeps -1, but one with "parent": "" is an error, as no bone has an empty name.
        if (bones[i].contains("parent")) {
            // The search covers only bones already read, which keeps a parent's index below its
            // child's and rules out cycles. Skeleton's constructor and its world transform pass
            // depend on this order.
            bone.parent = data.FindBoneIndex(parent);
            if (bone.parent < 0) {
                r.Fail(path + ".parent", "no bone named \"" + parent + "\" before it");
            }
        }
        bone.x = r.Number(bones[i], path, "x", 0.0f);
        bone.y = r.Number(bones[i], path, "y", 0.0f);
        bone.rotation = r.Number(bones[i], path, "rotation", 0.0f);
        bone.scaleX = r.Number(bones[i], path, "scaleX", 1.0f);
        bone.scaleY = r.Number(bones[i], path, "scaleY", 1.0f);
        data.bones.push_back(std::move(bone));
    }
}

void ReadSlots(const Reader& r, const json& root, SkeletonData& data) {
    const json& slots = r.Array(root, "", "slots", kEmptyArray);
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string path = Reader::At("slots", i);
        r.RequireObject(slots[i], path);
        SlotData slot;
        slot.name = r.Text(slots[i], path, "name", true, true);
        if (data.FindSlotIndex(slot.name) >= 0) {
            r.Fail(path + ".name", "a second slot named \"" + slot.name + "\"");
        }
        const std::string bone = r.Text(slots[i], path, "bone", true, true);
        // Needs the finished bone list, so ReadBones must have run. The file's slot order is kept,
        // as it is the draw order.
        slot.bone = data.FindBoneIndex(bone);
        if (slot.bone < 0) {
            r.Fail(path + ".bone", "no bone named \"" + bone + "\"");
        }
        // Not checked against the skins, which have not been read yet. A name that no skin
        // provides leaves the slot without an attachment when a skeleton looks it up.
        slot.attachment = r.Text(slots[i], path, "attachment", false, false);
        data.slots.push_back(std::move(slot));
    }
}

void ReadSkins(const Reader& r, const json& root, SkeletonData& data) {
    const json& skins = r.Array(root, "", "skins", kEmptyArray);
    for (size_t i = 0; i < skins.size(); ++i) {
        const std::string path = Reader::At("skins", i);
        r.RequireObject(skins[i], path);
        auto skin = std::make_shared<Skin>(r.Text(skins[i], path, "name", true, true));
        // Refuses a repeated name because FindSkin returns the first match, which would leave a
        // second skin unreachable by name.
        if (data.FindSkin(skin->name())) {
            r.Fail(path + ".name", "a second skin named \"" + skin->name() + "\"");
        }
        const std::string attachmentsPath = path + ".attachments";
        const json& slots = r.Object(skins[i], path, "attachments", kEmptyObject);
        // The attachments are nested by slot name and then by attachment name. The slot name
        // becomes an index here, and the pair of index and attachment name is the key the skin
        // stores under.
        for (const auto& [slotName, entries] : slots.items()) {
            const std::string slotPath = attachmentsPath + "." + slotName;
            const int slot = data.FindSlotIndex(slotName);
            if (slot < 0) {
                r.Fail(slotPath, "no slot of that name");
            }
            r.RequireObject(entries, slotPath);
            for (const auto& [name, entry] : entries.items()) {
                const std::string entryPath = slotPath + "." + name;
                r.RequireObject(entry, entryPath);
                Attachment attachment;
                // The name comes from the JSON key, so SetAttachment files the attachment under
                // the same name a slot's setup attachment refers to.
                attachment.name = name;
                // Only the presence of a material name is checked here; SkeletonDataAsset matches
                // it against the atlases afterwards.
                attachment.material = r.Text(entry, entryPath, "material", true, true);
                attachment.width = r.Number(entry, entryPath, "width", 0.0f);
                attachment.height = r.Number(entry, entryPath, "height", 0.0f);
                // A zero size passes, and it is also what a missing width or height gives.
                if (attachment.width < 0.0f || attachment.height < 0.0f) {
                    r.Fail(entryPath, "a negative size");
                }
                skin->SetAttachment(slot, attachment);
            }
        }
        data.skins.push_back(std::move(skin));
    }
}

// Key times lie inside the animation and never go back.
float KeyTime(const Reader& r, const json& key, const std::string& path, float duration,
              float previous) {
    const float time = r.Number(key, path, "time", 0.0f, true);
    // Both ends are allowed: in an animation of 2 seconds, keys at 0 and at 2 are accepted and one
    // at 2.5 is refused.
    if (time < 0.0f || time > duration) {
        r.Fail(path + ".time", "outside the animation's duration");
    }
    // Equal times are allowed, so keys at 0.5, 0.5 and 1.0 pass, but a following key at 0.75
    // fails. Keys are checked, not sorted, so the file itself must list them in order.
    if (time < previous) {
        r.Fail(path + ".time", "before the key in front of it");
    }
    return time;
}

// Reads one bone's rotate and translate keys. The two lists are ordered independently: each
// compares a key's time with the last key of its own list, starting from 0, so a translate key may
// be earlier than the last rotate key.
BoneTimeline ReadTimeline(const Reader& r, const json& timeline, const std::string& path, int bone,
                          float duration) {
    r.RequireObject(timeline, path);
    BoneTimeline result;
    result.bone = bone;
    const json& rotate = r.Array(timeline, path, "rotate", kEmptyArray);
    for (size_t k = 0; k < rotate.size(); ++k) {
        const std::string keyPath = Reader::At(path + ".rotate", k);
        r.RequireObject(rotate[k], keyPath);
        RotateKey key;
        key.time = KeyTime(r, rotate[k], keyPath, duration,
                           result.rotate.empty() ? 0.0f : result.rotate.back().time);
        // A missing angle is 0, meaning no change from the setup rotation, since key values are
        // offsets. The same holds for x and y below.
        key.angle = r.Number(rotate[k], keyPath, "angle", 0.0f);
        result.rotate.push_back(key);
    }
    const json& translate = r.Array(timeline, path, "translate", kEmptyArray);
    for (size_t k = 0; k < translate.size(); ++k) {
        const std::string keyPath = Reader::At(path + ".translate", k);
        r.RequireObject(translate[k], keyPath);
        TranslateKey key;
        key.time = KeyTime(r, translate[k], keyPath, duration,
                           result.translate.empty() ? 0.0f : result.translate.back().time);
        key.x = r.Number(translate[k], keyPath, "x", 0.0f);
        key.y = r.Number(translate[k], keyPath, "y", 0.0f);
        result.translate.push_back(key);
    }
    return result;
}

void ReadAnimations(const Reader& r, const json& root, SkeletonData& data) {
    const json& animations = r.Array(root, "", "animations", kEmptyArray);
    for (size_t i = 0; i < animations.size(); ++i) {
        const std::string path = Reader::At("animations", i);
        r.RequireObject(animations[i], path);
        auto animation = std::make_shared<Animation>();
        animation->name = r.Text(animations[i], path, "name", true, true);
        if (data.FindAnimation(animation->name)) {
            r.Fail(path + ".name", "a second animation named \"" + animation->name + "\"");
        }
        // Read before the timelines and events, because KeyTime checks their times against it.
        // Zero is allowed, but then keys can stand only at time 0.
        animation->duration = r.Number(animations[i], path, "duration", 0.0f, true);
        if (animation->duration < 0.0f) {
            r.Fail(path + ".duration", "negative");
        }
        const json& bones = r.Object(animations[i], path, "bones", kEmptyObject);
        // The keys of a parsed JSON object are unique, so a bone gets at most one timeline per
        // animation.
        for (const auto& [boneName, timeline] : bones.items()) {
            const std::string timelinePath = path + ".bones." + boneName;
            const int bone = data.FindBoneIndex(boneName);
            if (bone < 0) {
                r.Fail(timelinePath, "no bone of that name");
            }
            animation->bones.push_back(
                ReadTimeline(r, timeline, timelinePath, bone, animation->duration));
        }
        const json& events = r.Array(animations[i], path, "events", kEmptyArray);
        for (size_t k = 0; k < events.size(); ++k) {
            const std::string keyPath = Reader::At(path + ".events", k);
            r.RequireObject(events[k], keyPath);
            EventKey key;
            // Events share one time order across the animation, whatever their names; keys of
            // equal time stay in file order because they are appended as read.
            key.time = KeyTime(r, events[k], keyPath, animation->duration,
                               animation->events.empty() ? 0.0f : animation->events.back().time);
            key.name = r.Text(events[k], keyPath, "name", true, true);
            key.intValue = r.Integer(events[k], keyPath, "int");
            key.floatValue = r.Number(events[k], keyPath, "float", 0.0f);
            key.stringValue = r.Text(events[k], keyPath, "string", false, false);
            animation->events.push_back(std::move(key));
        }
        data.animations.push_back(std::move(animation));
    }
}

}  // namespace

std::shared_ptr<SkeletonData> ReadSkeletonFile(std::span<const uint8_t> bytes,
                                               const std::string& what) {
    const Reader r(what);
    // The last argument turns parse exceptions off, so malformed text gives a discarded value,
    // reported below as a SkeletonFileError like the other faults.
    const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) {
        throw SkeletonFileError(what + ": not a JSON document");
    }
    r.RequireObject(root, "the document");
    // Stays local until the passes have finished, so a throw from one of them discards the partly
    // filled data.
    auto data = std::make_shared<SkeletonData>();
    data->version = r.Text(root, "", "version", true, true);
    // This order is required: slots look up bones, skins look up slots, and animations look up
    // bones. Reading slots first, for instance, would fail on the first slot's bone name.
    ReadBones(r, root, *data);
    ReadSlots(r, root, *data);
    ReadSkins(r, root, *data);
    ReadAnimations(r, root, *data);
    return data;
}

}  // namespace middleware::skeleton
