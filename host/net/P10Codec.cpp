// The p10 encoder's default rule, applied through reflection so that every message type (and
// every record nested in one) follows it without a per-class setter.
#include "host/net/P10Codec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <google/protobuf/unknown_field_set.h>

#include <climits>
#include <memory>

namespace p10 {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

bool EqualsDefault(const Message& message, const Reflection& reflection,
                   const FieldDescriptor& field) {
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            return reflection.GetInt32(message, &field) == field.default_value_int32();
        case FieldDescriptor::CPPTYPE_INT64:
            return reflection.GetInt64(message, &field) == field.default_value_int64();
        case FieldDescriptor::CPPTYPE_UINT32:
            return reflection.GetUInt32(message, &field) == field.default_value_uint32();
        case FieldDescriptor::CPPTYPE_UINT64:
            return reflection.GetUInt64(message, &field) == field.default_value_uint64();
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return reflection.GetDouble(message, &field) == field.default_value_double();
        case FieldDescriptor::CPPTYPE_FLOAT:
            return reflection.GetFloat(message, &field) == field.default_value_float();
        case FieldDescriptor::CPPTYPE_BOOL:
            return reflection.GetBool(message, &field) == field.default_value_bool();
        case FieldDescriptor::CPPTYPE_ENUM:
            return reflection.GetEnumValue(message, &field) == field.default_value_enum()->number();
        case FieldDescriptor::CPPTYPE_STRING:
            return reflection.GetString(message, &field) == field.default_value_string();
        case FieldDescriptor::CPPTYPE_MESSAGE:
            return false;
    }
    return false;
}

// A set optional scalar equal to its default, whose clearing changes nothing but the bytes.
bool IsDefaultOptional(const Message& message, const Reflection& reflection,
                       const FieldDescriptor& field) {
    return field.is_optional() && field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE &&
           reflection.HasField(message, &field) && EqualsDefault(message, reflection, field);
}

// Whether `message`, or a message in it, holds such a field.
bool HasDefaults(const Message& message) {
    const Reflection& reflection = *message.GetReflection();
    const auto& descriptor = *message.GetDescriptor();
    for (int i = 0; i < descriptor.field_count(); ++i) {
        const FieldDescriptor& field = *descriptor.field(i);
        if (IsDefaultOptional(message, reflection, field)) {
            return true;
        }
        if (field.cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
            continue;
        }
        if (field.is_repeated()) {
            for (int k = 0; k < reflection.FieldSize(message, &field); ++k) {
                if (HasDefaults(reflection.GetRepeatedMessage(message, &field, k))) {
                    return true;
                }
            }
        } else if (reflection.HasField(message, &field) &&
                   HasDefaults(reflection.GetMessage(message, &field))) {
            return true;
        }
    }
    return false;
}

void ClearDefaults(Message& message) {
    const Reflection& reflection = *message.GetReflection();
    const auto& descriptor = *message.GetDescriptor();
    for (int i = 0; i < descriptor.field_count(); ++i) {
        const FieldDescriptor& field = *descriptor.field(i);
        if (IsDefaultOptional(message, reflection, field)) {
            reflection.ClearField(&message, &field);
        } else if (field.cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            if (field.is_repeated()) {
                for (int k = 0; k < reflection.FieldSize(message, &field); ++k) {
                    ClearDefaults(*reflection.MutableRepeatedMessage(&message, &field, k));
                }
            } else if (reflection.HasField(message, &field)) {
                ClearDefaults(*reflection.MutableMessage(&message, &field));
            }
        }
    }
}

std::vector<std::uint8_t> Serialize(const Message& message) {
    std::vector<std::uint8_t> bytes(message.ByteSizeLong());
    if (!bytes.empty()) {
        message.SerializePartialToArray(bytes.data(), static_cast<int>(bytes.size()));
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> Encode(const Message& message) {
    if (!HasDefaults(message)) {
        return Serialize(message);
    }
    std::unique_ptr<Message> copy(message.New());
    copy->CopyFrom(message);
    ClearDefaults(*copy);
    return Serialize(*copy);
}

bool Decode(std::span<const std::uint8_t> bytes, Message& message, std::string* error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) ||
        !message.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        if (error != nullptr) {
            *error = "the bytes are no valid " + message.GetTypeName() + " message";
        }
        return false;
    }
    if (!message.IsInitialized()) {
        if (error != nullptr) {
            *error = message.GetTypeName() +
                     " lacks required fields: " + message.InitializationErrorString();
        }
        return false;
    }
    return true;
}

google::protobuf::UnknownFieldSet* GetExtensionObject(Message& message, bool createIfMissing) {
    const Reflection& reflection = *message.GetReflection();
    if (!createIfMissing && reflection.GetUnknownFields(message).empty()) {
        return nullptr;
    }
    return reflection.MutableUnknownFields(&message);
}

}  // namespace p10
