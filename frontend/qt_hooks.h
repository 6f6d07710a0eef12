#pragma once
// The window system's side of the core's hooks: message boxes, the busy
// pointer and letting pending window events run.

namespace karvel {

void InstallQtHooks();

}  // namespace karvel
