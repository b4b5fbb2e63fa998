/*
 * Keeps a process-wide table from class name to callable entries and dispatches calls through it.
 * Registration and removal edit the table under its lock; a call searches under the same lock and
 * takes the first entry that fits. A search that finds nothing ends in an error log line and an
 * empty result, not an exception.
 */
#include "host/shell/scripthost/ReflectionHelp.h"

#include <map>
#include <mutex>

#include "host/shell/scripthost/ScriptHostTexts.h"
#include "platform/core/Log.h"

namespace {

struct Entry {
    std::string method;
    std::vector<std::type_index> parameters;
    ReflectionHelp::Method call;
};

struct Table {
    std::mutex lock;
    std::map<std::string, std::vector<Entry>, std::less<>> classes;
};

// Built on first use, so registering from another file's static initialiser finds a live table.
Table& GetTable() {
    static Table table;
    return table;
}

// Types must be identical, with no conversion: an int argument does not fit a double parameter.
bool Takes(const Entry& entry, const std::vector<std::any>& args) {
    if (entry.parameters.size() != args.size()) {
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (entry.parameters[i] != std::type_index(args[i].type())) {
            return false;
        }
    }
    return true;
}

// "{0}" and "{1}" are the parts of the name split at each comma; a missing part reads empty.
std::string NotFoundText(const std::string& className) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = className.find(',', start)) != std::string::npos;
         start = comma + 1) {
        parts.push_back(className.substr(start, comma - start));
    }
    parts.push_back(className.substr(start));
    std::string text = scripthost_texts::kTypeNotFound;
    // {1} is filled first: after {0}, a class part containing "{1}" would be taken for the
    // placeholder.
    text.replace(text.find("{1}"), 3, parts.size() > 1 ? parts[1] : std::string());
    text.replace(text.find("{0}"), 3, parts[0]);
    return text;
}

}  // namespace

void ReflectionHelp::Register(const std::string& className, const std::string& methodName,
                              std::vector<std::type_index> parameters, Method method) {
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    auto& entries = table.classes[className];
    for (Entry& entry : entries) {
        // Keeps one entry per method and parameter list, so search order cannot change which
        // overload a call finds.
        if (entry.method == methodName && entry.parameters == parameters) {
            entry.call = std::move(method);
            return;
        }
    }
    entries.push_back({methodName, std::move(parameters), std::move(method)});
}

void ReflectionHelp::Unregister(const std::string& className) {
    Table& table = GetTable();
    std::lock_guard guard(table.lock);
    table.classes.erase(className);
}

std::any ReflectionHelp::CallMethod(const std::string& className, const std::string& methodName,
                                    const std::any& obj, const std::vector<std::any>& args) {
    Method method;
    {
        Table& table = GetTable();
        std::lock_guard guard(table.lock);
        if (auto it = table.classes.find(className); it != table.classes.end()) {
            for (const Entry& entry : it->second) {
                if (entry.method == methodName && Takes(entry, args)) {
                    // A copy, because after the lock is released another thread may replace or
                    // erase the entry. The method itself may also register or call through the
                    // table without deadlock.
                    method = entry.call;
                    break;
                }
            }
        }
    }
    if (!method) {
        engine::Log::Error(NotFoundText(className));
        return {};
    }
    return method(obj, args);
}
