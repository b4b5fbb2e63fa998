/*
 * Ties two class-and-method name pairs to small lambdas, so that a caller holding only the names
 * can run the binding pass and start the delegate factory.
 */
#include "host/registry/ScriptApiEntryPoints.h"

#include <typeindex>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/shell/scripthost/ReflectionHelp.h"
#include "host/shell/scripthost/ScriptHostTexts.h"
#include "platform/lua/LuaState.h"

void RegisterScriptApiEntryPoints() {
    namespace texts = scripthost_texts;
    ReflectionHelp::Register(texts::kBinderClass, texts::kBinderMethod,
                             {std::type_index(typeid(engine::LuaState*))},
                             [](const std::any&, const std::vector<std::any>& args) {
                                 // The any must hold exactly engine::LuaState*; another type
                                 // throws bad_any_cast, and an empty list makes at(0) throw. A
                                 // null pointer of that type gets through and fails inside Bind.
                                 LuaBinder::Bind(std::any_cast<engine::LuaState*>(args.at(0)));
                                 // An empty any stands for a void result.
                                 return std::any();
                             });
    ReflectionHelp::Register(texts::kDelegateClass, texts::kDelegateMethod, {},
                             [](const std::any&, const std::vector<std::any>&) {
                                 DelegateFactory::Init();
                                 return std::any();
                             });
}
