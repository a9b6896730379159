// Drivers of the declare dialogs (814 to 817) and the predefined-name dialogs (818, 819), from one table.
#include "foundation/declare_dialogs.h"

#include <cstring>
#include <string>

#include "foundation/declarations.h"
#include "foundation/dialog_runner.h"
#include "foundation/errors.h"
#include "foundation/predefined.h"

Obj** DialogWidgetObj = nullptr;
void (*gDrawDialogWidgetHook)(short item) = nullptr;
void (*gDrawDialogTextHook)(short item, const char* text) = nullptr;

namespace {

struct StatusOfItem {
  short item;
  long status;
};

// What one driver does: its dialog, default and cancel items, the items that carry values and the
// status each ending item gives. Item 0 means the dialog has no such item.
struct DriverSpec {
  short id;
  short ok, cancel;
  short widgetItem;     // drawn expression (DialogWidgetObj)
  short popupItem;      // kind pop-up, menu 178
  short textItem;       // editable text
  short drawnNameItem;  // the proposed short name, drawn as text
  void (*setUp)();
  StatusOfItem ends[6];
};

constexpr DriverSpec kNormal{814, 1, 2, 3, 4, 0, 0, nullptr, {{1, 2}, {2, 3}}};
constexpr DriverSpec kSpecial{815, -1, 2, 4, 5, 0, 0, InitDeclareSpecial, {{1, 1}, {2, 3}, {3, 2}}};
constexpr DriverSpec kSpecial2{816, -1, 3, 5, 6, 0, 0, InitDeclareSpecial2, {{1, 1}, {2, 5}, {3, 3}, {4, 2}}};
constexpr DriverSpec kSpecial3{817, -1, 4, 6, 7, 0, 0, InitDeclareSpecial3,
                               {{1, 1}, {2, 5}, {3, 6}, {4, 3}, {5, 2}}};
constexpr DriverSpec kConfirmName{818, 1, 2, 0, 0, 0, 5, InitConfirmPredefNameDialog, {{1, 1}, {5, 1}, {2, 0}, {3, 2}}};
constexpr DriverSpec kChooseName{819, 1, 2, 0, 0, 6, 0, InitChoosePredefNameDialog, {{1, 1}, {2, 0}}};

// The answers fields a driver reads and writes.
struct Fields {
  int32_t* popup = nullptr;
  char* text = nullptr;  // 240 bytes
};

const DriverSpec* gRunning = nullptr;

// Repaints a drawn item of the running dialog.
void repaintItem(short item) {
  if (!gRunning) return;
  if (item == gRunning->widgetItem && gDrawDialogWidgetHook) gDrawDialogWidgetHook(item);
  if (item == gRunning->drawnNameItem) ConfirmNameDrawShortName(item);
}

long statusOf(const DriverSpec& spec, short item) {
  for (const StatusOfItem& end : spec.ends)
    if (end.item == item && end.item != 0) return end.status;
  return -1;
}

long runDriver(const DriverSpec& spec, void* answers, Fields fields) {
  mOpenDialog(spec.id, spec.ok, spec.cancel, -1, answers);
  const DriverSpec* outer = gRunning;
  gRunning = &spec;
  const short code = oCatchError([&] {
    if (spec.widgetItem || spec.drawnNameItem) mRegisterUserItem(spec.widgetItem ? spec.widgetItem : spec.drawnNameItem, repaintItem);
    if (spec.popupItem) mTheDialog->item(spec.popupItem)->value = *fields.popup;
    if (spec.textItem) oSetDText(spec.textItem, std::string(fields.text, strnlen(fields.text, 239)).c_str());
    if (spec.setUp) spec.setUp();
    mPrepareDialog();
    while (oDialogStatus < 0) {
      short item = 0;
      mRunDialog(&item);
      const long status = statusOf(spec, item);
      if (status >= 0) oDialogStatus = status;
    }
    if (spec.popupItem) {
      // The pop-up offers the five kinds only; anything else leaves the record's value.
      const long kind = mTheDialog->item(spec.popupItem)->value;
      if (kind >= 1 && kind <= 5) *fields.popup = static_cast<int32_t>(kind);
    }
    if (spec.textItem) {
      const std::string text = oGetDText(spec.textItem);
      std::memcpy(fields.text, text.c_str(), text.size() + 1);
    }
  });
  gRunning = outer;
  mCloseDialog();
  oCheck(code);
  return oDialogStatus;
}

}  // namespace

long DoDeclareNormalDialog(DeclareNormalAnswers* a) { return runDriver(kNormal, a, {&a->popup4, nullptr}); }
long DoDeclareSpecialDialog(DeclareSpecialAnswers* a) { return runDriver(kSpecial, a, {&a->popup5, nullptr}); }
long DoDeclareSpecial2Dialog(DeclareSpecial2Answers* a) { return runDriver(kSpecial2, a, {&a->popup6, nullptr}); }
long DoDeclareSpecial3Dialog(DeclareSpecial3Answers* a) { return runDriver(kSpecial3, a, {&a->popup7, nullptr}); }
long DoConfirmPredefNameDialog(ConfirmPredefNameAnswers* a) { return runDriver(kConfirmName, a, {}); }
long DoChoosePredefNameDialog(ChoosePredefNameAnswers* a) { return runDriver(kChooseName, a, {nullptr, a->text6}); }
