#pragma once
// The window system's side of the core's hooks: message boxes, the busy
// pointer and letting pending window events run.

#include <QMessageBox>

#include "platform/hooks.h"

namespace karvel {

void InstallQtHooks();

// The message box icon of a core message's icon.
QMessageBox::Icon BoxIcon(MessageIcon icon);

}  // namespace karvel
