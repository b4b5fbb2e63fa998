// What pb.type, pb.types, pb.fields, pb.field and pb.defaults tell scripts about a type.
#include "platform/lua/pb/PbDescribe.h"

#include "platform/lua/pb/PbDecoder.h"

namespace engine::pb {
namespace {

namespace gp = google::protobuf;
using Field = gp::FieldDescriptor;

// Turns schema descriptors into script values. The two info functions push a fixed order of
// results and return their count, which a script function can return directly. PushDefaults and
// PushFieldInfo share PushDefaultValue, which sends 64-bit integers through the decoder's helpers
// and gives enums by name, so defaults look like decoded values. The lookups at the end only read
// descriptors and touch no script state.
void PushText(lua_State* L, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
}

void PushDottedName(lua_State* L, const std::string& fullName) {
    // lua_concat replaces both pieces with one string: "game.Item" becomes ".game.Item".
    lua_pushliteral(L, ".");
    PushText(L, fullName);
    lua_concat(L, 2);
}

const char* Label(const Field* field) {
    if (field->is_repeated()) {
        // Maps are repeated and never packed, so they are labelled "repeated".
        return field->is_packed() ? "packed" : "repeated";
    }
    // Every singular field that is not required reads "optional", members of a oneof included.
    return field->is_required() ? "required" : "optional";
}

// The field's default: the declared one, or the type's zero value.
void PushDefaultValue(lua_State* L, const Field* field) {
    switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32:
            lua_pushnumber(L, field->default_value_int32());
            break;
        case Field::CPPTYPE_UINT32:
            lua_pushnumber(L, field->default_value_uint32());
            break;
        case Field::CPPTYPE_INT64:
            PushInt64(L, field->default_value_int64());
            break;
        case Field::CPPTYPE_UINT64:
            PushUint64(L, field->default_value_uint64());
            break;
        case Field::CPPTYPE_DOUBLE:
            lua_pushnumber(L, field->default_value_double());
            break;
        case Field::CPPTYPE_FLOAT:
            lua_pushnumber(L, field->default_value_float());
            break;
        case Field::CPPTYPE_BOOL:
            lua_pushboolean(L, field->default_value_bool());
            break;
        case Field::CPPTYPE_ENUM:
            // Without a declared default this is the enum's first value, so there is always a name
            // to push.
            PushText(L, field->default_value_enum()->name());
            break;
        case Field::CPPTYPE_STRING:
            PushText(L, field->default_value_string());
            break;
        case Field::CPPTYPE_MESSAGE:
            // Nil keeps the promise of exactly one pushed value. Neither caller gets here:
            // PushDefaults skips messages, and a message field cannot declare a default.
            lua_pushnil(L);
            break;
    }
}

}  // namespace

int PushTypeInfo(lua_State* L, const PbSchema::TypeEntry& type) {
    PushDottedName(L, type.FullName());
    PushText(L, type.BaseName());
    lua_pushstring(L, type.Kind());
    return 3;
}

int PushFieldInfo(lua_State* L, const Field* field) {
    PushText(L, field->name());
    lua_pushnumber(L, field->number());
    // For a map field this is the name of its entry type.
    if (field->message_type()) {
        PushDottedName(L, field->message_type()->full_name());
    } else if (field->enum_type()) {
        PushDottedName(L, field->enum_type()->full_name());
    } else {
        lua_pushstring(L, field->type_name());
    }
    // True only for a default written in the schema; otherwise nil holds the fourth place so that
    // the label stays fifth.
    if (field->has_default_value()) {
        PushDefaultValue(L, field);
    } else {
        lua_pushnil(L);
    }
    lua_pushstring(L, Label(field));
    // The one-member oneof that stands behind a proto3 `optional` field is not reported here, so
    // such a field gives five values.
    if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
        PushText(L, oneof->name());
        return 6;
    }
    return 5;
}

void PushDefaults(lua_State* L, const gp::Descriptor* type) {
    lua_newtable(L);
    for (int i = 0; i < type->field_count(); ++i) {
        const Field* field = type->field(i);
        if (field->is_repeated() || field->cpp_type() == Field::CPPTYPE_MESSAGE) {
            continue;
        }
        PushText(L, field->name());
        PushDefaultValue(L, field);
        // The table sits at -3, below the name and the value, both of which this call pops.
        lua_rawset(L, -3);
    }
}

const Field* FieldNamed(const gp::Descriptor* type, std::string_view name) {
    for (int i = 0; i < type->field_count(); ++i) {
        if (type->field(i)->name() == name) {
            return type->field(i);
        }
    }
    return nullptr;
}

// Names that alias one number are separate entries, so each of them is found.
const gp::EnumValueDescriptor* ValueNamed(const gp::EnumDescriptor* type, std::string_view name) {
    for (int i = 0; i < type->value_count(); ++i) {
        if (type->value(i)->name() == name) {
            return type->value(i);
        }
    }
    return nullptr;
}

}  // namespace engine::pb
