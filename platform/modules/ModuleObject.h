// Base of every object a code module creates through its type factories, so that the host can
// hold an instance of a type it does not know and cast it to the interfaces it does know.
#pragma once

namespace engine {

class ModuleObject {
public:
    ModuleObject() = default;
    // Out of line: its one definition in the program gives every module the same type identity.
    virtual ~ModuleObject();
    ModuleObject(const ModuleObject&) = delete;
    ModuleObject& operator=(const ModuleObject&) = delete;
};

}  // namespace engine
