// Qt key events as the program's key events: the character in MacRoman and the physical key in
// the program's virtual key numbers (shell/key_codes.h).
#pragma once

#include <QKeyEvent>

#include "shell/events.h"

// The program's virtual key of a Qt key (kVirtualNoKey when it has none).
int mMacVirtualKey(int qtKey, Qt::KeyboardModifiers m);
// A key-down (or auto-key) record for e; false when the key types nothing the program knows.
bool mKeyEventFromQt(const QKeyEvent* e, mEvent* out);
