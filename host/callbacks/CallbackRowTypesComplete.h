// The whole declarations of the row types that CallbackRowTypes.h only declares: what the
// adapters, the pushes and the factory need to move them between scripts and host code.
#pragma once

#include "host/callbacks/CallbackRowTypes.h"
#include "host/patch/downloads/DownloadFileInfo.h"
#include "host/patch/groups/Carvosk.h"
#include "host/present/DftCommonSignal.h"
