// A loaded code module: its name (the assembly name, such as "Dramsel.RUZE.Runtime") and its
// types in the order it registered them. Modules live as long as the process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/modules/ModuleType.h"

namespace engine {

class CodeModule {
public:
    enum class Origin { Bytes, BuiltIn };

    CodeModule(std::string name, std::vector<ModuleType> types, Origin origin);
    CodeModule(const CodeModule&) = delete;
    CodeModule& operator=(const CodeModule&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<ModuleType>& types() const { return types_; }
    Origin origin() const { return origin_; }
    // The type of that full name; null when the module has none.
    const ModuleType* FindType(std::string_view fullName) const;

private:
    std::string name_;
    std::vector<ModuleType> types_;
    Origin origin_;
};

}  // namespace engine
