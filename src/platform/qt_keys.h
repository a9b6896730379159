// Qt key events as the program's key events: the character in MacRoman and the physical key in
// the program's virtual key numbers (shell/menus/key_codes.h).
#pragma once

#include <QKeyEvent>

#include "shell/loop/events.h"

// The program's virtual key of a Qt key (kVirtualNoKey when it has none).
int mMacVirtualKey(int qtKey, Qt::KeyboardModifiers m);
// A key-down (or auto-key) record for e; false when the key types nothing the program knows.
bool mKeyEventFromQt(const QKeyEvent* e, mEvent* out);
// The key events a key press types in a program window on the program's US keyboard, with its
// Option (Alt) layer and accent keys: none while an accent key waits for the next key, one, or two
// when the accent does not combine with the next key (the accent comes first). Returns the count.
int mTypedKeyEventsFromQt(const QKeyEvent* e, mEvent out[2]);
// Forgets an accent key waiting for the next key.
void mResetAccentKey();
