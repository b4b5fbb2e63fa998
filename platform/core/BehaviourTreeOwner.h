// The owner of a behaviour graph, reduced to the graph's blackboard: named variables that the
// graph's tasks read. Setting a variable replaces its value and type.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/core/Component.h"

namespace engine {

class Blackboard {
public:
    using Value = std::variant<int32_t, float, bool, std::string>;

    void SetVariableValue(const std::string& name, Value value) {
        variables_[name] = std::move(value);
    }
    // Null when the blackboard has no such variable.
    const Value* GetVariable(const std::string& name) const {
        const auto it = variables_.find(name);
        return it == variables_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Value> variables_;
};

class BehaviourTreeOwner : public Component {
public:
    Blackboard& blackboard() { return blackboard_; }
    const Blackboard& blackboard() const { return blackboard_; }

private:
    Blackboard blackboard_;
};

}  // namespace engine
