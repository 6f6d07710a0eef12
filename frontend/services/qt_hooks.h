#pragma once
// The window system's side of the core's hooks: message boxes, the busy
// pointer and letting pending window events run.

#include "platform/hooks.h"

namespace karvel {

void InstallQtHooks();

}  // namespace karvel
