// The "pb" script module: its functions and luaopen_pb. Each function follows the phase contract of
// PbGlue.h; docs/pb.md tells scripts what they do.
#include <climits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <google/protobuf/stubs/logging.h>

#include "platform/lua/pb/NativeModules.h"
#include "platform/lua/pb/PbDecoder.h"
#include "platform/lua/pb/PbDescribe.h"
#include "platform/lua/pb/PbEncoder.h"
#include "platform/lua/pb/PbError.h"
#include "platform/lua/pb/PbGlue.h"
#include "platform/lua/pb/PbNumbers.h"
#include "platform/lua/pb/PbSchema.h"
#include "platform/lua/pb/PbTexts.h"

namespace engine::pb {
namespace {

namespace gp = google::protobuf;

// Upvalues of every module function.
constexpr int kStateUpvalue = 1;    // the ModuleState userdata; its environment caches defaults
constexpr int kScratchUpvalue = 2;  // the metatable of Scratch userdata

// The registry key of the opened module table, so a second open returns the same module.
char moduleKey;

struct ModuleState {
    PbSchema schema;
};

ModuleState& StateOf(lua_State* L) {
    return *static_cast<ModuleState*>(lua_touserdata(L, lua_upvalueindex(kStateUpvalue)));
}

std::string_view CheckText(lua_State* L, int index) {
    size_t size = 0;
    const char* data = luaL_checklstring(L, index, &size);
    return std::string_view(data, size);
}

// The message or enum type named by argument `index`; raises when there is none.
const PbSchema::TypeEntry& CheckType(lua_State* L, int index) {
    std::string_view name = CheckText(L, index);
    const PbSchema::TypeEntry* type = StateOf(L).schema.Find(name);
    if (!type) {
        luaL_error(L, text::kNoSuchType, lua_tostring(L, index));
    }
    return *type;
}

const gp::Descriptor* CheckMessageType(lua_State* L, int index) {
    const PbSchema::TypeEntry& type = CheckType(L, index);
    if (!type.message) {
        luaL_error(L, text::kNotMessage, lua_tostring(L, index));
    }
    return type.message;
}

// A field number or enum value given by script: an integral number that fits 32 bits.
std::optional<int> SmallInteger(lua_State* L, int index) {
    std::optional<WideInteger> wide = IntegerFromNumber(lua_tonumber(L, index));
    return wide ? NarrowToInt32(*wide) : std::nullopt;
}

// Cached defaults tables live in the state's environment; a new schema starts a new cache.
void ForgetDefaults(lua_State* L) {
    lua_newtable(L);
    lua_setfenv(L, lua_upvalueindex(kStateUpvalue));
}

// pb.load(bytes) -> true, #bytes + 1 | false, reason
int Load(lua_State* L) {
    std::string_view bytes = CheckText(L, 1);
    ModuleState& state = StateOf(L);
    FailureText failure;
    bool loaded = Attempt(failure, [&] {
        if (std::optional<std::string> reason = state.schema.Load(bytes)) {
            failure.Keep(reason->c_str());
        }
    });
    if (!loaded || failure.failed()) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, failure.text());
        return 2;
    }
    ForgetDefaults(L);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, static_cast<lua_Number>(bytes.size()) + 1);
    return 2;
}

// pb.clear() forgets every type; pb.clear(type) forgets one.
int Clear(lua_State* L) {
    ModuleState& state = StateOf(L);
    std::optional<std::string_view> name;
    if (!lua_isnoneornil(L, 1)) {
        name = CheckText(L, 1);
    }
    FailureText failure;
    bool cleared = Attempt(failure, [&] {
        if (name) {
            state.schema.Forget(*name);
        } else {
            state.schema.Clear();
        }
    });
    if (!cleared) {
        return failure.Raise(L);
    }
    ForgetDefaults(L);
    return 0;
}

// pb.type(name) -> ".full.Name", "Name", "message" | "enum" | "map"; nothing when unknown.
int Type(lua_State* L) {
    const PbSchema::TypeEntry* type = StateOf(L).schema.Find(CheckText(L, 1));
    return type ? PushTypeInfo(L, *type) : 0;
}

// The iterator of pb.types(); upvalue 3 is the index of the next type.
int NextType(lua_State* L) {
    const std::vector<PbSchema::TypeEntry>& types = StateOf(L).schema.Types();
    size_t next = static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(3)));
    while (next < types.size() && types[next].forgotten) {
        ++next;
    }
    if (next >= types.size()) {
        return 0;
    }
    lua_pushnumber(L, static_cast<lua_Number>(next + 1));
    lua_replace(L, lua_upvalueindex(3));
    return PushTypeInfo(L, types[next]);
}

// for name, basename, kind in pb.types() do ... end
int Types(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(kStateUpvalue));
    lua_pushvalue(L, lua_upvalueindex(kScratchUpvalue));
    lua_pushnumber(L, 0);
    lua_pushcclosure(L, NextType, 3);
    return 1;
}

// The iterator of pb.fields(type); upvalue 3 is the type's name, 4 the index of the next item.
// The type is looked up on every step, so a load or clear during the loop cannot strand it.
int NextField(lua_State* L) {
    const PbSchema::TypeEntry* type = StateOf(L).schema.Find(lua_tostring(L, lua_upvalueindex(3)));
    int next = static_cast<int>(lua_tonumber(L, lua_upvalueindex(4)));
    int count = !type           ? 0
                : type->message ? type->message->field_count()
                                : type->enumType->value_count();
    if (next >= count) {
        return 0;
    }
    lua_pushnumber(L, next + 1);
    lua_replace(L, lua_upvalueindex(4));
    if (type->message) {
        return PushFieldInfo(L, type->message->field(next));
    }
    const gp::EnumValueDescriptor* value = type->enumType->value(next);
    lua_pushlstring(L, value->name().data(), value->name().size());
    lua_pushnumber(L, value->number());
    return 2;
}

// for name, number, type, default, label, oneof in pb.fields(message) do ... end
// for name, number in pb.fields(enum) do ... end
int Fields(lua_State* L) {
    CheckText(L, 1);
    lua_pushvalue(L, lua_upvalueindex(kStateUpvalue));
    lua_pushvalue(L, lua_upvalueindex(kScratchUpvalue));
    lua_pushvalue(L, 1);
    lua_pushnumber(L, 0);
    lua_pushcclosure(L, NextField, 4);
    return 1;
}

// pb.field(message, name | number) -> what one step of pb.fields gives; nothing when unknown.
int FieldInfo(lua_State* L) {
    const PbSchema::TypeEntry* type = StateOf(L).schema.Find(CheckText(L, 1));
    if (!type || !type->message) {
        return 0;
    }
    const gp::FieldDescriptor* field = nullptr;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        if (std::optional<int> number = SmallInteger(L, 2)) {
            field = type->message->FindFieldByNumber(*number);
        }
    } else {
        field = FieldNamed(type->message, CheckText(L, 2));
    }
    return field ? PushFieldInfo(L, field) : 0;
}

// pb.enum(enum, name) -> number; pb.enum(enum, number) -> name; nothing when unknown.
int Enum(lua_State* L) {
    const PbSchema::TypeEntry* type = StateOf(L).schema.Find(CheckText(L, 1));
    if (!type || !type->enumType) {
        return 0;
    }
    if (lua_type(L, 2) == LUA_TNUMBER) {
        std::optional<int> number = SmallInteger(L, 2);
        const gp::EnumValueDescriptor* value =
            number ? type->enumType->FindValueByNumber(*number) : nullptr;
        if (!value) {
            return 0;
        }
        lua_pushlstring(L, value->name().data(), value->name().size());
        return 1;
    }
    const gp::EnumValueDescriptor* value = ValueNamed(type->enumType, CheckText(L, 2));
    if (!value) {
        return 0;
    }
    lua_pushnumber(L, value->number());
    return 1;
}

// pb.defaults(message[, clear]) -> the message type's defaults table (the same table every call);
// a true `clear` drops it after returning it, so the next call makes a fresh one.
int Defaults(lua_State* L) {
    const gp::Descriptor* type = CheckMessageType(L, 1);
    bool clear = lua_toboolean(L, 2) != 0;
    lua_getfenv(L, lua_upvalueindex(kStateUpvalue));
    int cache = lua_gettop(L);
    lua_pushlstring(L, type->full_name().data(), type->full_name().size());
    lua_rawget(L, cache);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        PushDefaults(L, type);
        lua_pushlstring(L, type->full_name().data(), type->full_name().size());
        lua_pushvalue(L, -2);
        lua_rawset(L, cache);
    }
    if (clear) {
        lua_pushlstring(L, type->full_name().data(), type->full_name().size());
        lua_pushnil(L);
        lua_rawset(L, cache);
    }
    return 1;
}

// pb.encode(message, table) -> bytes
int Encode(lua_State* L) {
    const gp::Descriptor* type = CheckMessageType(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    luaL_checkstack(L, kEncodeStackSlots, "pb.encode");
    ModuleState& state = StateOf(L);
    Scratch& scratch = PushScratch(L, lua_upvalueindex(kScratchUpvalue));
    FailureText failure;
    bool encoded = Attempt(failure, [&] {
        google::protobuf::LogSilencer quiet;  // a text that is not UTF-8 is the script's business
        scratch.message = state.schema.NewMessage(type);
        EncodeTable(L, 2, *scratch.message);
        if (!scratch.message->SerializePartialToString(&scratch.bytes)) {
            failure.Keep(text::kTooLarge);
        }
    });
    if (!encoded || failure.failed()) {
        Release(scratch);
        return failure.Raise(L);
    }
    lua_pushlstring(L, scratch.bytes.data(), scratch.bytes.size());
    Release(scratch);
    return 1;
}

// pb.decode(message[, bytes[, table]]) -> table (the given one, filled, or a new one)
int Decode(lua_State* L) {
    const gp::Descriptor* type = CheckMessageType(L, 1);
    size_t size = 0;
    const char* data = luaL_optlstring(L, 2, "", &size);
    if (lua_isnoneornil(L, 3)) {
        lua_settop(L, 2);
        lua_newtable(L);
    } else {
        luaL_checktype(L, 3, LUA_TTABLE);
        lua_settop(L, 3);
    }
    ModuleState& state = StateOf(L);
    Scratch& scratch = PushScratch(L, lua_upvalueindex(kScratchUpvalue));
    FailureText failure;
    bool parsed = Attempt(failure, [&] {
        google::protobuf::LogSilencer quiet;
        scratch.message = state.schema.NewMessage(type);
        if (size > static_cast<size_t>(INT_MAX) ||
            !scratch.message->ParsePartialFromArray(data, static_cast<int>(size))) {
            failure.Keep(Fill(text::kMalformedMessage, {type->full_name()}).c_str());
            return;
        }
        PrepareForReading(*scratch.message);
    });
    if (!parsed || failure.failed()) {
        Release(scratch);
        return failure.Raise(L);
    }
    DecodeInto(L, 3, *scratch.message, scratch.bytes);
    Release(scratch);
    lua_pushvalue(L, 3);
    return 1;
}

int CollectState(lua_State* L) {
    static_cast<ModuleState*>(lua_touserdata(L, 1))->~ModuleState();
    return 0;
}

const luaL_Reg kFunctions[] = {
    {"load", Load},     {"clear", Clear},     {"type", Type},     {"types", Types},
    {"fields", Fields}, {"field", FieldInfo}, {"enum", Enum},     {"defaults", Defaults},
    {"encode", Encode}, {"decode", Decode},   {nullptr, nullptr},
};

}  // namespace
}  // namespace engine::pb

extern "C" int luaopen_pb(lua_State* L) {
    using namespace engine::pb;
    lua_pushlightuserdata(L, &moduleKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TTABLE) {
        return 1;
    }
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CollectState);
    lua_setfield(L, -2, "__gc");
    void* memory = lua_newuserdata(L, sizeof(ModuleState));
    FailureText failure;
    if (!Attempt(failure, [&] { new (memory) ModuleState(); })) {
        return failure.Raise(L);
    }
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    lua_newtable(L);
    lua_setfenv(L, -2);
    PushScratchMetatable(L);
    luaL_openlib(L, "pb", kFunctions, 2);
    lua_pushlightuserdata(L, &moduleKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}
