// Callback kinds of the version manager's queries: the nominal types of their callback rows.
#pragma once

#include "host/callbacks/CallbackTypes.h"

// The server-state query's result (VersionMgr::ERROR, OK, SERVER_MAINTAIN or NO_SERVERS).
using ServerStateCallback = callbacks::System_Action_int;
// A plain GET's result: (OK, the body as text) or (ERROR, the request's error text).
using WebRequestCallback = callbacks::System_Action_int_string;
