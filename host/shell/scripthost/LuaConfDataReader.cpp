/*
 * Frames a byte range of a config file as a bytecode dump and has the script state run it.
 * SetConfVal updates the folder and state of the one shared instance; ReadData then fills
 * protoArray from a cached stream, builds the frame in byteArray and hands it over under a chunk
 * name. Streams, buffers, folder and state persist between calls. Close ends that, and the next
 * Inst call starts afresh with the default folder.
 */
#include "host/shell/scripthost/LuaConfDataReader.h"

#include <algorithm>
#include <filesystem>

#include "host/shell/scripthost/LuaStateHost.h"
#include "host/shell/scripthost/ScriptBundleTexts.h"
#include "platform/core/Errors.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace texts = scriptbundle_texts;

std::unique_ptr<LuaConfDataReader> LuaConfDataReader::_inst;

namespace {

// Built on first use, so installing a view does not depend on the order of static initialisers.
// Both functions start out empty, which ReadData tests before calling them.
LuaConfDataReader::ScriptHostView& HostView() {
    static LuaConfDataReader::ScriptHostView view;
    return view;
}

}  // namespace

void LuaConfDataReader::SetScriptHost(ScriptHostView view) {
    HostView() = std::move(view);
}

LuaConfDataReader& LuaConfDataReader::Inst() {
    if (!_inst) {
        _inst.reset(new LuaConfDataReader());
    }
    return *_inst;
}

LuaConfDataReader::LuaConfDataReader()
    : protoArray(kInitialBuffer),
      byteArray(kInitialBuffer),
      confDataCacheFolderPath(
          (std::filesystem::path(engine::DeviceProfile::current().persistentDataPath) /
           "AssetBundles/sharecfgdata/")
              .string()) {}

void LuaConfDataReader::SetConfVal(const std::string& configName, int32_t startPos, int32_t size,
                                   const std::optional<std::string>& configFolderPath,
                                   engine::LuaState* luaState) {
    auto& reader = Inst();
    if (configFolderPath && !configFolderPath->empty()) {
        reader.SetConfDataFolderPath(*configFolderPath);
    }
    // A null or disposed state is ignored rather than stored, so the reader keeps the one it had.
    if (luaState != nullptr && !luaState->disposed()) {
        reader.SetLuaState(luaState);
    }
    reader.ReadData(configName, startPos, size);
}

void LuaConfDataReader::ReadData(const std::string& configName, int32_t startPos, int32_t size) {
    if (startPos < 0 || size < 0) {
        throw engine::ArgumentError(texts::kNegativeSlice + std::to_string(startPos) + ", " +
                                    std::to_string(size));
    }
    CheckArraySize(size);
    ReadBufferFromHost(configName, startPos, size);
    const bool use32 = HostView().useLua32 ? HostView().useLua32() : sizeof(void*) == 4;
    const auto& header = use32 ? Header_32 : Header_64;
    std::copy(header.begin(), header.end(), byteArray.begin());
    // protoArray holds exactly size bytes after the read, so its length places the footer: for a
    // slice of 100 bytes the header takes 0 to 4, the slice 5 to 104 and the footer 105 to 130.
    std::copy(protoArray.begin(), protoArray.end(), byteArray.begin() + header.size());
    std::copy(Footer.begin(), Footer.end(),
              byteArray.begin() + static_cast<std::ptrdiff_t>(header.size() + protoArray.size()));

    engine::LuaState* state = CurrentState();
    if (state == nullptr) {
        // The fallback is stored, so later calls use it without asking the host again until it is
        // closed.
        state = HostView().luaState ? HostView().luaState() : engine::LuaState::Main();
        SetLuaState(state);
    }
    if (state == nullptr || state->disposed()) {
        throw engine::NullReferenceError();
    }
    chunkNameBuilder.clear();
    chunkNameBuilder.append(configName)
        .append("_")
        .append(std::to_string(startPos))
        .append("_")
        .append(std::to_string(size));
    try {
        // The length is passed explicitly, 131 for a slice of 100 bytes, because byteArray is
        // usually longer than the frame.
        LuaStateHost::LuaLoadConfigData(*state, byteArray.data(),
                                        static_cast<size_t>(size) + header.size() + Footer.size(),
                                        chunkNameBuilder);
    } catch (const engine::LuaException& error) {
        // The chunk name gives the slice; the reader of the message also needs the copy it
        // came from (the cached one in the data folder).
        throw engine::LuaException(std::string(error.what()) + texts::kSliceReadFrom +
                                       GetConfigPath(configName) + ")",
                                   error.traceback());
    }
}

void LuaConfDataReader::CheckArraySize(int32_t size) {
    // Header_64 stands for both headers, as they are equally long. A size of 10209 needs 10240
    // bytes and fits the initial buffer; 10210 needs 10241 and reallocates.
    const size_t needed = static_cast<size_t>(std::max(size, 0)) + Header_64.size() + Footer.size();
    if (byteArray.size() < needed) {
        protoArray.assign(static_cast<size_t>(size), 0);
        byteArray.assign(needed, 0);
    }
}

void LuaConfDataReader::ReadBufferFromHost(const std::string& configName, int32_t startPos,
                                           int32_t size) {
    if (startPos < 0 || size < 0) {
        throw engine::ArgumentError(texts::kNegativeSlice + std::to_string(startPos) + ", " +
                                    std::to_string(size));
    }
    auto it = readerDict.find(configName);
    if (it == readerDict.end()) {
        const std::string path = GetConfigPath(configName);
        auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
        std::error_code ignored;
        // On some platforms a directory can be opened as a stream, so it is refused separately. A
        // failed open is not cached, and the next call tries again.
        if (!file->is_open() || std::filesystem::is_directory(path, ignored)) {
            throw engine::FileNotFoundError(texts::kConfigOpenFailed + path);
        }
        it = readerDict.emplace(configName, std::move(file)).first;
    }
    std::ifstream& file = *it->second;
    // seekg does nothing while failbit is set, so flags left on the cached stream must go first.
    file.clear();
    file.seekg(startPos);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    const auto got = file.gcount();
    file.clear();
    // A short slice would hand the loader stale buffer bytes behind the footer.
    if (got != size) {
        throw engine::IoError(texts::kSlicePastEnd + GetConfigPath(configName) + " (offset " +
                              std::to_string(startPos) + ", size " + std::to_string(size) +
                              ", read " + std::to_string(got) + ")");
    }
    // Replaced only after a complete read; ReadData relies on the vector's length being the slice
    // size.
    protoArray = std::move(bytes);
}

std::string LuaConfDataReader::GetConfigPath(const std::string& configName) const {
    return (std::filesystem::path(confDataCacheFolderPath) / configName).string();
}

void LuaConfDataReader::SetLuaState(engine::LuaState* state) {
    // Holding the shared core instead of the LuaState pointer lets CurrentState see that the state
    // was closed without touching a LuaState that may be gone.
    luaState = state ? state->core() : nullptr;
}

engine::LuaState* LuaConfDataReader::CurrentState() const {
    if (!luaState || luaState->L == nullptr) {
        return nullptr;
    }
    return luaState->owner;
}

void LuaConfDataReader::Close() {
    luaState.reset();
    for (auto& [name, file] : readerDict) {
        // Files closed by an earlier, failed Close are skipped, so a second call carries on with
        // the rest.
        if (file && file->is_open()) {
            file->close();
            if (file->fail()) {
                throw engine::IoError(texts::kConfigCloseFailed + name);
            }
        }
    }
    readerDict.clear();
    confDataCacheFolderPath.clear();
    _inst.reset();  // destroys this object: nothing may follow
}
