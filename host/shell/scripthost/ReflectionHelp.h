// Static methods called by type and method name. In place of run-time reflection the program
// registers its entry points in a table, by qualified class name ("class, module"), method name
// and parameter types; a call picks the method whose parameters take the run-time types of the
// arguments, in order.
//
// Threads: registration and calls may come from any thread (the state-preparation worker calls
// through here); the table is guarded by a lock, which is not held while a method runs.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

class ReflectionHelp {
public:
    // obj: the target (empty for a static method); args: the call's arguments.
    using Method = std::function<std::any(const std::any& obj, const std::vector<std::any>& args)>;

    // Enters (or replaces) the method of a class with the given parameter types.
    static void Register(const std::string& className, const std::string& methodName,
                         std::vector<std::type_index> parameters, Method method);
    // Removes every method of the class.
    static void Unregister(const std::string& className);

    // The method's result, or an empty value when the type or the method is not found (then the
    // engine log gets "cannot find type {0} in {1}" with the parts of className). Exceptions of
    // the method reach the caller.
    static std::any CallMethod(const std::string& className, const std::string& methodName,
                               const std::any& obj, const std::vector<std::any>& args);
};
