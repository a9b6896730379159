// Cursor feedback: over a notebook view, the cursor to show, a help number saying what lies under
// the mouse (386 to 445) and the zone in which that answer holds.
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/objects/zone.h"

class Notebook;
class oGraphPort;

constexpr int kDragCursor = 5;
constexpr long kHelpIcon = 411;

// The per-type cursor handlers: each sets the help number (tWhere holds the object's zone).
extern ObjMsgTable<void(Obj**, oPoint*, int*, long*, oZone*)> CursorMsg;

// The descent: true when p lies in obj, with the answer of the innermost object under it.
bool CursorIn(Obj** obj, oPoint* p, int* cursor, long* help, oZone* zone);
// The notebook's answer at p in view (document coordinates); right and bottom bound the zone.
void NotebookCursor(Notebook* nb, oGraphPort* view, oPoint* p, int* cursor, long* help, oZone* zone, int32_t right,
                    int32_t bottom);

void InstallCursorFeedback();
