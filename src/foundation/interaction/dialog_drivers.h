// The dialog drivers: one generated `Do<Name>Dialog` per dialog over one routine that opens, fills,
// runs, reads back and closes it.
//
// Each driver is a row of data compiled from resources/dialogs/drivers.table: its dialog, default
// and cancel items, its answers fields in item order, its set-up steps and what hits do. The
// answers records, the drivers, their repaint procedures and the hook record are declared in the
// generated header included at the end. The hooks are slots filled by the layers that own them;
// a driver whose row names an empty slot raises 13373 before its dialog opens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/objects/zone.h"

struct Obj;
struct mDialogPopup;
struct popm;
class oListBox;

// The expression that the drawn expression items of the next dialog show.
extern Obj** DialogWidgetObj;

// Hook kinds, each with one signature; the table's use of a name fixes its kind.
using oSetupHook = void (*)();
using oActionHook = void (*)(short item, int a, int b);
using oListHook = oListBox* (*)(short item, int k);
using oDrawHook = void (*)(void* widget, short item, int k);
using oEnableHook = bool (*)(int k);
// Tracks the pointer over a drawn candidate: true when released inside and `enable(k)` accepts it.
using oWidgetClickHook = bool (*)(oEnableHook enable, void* widget, int k);

enum class oDriverOp : uint8_t {
  // Answers fields, in ascending item order.
  Text, Password, Check, Radio, Popup, List, Widget,
  // Further set-up, in table order: a set-up hook, an action hook called as (0, a, b), a string shown.
  Setup, Call, String,
  // What a hit on `item` does, in table order.
  End,        // status a
  After,      // action(item, a, b)
  Pick,       // drawn candidate a: status a + 1 when DoWidgetClick accepts it
  Double,     // list: a double click that changed or chose a row ends with status a
  ListCheck,  // list: a click answering 1 turns check a off
  ListRadio,  // list: a click answering 1 turns on radio c of the set a to b
  ListCall,   // list: a click answering 1 calls action(item, a, b)
  KeepOn,     // check: on again after its toggle
  ClearList,  // the selection of list a is cleared
  Negative,   // pop-up: a negative value ends with status a
};

struct oDriverStep {
  oDriverOp op;
  short item;
  short a, b, c;  // per op: last radio item, menu, candidate index, status, hook arguments
  size_t value;   // offset of the field's value in the answers record
  size_t pointer; // offset of the field's record pointer (pop-up, list, widget)
  oSetupHook* setup;
  oActionHook* action;
  oListHook* list;
  oDrawHook* draw;
  oEnableHook* enable;
};

struct oDriverRow {
  short id;
  short ok, cancel;  // -1 none
  const oDriverStep* steps;
  int count;
  void (*repaint)(short item);  // the row's Repaint<Name>Dialog
};

extern const oDriverRow kDriverRows[];
extern const int kDriverRowCount;
const oDriverRow* oFindDriverRow(short id);

// The driver routine: runs the row's dialog over the answers record and returns the status.
long oRunDriver(const oDriverRow& row, void* answers, oPoint* dialogpos);
// Modeless drivers: the row's dialog opened, filled and left up while the caller works (one at a
// time). Poll lets the user act on it without waiting: -1 while nothing ended it (or another dialog
// took its place), else the status it ended with, its answers read back and the dialog closed.
// Close closes it when it is still up.
void oShowDriver(const oDriverRow& row, void* answers, oPoint* dialogpos);
long oPollDriver(const oDriverRow& row);
void oCloseDriver(const oDriverRow& row);
// Draws one user item of the running dialog of that row.
void oRepaintDriverItem(const oDriverRow& row, short item);

#include "foundation/dialog_drivers.gen.h"
