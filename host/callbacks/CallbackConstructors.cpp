// The list the registry pass publishes the callback constructors from; the constructors
// themselves are defined per part of the callback type list (DelegateFactoryParts.h).
#include "host/callbacks/CallbackConstructors.h"

const std::array<CallbackRowInfo, callbacks::kRowCount> kCallbackRows = {{
#define GAMEHOST_CALLBACK_INFO(row, owner, table, name, Flat, R, ...) \
    {row, callbacks::Owner::owner, table, name, #Flat, &CallbackConstructors::Flat},
    GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_INFO)
#undef GAMEHOST_CALLBACK_INFO
}};
