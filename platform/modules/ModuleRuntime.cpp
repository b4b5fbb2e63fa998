#include "platform/modules/ModuleRuntime.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "platform/crypto/Md5.h"

namespace engine {
namespace {

struct Registry {
    std::vector<std::shared_ptr<CodeModule>> modules;  // load order
    std::vector<void*> handles;                        // kept open: modules are never unloaded
    std::set<std::string> metadata;                    // MD5 of every registered blob
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The anonymous file the loader opens a module from. The loader knows an open module by its
// path, "/proc/self/fd/N", and would hand the first module out again for a later file that got
// the same descriptor number; so the file of a module that opened stays open (Keep), as the
// module stays loaded.
class MemoryFile {
public:
    explicit MemoryFile(std::span<const uint8_t> bytes) {
        fd_ = ::memfd_create("gamehost-module", MFD_CLOEXEC);
        if (fd_ < 0) {
            throw ModuleLoadError(std::string("cannot load module: memfd_create failed: ") +
                                  std::strerror(errno));
        }
        size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                const std::string reason = std::strerror(errno);
                ::close(fd_);
                throw ModuleLoadError("cannot load module: writing its bytes failed: " + reason);
            }
            written += static_cast<size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    void Keep() { fd_ = -1; }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_ = -1;
};

std::string LoaderText() {
    const char* text = ::dlerror();
    return text ? text : "unknown loader error";
}

std::shared_ptr<CodeModule> Record(ModuleRegistrar& registrar, CodeModule::Origin origin) {
    if (registrar.failure()) {
        throw ModuleLoadError("cannot load module: " + *registrar.failure());
    }
    if (registrar.name().empty()) {
        throw ModuleLoadError("cannot load module: its entry registered no module name");
    }
    auto module = std::make_shared<CodeModule>(registrar.name(), registrar.types(), origin);
    registry().modules.push_back(module);
    return module;
}

}  // namespace

std::shared_ptr<CodeModule> ModuleRuntime::LoadFromBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        throw ModuleLoadError("cannot load module: no bytes");
    }
    void* handle = nullptr;
    {
        MemoryFile file(bytes);
        ::dlerror();
        handle = ::dlopen(file.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            throw ModuleLoadError("cannot load module: " + LoaderText());
        }
        file.Keep();
    }
    // From here the module's static constructors have run; it stays mapped whatever follows,
    // since code of it may already be referenced.
    registry().handles.push_back(handle);
    ::dlerror();
    void* symbol = ::dlsym(handle, kModuleEntryName);
    if (!symbol) {
        throw ModuleLoadError(std::string("cannot load module: it has no entry ") +
                              kModuleEntryName + ": " + LoaderText());
    }
    ModuleRegistrar registrar;
    reinterpret_cast<ModuleEntry>(symbol)(&registrar);
    return Record(registrar, CodeModule::Origin::Bytes);
}

std::shared_ptr<CodeModule> ModuleRuntime::RegisterBuiltIn(void (*body)(ModuleRegistrar&)) {
    ModuleRegistrar registrar;
    ModuleRegistrar::RunEntry(registrar, body);
    return Record(registrar, CodeModule::Origin::BuiltIn);
}

std::vector<std::shared_ptr<CodeModule>> ModuleRuntime::LoadedModules() {
    return registry().modules;
}

MetadataResult ModuleRuntime::RegisterMetadata(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return MetadataResult::Empty;
    }
    return registry().metadata.insert(Md5Hex(bytes)).second ? MetadataResult::Registered
                                                            : MetadataResult::AlreadyRegistered;
}

}  // namespace engine
