// Rows 1 to 40 of the callback type list: factory operations, checks, pushes, registration and
// conversions by run-time type.
#include "host/callbacks/DelegateFactoryParts.h"

GAMEHOST_DELEGATE_FACTORY_PART(GAMEHOST_CALLBACK_ROWS_A, A)
