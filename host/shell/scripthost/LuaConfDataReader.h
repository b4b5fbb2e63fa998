// Config-data slices: reads a byte range of a config file, frames it as a bytecode dump (header
// of the script set, the slice, a fixed footer) and runs it in the script state. One open file per
// config name stays open until Close. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class LuaState;
namespace lua_detail {
struct StateCore;
}
}  // namespace engine

class LuaConfDataReader {
public:
    static constexpr std::array<uint8_t, 5> Header_32 = {0x1B, 0x4C, 0x4A, 0x02, 0x02};
    static constexpr std::array<uint8_t, 5> Header_64 = {0x1B, 0x4C, 0x4A, 0x02, 0x0A};
    static constexpr std::array<uint8_t, 26> Footer = {
        0x18, 0x03, 0x00, 0x03, 0x00, 0x00, 0x01, 0x04, 0x4B, 0xFF, 0x00, 0x00, 0x2C,
        0xFE, 0x00, 0x01, 0x25, 0xFE, 0x01, 0x03, 0x32, 0xFF, 0x01, 0x03, 0x00, 0x00};
    static constexpr size_t kInitialBuffer = 10240;

    // What the reader needs of the script host: its current state and whether the 32-bit set
    // is used. The script host installs it when it wakes; until then the main state of the
    // binding runtime and the pointer width stand for them.
    struct ScriptHostView {
        std::function<engine::LuaState*()> luaState;
        std::function<bool()> useLua32;
    };
    static void SetScriptHost(ScriptHostView view);

    static LuaConfDataReader& Inst();
    static bool HasInstance() { return _inst != nullptr; }

    // The reading path behind the scripts' `LuaHelper.SetConfVal`: a non-empty folder replaces
    // the reader's folder and a live state its state (both stay for later calls), then ReadData.
    static void SetConfVal(const std::string& configName, int32_t startPos, int32_t size,
                           const std::optional<std::string>& configFolderPath,
                           engine::LuaState* luaState);

    // Loads and runs one slice. Throws engine::ArgumentError (negative offset or size),
    // engine::FileNotFoundError (no such file), engine::IoError (slice past the end of the file),
    // engine::NullReferenceError (no state) or engine::LuaException (load or run failure).
    void ReadData(const std::string& configName, int32_t startPos, int32_t size);
    void CheckArraySize(int32_t size);
    void ReadBufferFromHost(const std::string& configName, int32_t startPos, int32_t size);
    std::string GetConfigPath(const std::string& configName) const;
    void SetLuaState(engine::LuaState* state);
    void SetConfDataFolderPath(std::string folder) { confDataCacheFolderPath = std::move(folder); }
    // Closes every open file and drops the instance; a close failure leaves the instance
    // (and the files not closed yet) in place and throws engine::IoError.
    void Close();

    const std::vector<uint8_t>& protoBytes() const { return protoArray; }
    const std::vector<uint8_t>& framedBytes() const { return byteArray; }
    const std::string& folder() const { return confDataCacheFolderPath; }

private:
    LuaConfDataReader();
    engine::LuaState* CurrentState() const;

    static std::unique_ptr<LuaConfDataReader> _inst;

    std::vector<uint8_t> protoArray;
    std::vector<uint8_t> byteArray;
    std::string chunkNameBuilder;
    std::shared_ptr<engine::lua_detail::StateCore> luaState;  // tests as absent once closed
    std::map<std::string, std::unique_ptr<std::ifstream>> readerDict;
    std::string confDataCacheFolderPath;
};
