// An engine object in job data, held as its 32-bit instance id (0 for none) and found again
// through the engine's lookup of live objects by id.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/jobs/ContainerErrors.h"
#include "platform/jobs/JobsTexts.h"
#include "platform/jobs/TextFormat.h"

namespace KVRS::Rendering {

template <class T>
struct ObjectRef {
    static_assert(std::is_base_of_v<engine::Object, T>, "ObjectRef holds engine objects");

    int32_t id = 0;

    ObjectRef() = default;
    ObjectRef(int32_t id_) : id(id_) {}
    // 0 for a missing or destroyed object.
    ObjectRef(const T* object)
        : id(engine::Object::IsAlive(object) ? object->GetInstanceID() : 0) {}
    ObjectRef(const std::shared_ptr<T>& object) : ObjectRef(object.get()) {}
    ObjectRef(const engine::Handle<T>& object) : ObjectRef(object.raw()) {}

    // The live object with this id: none for id 0 or an id without a live object; raises
    // InvalidCastError when the object is not a T.
    std::shared_ptr<T> Get() const {
        if (id == 0) {
            return nullptr;
        }
        std::shared_ptr<engine::Object> object = engine::Object::FindByInstanceID(id);
        if (!object) {
            return nullptr;
        }
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
        if (!typed) {
            throw engine::InvalidCastError(
                engine::FillPlaceholders(engine::jobs_texts::kBadCast, {std::to_string(id)}));
        }
        return typed;
    }
    operator std::shared_ptr<T>() const { return Get(); }

    bool Equals(const ObjectRef& other) const { return id == other.id; }
    // `value` must hold an ObjectRef of the same T: an empty value raises NullReferenceError,
    // one of another type InvalidCastError.
    bool Equals(const std::any& value) const {
        if (!value.has_value()) {
            throw engine::NullReferenceError();
        }
        const auto* other = std::any_cast<ObjectRef>(&value);
        if (other == nullptr) {
            throw engine::InvalidCastError("value is not an ObjectRef of this object type");
        }
        return id == other->id;
    }
    int32_t GetHashCode() const { return id; }

    bool operator==(const ObjectRef& other) const { return id == other.id; }
    bool operator!=(const ObjectRef& other) const { return id != other.id; }
};

}  // namespace KVRS::Rendering
