// The copy by matching names between an engine object's public properties and a record's
// public fields: for each property, in the engine type's order, every field of the same name
// (exact, case-sensitive) is set from it, or, in reverse, sets it. Properties without a field
// and fields without a property are left alone. C++ has no reflection, so the public members
// are the declarative lists below; a property and a field of one name but different types fail
// the copy with ArgumentError, as a reflective write of the wrong type would.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "host/shell/physics2d/VirtualRigidbody2D.h"
#include "host/shell/physics2d/VirtualTransform.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody2D.h"

namespace physics2d_copy {

template <class Owner, class Value>
struct Property {
    using ValueType = Value;
    std::string_view name;
    Value (*get)(const Owner&);
    void (*set)(Owner&, const Value&);
};

template <class Record, class Value>
struct Field {
    using ValueType = Value;
    std::string_view name;
    Value Record::*member;
};

template <class Record, class Value>
constexpr Field<Record, Value> MakeField(std::string_view name, Value Record::*member) {
    return {name, member};
}

// The public read-write properties of an engine type, in its declaration order.
template <class T>
struct PublicProperties;
// The public fields of a record type, in its declaration order.
template <class T>
struct PublicFields;

#define PHYSICS2D_PROPERTY(Owner, Type, name)                                                      \
    Property<Owner, Type> {                                                                        \
#name,                                                                                     \
            [](const Owner& owner)                                                                 \
                 -> Type { return owner.name(); },                                                 \
                                                [](Owner & owner,                                  \
                                                   const Type& value) { owner.set_##name(value); } \
    }
#define PHYSICS2D_FIELD(Record, name) MakeField(#name, &Record::name)

template <>
struct PublicProperties<engine::Rigidbody2D> {
    using B = engine::Rigidbody2D;
    static constexpr auto list = std::make_tuple(
        PHYSICS2D_PROPERTY(B, engine::Vector2, position), PHYSICS2D_PROPERTY(B, float, rotation),
        PHYSICS2D_PROPERTY(B, engine::Vector2, velocity),
        PHYSICS2D_PROPERTY(B, float, angularVelocity), PHYSICS2D_PROPERTY(B, float, mass),
        PHYSICS2D_PROPERTY(B, engine::Vector2, centerOfMass), PHYSICS2D_PROPERTY(B, float, inertia),
        PHYSICS2D_PROPERTY(B, float, drag), PHYSICS2D_PROPERTY(B, float, angularDrag),
        PHYSICS2D_PROPERTY(B, float, gravityScale),
        PHYSICS2D_PROPERTY(B, engine::RigidbodyType2D, bodyType),
        PHYSICS2D_PROPERTY(B, bool, useFullKinematicContacts),
        PHYSICS2D_PROPERTY(B, bool, isKinematic), PHYSICS2D_PROPERTY(B, bool, freezeRotation),
        PHYSICS2D_PROPERTY(B, engine::RigidbodyConstraints2D, constraints),
        PHYSICS2D_PROPERTY(B, bool, simulated),
        PHYSICS2D_PROPERTY(B, engine::RigidbodyInterpolation2D, interpolation));
};

// The transform's placement properties that records hold, in the order a restore writes them.
template <>
struct PublicProperties<engine::Transform> {
    using T = engine::Transform;
    static constexpr auto list =
        std::make_tuple(PHYSICS2D_PROPERTY(T, engine::Vector3, position),
                        PHYSICS2D_PROPERTY(T, engine::Quaternion, rotation),
                        PHYSICS2D_PROPERTY(T, engine::Vector3, localScale));
};

template <>
struct PublicFields<VirtualRigidbody2D> {
    using R = VirtualRigidbody2D;
    static constexpr auto list = std::make_tuple(
        PHYSICS2D_FIELD(R, rotation), PHYSICS2D_FIELD(R, velocity),
        PHYSICS2D_FIELD(R, angularVelocity), PHYSICS2D_FIELD(R, mass),
        PHYSICS2D_FIELD(R, centerOfMass), PHYSICS2D_FIELD(R, inertia), PHYSICS2D_FIELD(R, drag),
        PHYSICS2D_FIELD(R, angularDrag), PHYSICS2D_FIELD(R, gravityScale),
        PHYSICS2D_FIELD(R, bodyType), PHYSICS2D_FIELD(R, useFullKinematicContacts),
        PHYSICS2D_FIELD(R, isKinematic), PHYSICS2D_FIELD(R, freezeRotation),
        PHYSICS2D_FIELD(R, constraints), PHYSICS2D_FIELD(R, simulated),
        PHYSICS2D_FIELD(R, interpolation), PHYSICS2D_FIELD(R, position));
};

template <>
struct PublicFields<VirtualTransform> {
    using R = VirtualTransform;
    static constexpr auto list = std::make_tuple(
        PHYSICS2D_FIELD(R, rotation), PHYSICS2D_FIELD(R, position), PHYSICS2D_FIELD(R, localScale));
};

#undef PHYSICS2D_PROPERTY
#undef PHYSICS2D_FIELD

template <class P, class F, class Source, class Record>
void CopyPair(const P& property, const F& field, Source& source, Record& record, bool reverse) {
    if (property.name != field.name) {
        return;
    }
    if constexpr (std::is_same_v<typename P::ValueType, typename F::ValueType>) {
        if (reverse) {
            property.set(source, record.*(field.member));
        } else {
            record.*(field.member) = property.get(source);
        }
    } else {
        throw engine::ArgumentError("property \"" + std::string(property.name) +
                                    "\" and the field of that name hold different types");
    }
}

template <class P, class Source, class Record>
void CopyProperty(const P& property, Source& source, Record& record, bool reverse) {
    std::apply(
        [&](const auto&... field) { (CopyPair(property, field, source, record, reverse), ...); },
        PublicFields<Record>::list);
}

template <class Source, class Record>
void CopyProperties(Source& source, Record& record, bool reverse) {
    std::apply(
        [&](const auto&... property) { (CopyProperty(property, source, record, reverse), ...); },
        PublicProperties<Source>::list);
}

}  // namespace physics2d_copy
