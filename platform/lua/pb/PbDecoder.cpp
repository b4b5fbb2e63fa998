// Message to script table: the conversions of pb.decode.
#include "platform/lua/pb/PbDecoder.h"

namespace engine::pb {
namespace {

namespace gp = google::protobuf;
using Field = gp::FieldDescriptor;

// Copies a parsed message into script tables through reflection. DecodeInto starts DecodeMessage,
// which walks the declared fields and calls PushValue for scalars and list elements; the two call
// each other for nested messages. Each step leaves the stack as it found it, apart from the value
// it promises to push. PrepareForReading has to run over the same message first, because the walk
// mixes C++ reads with script calls that may raise. One caller-owned `scratch` string is passed
// all the way down, so no frame here needs a string of its own.
void PushName(lua_State* L, const Field* field) {
    lua_pushlstring(L, field->name().data(), field->name().size());
}

// Pushes the table stored under the field's name in `table`, storing a new one when there is none.
void PushFieldTable(lua_State* L, int table, const Field* field) {
    // Raw access keeps metamethods of a table supplied by the script from running.
    PushName(L, field);
    lua_rawget(L, table);
    // A table already there is kept and merged into; nil or any other value is replaced.
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        PushName(L, field);
        // lua_rawset pops the name and this copy, so the original table stays on top for the
        // caller.
        lua_pushvalue(L, -2);
        lua_rawset(L, table);
    }
}

// Pushes the value of a singular field (`index` < 0) or of one element of a repeated field.
void PushValue(lua_State* L, const gp::Message& message, const Field* field, int index,
               std::string& scratch);

void DecodeMessage(lua_State* L, int table, const gp::Message& message, std::string& scratch) {
    // Checked again at every level, since the outer levels keep their list, key and table on the
    // stack during the recursion.
    luaL_checkstack(L, 6, "message nesting too deep");
    const gp::Reflection* r = message.GetReflection();
    const gp::Descriptor* type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const Field* field = type->field(i);
        if (field->is_repeated()) {
            int count = r->FieldSize(message, field);
            // An empty repeated field creates no table and leaves one from an earlier decode
            // untouched.
            if (count == 0) {
                continue;
            }
            PushFieldTable(L, table, field);
            int list = lua_gettop(L);
            if (field->is_map()) {
                // Reflection shows a map as a repeated field of entry messages, each with a
                // singular key and value; hence the -1 passed to PushValue below.
                const Field* key = field->message_type()->map_key();
                const Field* value = field->message_type()->map_value();
                for (int e = 0; e < count; ++e) {
                    const gp::Message& entry = r->GetRepeatedMessage(message, field, e);
                    PushValue(L, entry, key, -1, scratch);
                    if (value->cpp_type() == Field::CPPTYPE_MESSAGE) {
                        // The lookup consumes this copy of the key; the first one waits for the
                        // lua_rawset that ends the loop body.
                        lua_pushvalue(L, -1);
                        lua_rawget(L, list);
                        if (lua_type(L, -1) != LUA_TTABLE) {
                            lua_pop(L, 1);
                            lua_newtable(L);
                        }
                        // An entry without its value leaves an empty table: reading the
                        // absent value would fetch a default instance, C++ work that may throw.
                        const gp::Reflection* er = entry.GetReflection();
                        if (er->HasField(entry, value)) {
                            DecodeMessage(L, lua_gettop(L), er->GetMessage(entry, value), scratch);
                        }
                    } else {
                        // A scalar value overwrites what the table held under the same key, while
                        // a message value is merged.
                        PushValue(L, entry, value, -1, scratch);
                    }
                    lua_rawset(L, list);
                }
            } else {
                // New elements go after those present: with 2 in the list and 3 in the message,
                // `base` is 2 and they land at 3, 4 and 5.
                int base = static_cast<int>(lua_objlen(L, list));
                for (int e = 0; e < count; ++e) {
                    PushValue(L, message, field, e, scratch);
                    lua_rawseti(L, list, base + e + 1);
                }
            }
            lua_pop(L, 1);
        } else if (r->HasField(message, field)) {
            // Only present fields get here, so an absent one keeps whatever the table already
            // held. A field without presence tracking counts as absent when it holds its zero
            // value.
            if (field->cpp_type() == Field::CPPTYPE_MESSAGE) {
                PushFieldTable(L, table, field);
                // The nested table is passed by absolute index, because pushes made further down
                // would shift a relative one.
                DecodeMessage(L, lua_gettop(L), r->GetMessage(message, field), scratch);
                lua_pop(L, 1);
            } else {
                PushName(L, field);
                PushValue(L, message, field, -1, scratch);
                lua_rawset(L, table);
            }
        }
    }
}

void PushString(lua_State* L, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
}

void PushEnum(lua_State* L, const Field* field, int number) {
    // A number with no declared name is pushed as it is, so scripts can receive either a string or
    // a number for an enum field.
    if (const gp::EnumValueDescriptor* known = field->enum_type()->FindValueByNumber(number)) {
        PushString(L, known->name());
    } else {
        lua_pushnumber(L, number);
    }
}

void PushValue(lua_State* L, const gp::Message& message, const Field* field, int index,
               std::string& scratch) {
    const gp::Reflection* r = message.GetReflection();
    // Reflection has separate getters for singular and repeated fields, and calling the wrong kind
    // is a fatal error, so every case below picks by this flag.
    bool one = index < 0;
    switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32:
            lua_pushnumber(
                L, one ? r->GetInt32(message, field) : r->GetRepeatedInt32(message, field, index));
            break;
        case Field::CPPTYPE_UINT32:
            lua_pushnumber(L, one ? r->GetUInt32(message, field)
                                  : r->GetRepeatedUInt32(message, field, index));
            break;
        case Field::CPPTYPE_INT64:
            PushInt64(
                L, one ? r->GetInt64(message, field) : r->GetRepeatedInt64(message, field, index));
            break;
        case Field::CPPTYPE_UINT64:
            PushUint64(L, one ? r->GetUInt64(message, field)
                              : r->GetRepeatedUInt64(message, field, index));
            break;
        case Field::CPPTYPE_DOUBLE:
            lua_pushnumber(L, one ? r->GetDouble(message, field)
                                  : r->GetRepeatedDouble(message, field, index));
            break;
        case Field::CPPTYPE_FLOAT:
            lua_pushnumber(
                L, one ? r->GetFloat(message, field) : r->GetRepeatedFloat(message, field, index));
            break;
        case Field::CPPTYPE_BOOL:
            lua_pushboolean(
                L, one ? r->GetBool(message, field) : r->GetRepeatedBool(message, field, index));
            break;
        case Field::CPPTYPE_ENUM:
            // The getters that return a plain int are used because they also report numbers the
            // enum does not declare.
            PushEnum(L, field,
                     one ? r->GetEnumValue(message, field)
                         : r->GetRepeatedEnumValue(message, field, index));
            break;
        case Field::CPPTYPE_STRING:
            // These getters return a reference to the stored string, or to `scratch` when they
            // have to build one. A local std::string would lose its destructor call if the push
            // raised.
            PushString(L, one ? r->GetStringReference(message, field, &scratch)
                              : r->GetRepeatedStringReference(message, field, index, &scratch));
            break;
        case Field::CPPTYPE_MESSAGE:
            // An element of a repeated field always gets a fresh table; merging happens only for
            // singular fields and map values.
            lua_newtable(L);
            DecodeMessage(
                L, lua_gettop(L),
                one ? r->GetMessage(message, field) : r->GetRepeatedMessage(message, field, index),
                scratch);
            break;
    }
}

}  // namespace

// Visits every nested message the decoder can reach, so that maps inside list elements and inside
// map values are made ready too.
void PrepareForReading(const gp::Message& message) {
    const gp::Reflection* r = message.GetReflection();
    const gp::Descriptor* type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const Field* field = type->field(i);
        // Maps pass this test, as their entries are messages; scalar fields have nothing nested to
        // visit.
        if (field->cpp_type() != Field::CPPTYPE_MESSAGE) {
            continue;
        }
        if (field->is_repeated()) {
            // For a map, fetching the entries by index is what builds its list view.
            int count = r->FieldSize(message, field);
            for (int e = 0; e < count; ++e) {
                PrepareForReading(r->GetRepeatedMessage(message, field, e));
            }
        } else if (r->HasField(message, field)) {
            PrepareForReading(r->GetMessage(message, field));
        }
    }
}

void DecodeInto(lua_State* L, int table, const gp::Message& message, std::string& scratch) {
    DecodeMessage(L, table, message, scratch);
}

void PushInt64(lua_State* L, int64_t value) {
    // Beyond 2^53 neighbouring integers share a double: 9007199254740993 arrives as
    // 9007199254740992.
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

void PushUint64(lua_State* L, uint64_t value) {
    // The largest value, 18446744073709551615, rounds up to 2^64.
    lua_pushnumber(L, static_cast<lua_Number>(value));
}

}  // namespace engine::pb
