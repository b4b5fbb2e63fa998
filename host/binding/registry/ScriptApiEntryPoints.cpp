/*
 * Puts two host actions behind the reflection lookup, binding a Lua state and initialising the
 * delegate factory. Registration only stores the lambdas; the work runs when a caller invokes the
 * entry, with its arguments packed as std::any.
 */
#include "host/binding/registry/ScriptApiEntryPoints.h"

#include <typeindex>

#include "host/binding/DelegateFactory.h"
#include "host/binding/registry/LuaBinder.h"
#include "host/shell/ReflectionHelp.h"
#include "host/shell/ScriptHostTexts.h"
#include "platform/lua/LuaState.h"

void RegisterScriptApiEntryPoints() {
    namespace texts = scripthost_texts;
    ReflectionHelp::Register(texts::kBinderClass, texts::kBinderMethod,
                             {std::type_index(typeid(engine::LuaState*))},
                             [](const std::any&, const std::vector<std::any>& args) {
                                 // any_cast needs exactly engine::LuaState*; another pointer type
                                 // throws std::bad_any_cast, and an empty list makes at(0) throw.
                                 LuaBinder::Bind(std::any_cast<engine::LuaState*>(args.at(0)));
                                 return std::any();
                             });
    ReflectionHelp::Register(texts::kDelegateClass, texts::kDelegateMethod, {},
                             [](const std::any&, const std::vector<std::any>&) {
                                 DelegateFactory::Init();
                                 return std::any();
                             });
}
