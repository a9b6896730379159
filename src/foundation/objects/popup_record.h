// The pop-up record: a menu shown in a zone with its current choice and that choice's value.
//
// Statements keep pop-ups in their raw fields (a declaration's kind and behaviour), and the
// shell draws and chooses them, so the record sits at the bottom where both can use it.
#pragma once

#include <cstdint>

#include "foundation/objects/zone.h"

struct popm {
  oZone zone{};       // in the owner's coordinates
  int32_t value = 0;  // the value of the current choice
  int32_t menu = 0;   // the menu shown
  int32_t code = 0;   // (menu << 8) | item of the current choice; the menu byte may name a submenu
  int32_t font = 0;   // last used to size or draw
};

// A pop-up on a dialog's user item; the open dialog's pop-ups form a list, newest first.
struct mDialogPopup {
  popm p;
  mDialogPopup* next = nullptr;
  long item = 0;
};
