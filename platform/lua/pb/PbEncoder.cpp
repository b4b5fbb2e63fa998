// Script table to message: the conversions of pb.encode.
#include "platform/lua/pb/PbEncoder.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/pb/PbError.h"
#include "platform/lua/pb/PbNumbers.h"
#include "platform/lua/pb/PbTexts.h"

namespace engine::pb {
namespace {

namespace gp = google::protobuf;
using Field = gp::FieldDescriptor;

// Texts are read only from strings: converting a number in place would allocate (and could raise)
// and would change a key under lua_next.
std::string_view StringAt(lua_State* L, int index) {
    // The view keeps embedded zero bytes and stays valid only while the string is on the stack or
    // otherwise referenced. Callers test for LUA_TSTRING first, because lua_tolstring would
    // convert a number in place.
    size_t size = 0;
    const char* data = lua_tolstring(L, index, &size);
    return std::string_view(data, size);
}

// Walks a script table and fills a message by reflection. Fill matches keys to fields, SetField
// splits them into maps, lists and single values, and all three end in Store, which converts one
// value and calls Fill again for a nested message. The converters either return a value that fits
// or throw through Fail, so nothing unfit reaches the message. Values are passed as absolute stack
// indexes, since each level pushes more on top.
class TableEncoder {
public:
    explicit TableEncoder(lua_State* L) : L_(L) {}

    void Fill(int table, gp::Message& message, int depth);

private:
    void SetField(gp::Message& message, const Field* field, int value, int depth);
    void SetRepeated(gp::Message& message, const Field* field, int list, int depth);
    void SetMap(gp::Message& message, const Field* field, int map, int depth);
    // Sets a singular field, or adds one element when `add` is true.
    void Store(gp::Message& message, const Field* field, int value, bool add, int depth);

    [[noreturn]] void Mismatch(const Field* field, const char* expected, int value) const {
        Fail(text::kExpected,
             {expected, field->full_name(), lua_typename(L_, lua_type(L_, value))});
    }
    WideInteger Integer(const Field* field, int value) const;
    // Turns an empty result of a narrowing helper into an error that names the field and its type.
    template <class T>
    T Narrowed(std::optional<T> narrowed, const Field* field) const {
        if (!narrowed) {
            Fail(text::kOutOfRange, {field->type_name(), field->full_name()});
        }
        return *narrowed;
    }
    double Number(const Field* field, int value) const;
    bool Boolean(const Field* field, int value) const;
    std::string Text(const Field* field, int value) const;
    int EnumNumber(const Field* field, int value) const;

    lua_State* L_;
};

void TableEncoder::Fill(int table, gp::Message& message, int depth) {
    // The top message has depth 0, so depth 100 still passes and 101 fails. This also bounds the
    // stack: a list of messages holds three slots a level (key, list, element), within the 416 the
    // caller reserves.
    if (depth > kMaxDepth) {
        Fail(text::kTooDeep);
    }
    const gp::Descriptor* type = message.GetDescriptor();
    // A nil key starts the traversal; lua_next then swaps each key for the next key and its value.
    lua_pushnil(L_);
    while (lua_next(L_, table) != 0) {
        int value = lua_gettop(L_);
        // Keys of other types cannot be field names and are skipped unconverted.
        if (lua_type(L_, value - 1) == LUA_TSTRING) {
            const Field* field = type->FindFieldByName(std::string(StringAt(L_, value - 1)));
            if (field) {
                SetField(message, field, value, depth);
            }
        }
        // Pops only the value, because lua_next needs the key to find the following pair.
        lua_pop(L_, 1);
    }
}

void TableEncoder::SetField(gp::Message& message, const Field* field, int value, int depth) {
    // Maps must be tested first, as they also count as repeated.
    if (field->is_map()) {
        SetMap(message, field, value, depth);
    } else if (field->is_repeated()) {
        SetRepeated(message, field, value, depth);
    } else {
        if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
            const Field* set = message.GetReflection()->GetOneofFieldDescriptor(message, oneof);
            // Another member already set means the table names two of the same oneof. The
            // traversal order is unspecified, so letting the last one win would give arbitrary
            // results.
            if (set && set != field) {
                Fail(text::kOneofTwice, {set->full_name(), field->full_name()});
            }
        }
        Store(message, field, value, false, depth);
    }
}

void TableEncoder::SetRepeated(gp::Message& message, const Field* field, int list, int depth) {
    if (lua_type(L_, list) != LUA_TTABLE) {
        Mismatch(field, "table", list);
    }
    // The raw length decides how far the list is read. A nil inside that range is not skipped: it
    // reaches Store and fails as a type mismatch.
    size_t count = lua_objlen(L_, list);
    for (size_t i = 1; i <= count; ++i) {
        lua_rawgeti(L_, list, static_cast<int>(i));
        Store(message, field, lua_gettop(L_), true, depth);
        lua_pop(L_, 1);
    }
}

void TableEncoder::SetMap(gp::Message& message, const Field* field, int map, int depth) {
    if (lua_type(L_, map) != LUA_TTABLE) {
        Mismatch(field, "table", map);
    }
    const gp::Descriptor* entryType = field->message_type();
    const Field* keyField = entryType->map_key();
    const Field* valueField = entryType->map_value();
    lua_pushnil(L_);
    while (lua_next(L_, map) != 0) {
        int value = lua_gettop(L_);
        // Each pair becomes an entry message owned by `message`, then filled like any other
        // message with two singular fields.
        gp::Message* entry = message.GetReflection()->AddMessage(&message, field);
        // The conversions leave the key on the stack unchanged, even a number going into a string
        // key, so lua_next can continue from it.
        Store(*entry, keyField, value - 1, false, depth + 1);
        // The entry counts as a level of its own: under a top message at depth 0, a message value
        // is filled at depth 2.
        Store(*entry, valueField, value, false, depth + 1);
        lua_pop(L_, 1);
    }
}

void TableEncoder::Store(gp::Message& message, const Field* field, int value, bool add, int depth) {
    const gp::Reflection* r = message.GetReflection();
    // Each case converts the value before it touches the field, so a bad value throws without
    // adding a half-made element.
    switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32: {
            int32_t v = Narrowed(NarrowToInt32(Integer(field, value)), field);
            add ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
            break;
        }
        case Field::CPPTYPE_INT64: {
            int64_t v = Narrowed(NarrowToInt64(Integer(field, value)), field);
            add ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
            break;
        }
        case Field::CPPTYPE_UINT32: {
            uint32_t v = Narrowed(NarrowToUint32(Integer(field, value)), field);
            add ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
            break;
        }
        case Field::CPPTYPE_UINT64: {
            uint64_t v = Narrowed(NarrowToUint64(Integer(field, value)), field);
            add ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
            break;
        }
        case Field::CPPTYPE_DOUBLE: {
            double v = Number(field, value);
            add ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
            break;
        }
        case Field::CPPTYPE_FLOAT: {
            float v = Narrowed(NarrowToFloat(Number(field, value)), field);
            add ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
            break;
        }
        case Field::CPPTYPE_BOOL: {
            bool v = Boolean(field, value);
            add ? r->AddBool(&message, field, v) : r->SetBool(&message, field, v);
            break;
        }
        case Field::CPPTYPE_ENUM: {
            int v = EnumNumber(field, value);
            // Takes the plain number rather than a value descriptor, so numbers without a declared
            // name are accepted.
            add ? r->AddEnumValue(&message, field, v) : r->SetEnumValue(&message, field, v);
            break;
        }
        case Field::CPPTYPE_STRING: {
            std::string v = Text(field, value);
            add ? r->AddString(&message, field, std::move(v))
                : r->SetString(&message, field, std::move(v));
            break;
        }
        case Field::CPPTYPE_MESSAGE: {
            if (lua_type(L_, value) != LUA_TTABLE) {
                Mismatch(field, "table", value);
            }
            // The parent owns the child. It is created before its table is read, so an empty table
            // still gives a present, empty message.
            gp::Message* child =
                add ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
            Fill(value, *child, depth + 1);
            break;
        }
    }
}

WideInteger TableEncoder::Integer(const Field* field, int value) const {
    std::optional<WideInteger> integer;
    int type = lua_type(L_, value);
    if (type == LUA_TNUMBER) {
        integer = IntegerFromNumber(lua_tonumber(L_, value));
    } else if (type == LUA_TSTRING) {
        bool overflow = false;
        // Text is tried as an integer first, because going through a double would turn
        // "9007199254740993" into 9007199254740992.
        integer = IntegerFromText(StringAt(L_, value), &overflow);
        // Overflowing text skips the second attempt and ends in the out-of-range error. Other
        // refused text may still be a script numeral, as "1e3" reads as 1000.
        if (!integer && !overflow) {
            if (!lua_isnumber(L_, value)) {
                // Quotes at most 64 bytes, which keeps a long text from filling the message.
                Fail(text::kNotInteger, {field->full_name(), StringAt(L_, value).substr(0, 64)});
            }
            integer = IntegerFromNumber(lua_tonumber(L_, value));
        }
    } else {
        Mismatch(field, "number/string", value);
    }
    // Reached empty after an overflow, or when IntegerFromNumber refused the number.
    if (!integer) {
        Fail(text::kOutOfRange, {field->type_name(), field->full_name()});
    }
    return *integer;
}

double TableEncoder::Number(const Field* field, int value) const {
    // Numeral strings count as numbers. lua_isnumber and lua_tonumber convert on the side and
    // leave the stack value a string.
    if (lua_type(L_, value) != LUA_TNUMBER &&
        !(lua_type(L_, value) == LUA_TSTRING && lua_isnumber(L_, value))) {
        Mismatch(field, "number", value);
    }
    return lua_tonumber(L_, value);
}

bool TableEncoder::Boolean(const Field* field, int value) const {
    switch (lua_type(L_, value)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L_, value) != 0;
        case LUA_TNUMBER:
            // Any nonzero number is true. Strings are refused, even "true".
            return lua_tonumber(L_, value) != 0;
        default:
            Mismatch(field, "boolean", value);
    }
}

std::string TableEncoder::Text(const Field* field, int value) const {
    int type = lua_type(L_, value);
    if (type == LUA_TSTRING) {
        return std::string(StringAt(L_, value));
    }
    if (type == LUA_TNUMBER) {
        char buffer[kNumberTextSize];
        // The result is copied into a string of its own before `buffer` goes out of scope.
        return std::string(NumberText(lua_tonumber(L_, value), buffer));
    }
    Mismatch(field, "string", value);
}

int TableEncoder::EnumNumber(const Field* field, int value) const {
    // A declared name wins. A string that is no name but reads as a number, such as "3", goes on
    // to the integer path; other strings fail.
    if (lua_type(L_, value) == LUA_TSTRING) {
        std::string name(StringAt(L_, value));
        if (const gp::EnumValueDescriptor* known = field->enum_type()->FindValueByName(name)) {
            return known->number();
        }
        if (!lua_isnumber(L_, value)) {
            Fail(text::kUnknownEnumName, {name, field->full_name()});
        }
    } else if (lua_type(L_, value) != LUA_TNUMBER) {
        Mismatch(field, "enum name/number", value);
    }
    return Narrowed(NarrowToInt32(Integer(field, value)), field);
}

}  // namespace

// When this throws, the message is partly filled and the keys and values pushed so far are still
// on the stack.
void EncodeTable(lua_State* L, int table, gp::Message& message) {
    TableEncoder(L).Fill(table, message, 0);
}

}  // namespace engine::pb
