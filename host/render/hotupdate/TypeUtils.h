// The type lookup the pipeline's hot-update module uses for its own types: they live in its
// module "Dramsel.RUZE.Runtime", which the host does not name otherwise.
#pragma once

#include <string>

namespace engine {
class ModuleType;
}

namespace KVRS::Rendering {

class TypeUtils {
public:
    TypeUtils() = default;

    // The type of that full name in the first loaded module named "Dramsel.RUZE.Runtime"; none
    // (and the error log "cannot find type <name> in Dramsel.RUZE.Runtime.dll") when no such
    // module is loaded or it has no such type. Module types live as long as the process.
    static const engine::ModuleType* Get(const std::string& typeFullName);
};

}  // namespace KVRS::Rendering
