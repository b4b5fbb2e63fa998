// engine.Preferences: the process-wide preference store for scripts: integers, floats and
// texts by key, kept on disk when saved.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/bindings/engine/EngineWraps.h"
#include "platform/assets/Preferences.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::Preferences;

// The getters and setters are members called on the object from Shared(), while a static table's
// functions have no self. These free functions fetch the store on every call, so scripts never
// hold it.
int32_t GetInt(std::string_view key) {
    return Preferences::Shared().GetInt(key);
}
// Returns defaultValue for a missing key, so a result equal to the default does not prove that the
// key is absent; HasKey does.
int32_t GetIntOr(std::string_view key, int32_t defaultValue) {
    return Preferences::Shared().GetInt(key, defaultValue);
}
float GetFloat(std::string_view key) {
    return Preferences::Shared().GetFloat(key);
}
float GetFloatOr(std::string_view key, float defaultValue) {
    return Preferences::Shared().GetFloat(key, defaultValue);
}
// The text is returned as an owned string, so it does not depend on the store's later changes.
std::string GetString(std::string_view key) {
    return Preferences::Shared().GetString(key);
}
// The default arrives as a view but leaves as an owned string, so the result outlives the
// argument.
std::string GetStringOr(std::string_view key, std::string_view defaultValue) {
    return Preferences::Shared().GetString(key, defaultValue);
}
void SetInt(std::string_view key, int32_t value) {
    Preferences::Shared().SetInt(key, value);
}
// The value is narrowed to 32 bits before it is stored: 16777217 arrives as 16777216. Whole
// numbers of that size keep their exact value through SetInt.
void SetFloat(std::string_view key, float value) {
    Preferences::Shared().SetFloat(key, value);
}
void SetString(std::string_view key, std::string_view value) {
    Preferences::Shared().SetString(key, value);
}
bool HasKey(std::string_view key) {
    return Preferences::Shared().HasKey(key);
}
void DeleteKey(std::string_view key) {
    Preferences::Shared().DeleteKey(key);
}
// Clears the store of the whole process, so host code that uses the same Preferences loses its
// keys too.
void DeleteAll() {
    Preferences::Shared().DeleteAll();
}
// Changes reach the disk when the store is saved, so scripts call this after the writes they need
// to keep.
void Save() {
    Preferences::Shared().Save();
}

}  // namespace

void engine_PreferencesWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    StaticLib(state, "Preferences")
        .Function<Fn<&GetInt>, Fn<&GetIntOr>>("GetInt")
        .Function<Fn<&GetFloat>, Fn<&GetFloatOr>>("GetFloat")
        .Function<Fn<&GetString>, Fn<&GetStringOr>>("GetString")
        .Function<Fn<&SetInt>>("SetInt")
        .Function<Fn<&SetFloat>>("SetFloat")
        .Function<Fn<&SetString>>("SetString")
        .Function<Fn<&HasKey>>("HasKey")
        .Function<Fn<&DeleteKey>>("DeleteKey")
        .Function<Fn<&DeleteAll>>("DeleteAll")
        .Function<Fn<&Save>>("Save")
        .End();
}
