// The one routine every generated dialog driver runs: open, fill, run, read back, close.
#include "foundation/interaction/dialog_drivers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dialog_item_services.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "foundation/list_box_services.h"
#include "foundation/objects/popup_record.h"
#include "foundation/interaction/resource_strings.h"
#include "foundation/service_call.h"

// Dialogs are run from table rows whose steps tie an item to an operation and to a byte offset in
// the caller's answers. A Run takes a row through set-up, hits, read-back and release. oRunDriver
// does all of this in one modal call, while oShowDriver, oPollDriver and oCloseDriver spread it
// over several calls for a single modeless dialog. The phases communicate through oDialogStatus,
// which is negative while the dialog goes on, and through the pointers that set-up stores in the
// answers and release sets back to null.
Obj** DialogWidgetObj = nullptr;
// Entries left null are no error here: the drivers skip the call or, for pop-ups, keep the value
// in the dialog item. The hooks named by a row's steps, by contrast, are required.
oDialogItemServices gDialogItemServices;

namespace {

constexpr size_t kTextField = 240;

template <class T>
T& fieldAt(void* answers, size_t offset) {
  // Nothing checks the type, so the offset in the row must belong to a field of exactly type T.
  return *reinterpret_cast<T*>(static_cast<char*>(answers) + offset);
}

// This relies on the order of the enumerators: every operation up to Widget counts as an item's
// own field, so a new one must be placed on the right side of it.
bool isField(oDriverOp op) { return op <= oDriverOp::Widget; }

// Raises kErrNotAvailable unless every hook the row's steps name has been filled.
void requireHooks(const oDriverRow& row) {
  for (int i = 0; i < row.count; ++i) {
    const oDriverStep& s = row.steps[i];
    // A step holds the address of a hook variable, not the hook itself, so there are two things to
    // test: whether the step names a hook, and whether that hook has been filled by now.
    if (s.setup) oRequireService(*s.setup);
    if (s.action) oRequireService(*s.action);
    if (s.list) oRequireService(*s.list);
    if (s.draw) oRequireService(*s.draw);
    if (s.enable) oRequireService(*s.enable);
    // Pick calls this hook directly instead of through its step, so it needs a check of its own.
    if (s.op == oDriverOp::Pick) oRequireService(gDialogHooks.DoWidgetClick);
  }
}

// An item may have several steps; this finds the one that holds its value and passes over those
// that only react to hits. Null when the item has no such step.
const oDriverStep* fieldOf(const oDriverRow& row, short item) {
  for (int i = 0; i < row.count; ++i)
    if (isField(row.steps[i].op) && row.steps[i].item == item) return &row.steps[i];
  return nullptr;
}

// The text of a 240-byte answers buffer, at most 239 characters even when it lacks its end.
std::string bufferText(const char* buffer) { return std::string(buffer, strnlen(buffer, kTextField - 1)); }

void copyText(char* buffer, long item) {
  std::string text = oGetDText(item);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  // The text may be a password, so the local copy is wiped before its memory is given back.
  oWipe(text);
}

// The running driver: its row, answers and the pop-up records that live while it runs.
class Run {
 public:
  Run(const oDriverRow& row, void* answers) : row_(row), answers_(answers) {
    size_t popups = 0;
    for (int i = 0; i < row.count; ++i) popups += row.steps[i].op == oDriverOp::Popup;
    popups_.resize(popups);  // never resized again: the answers point into it
  }

  void setUp();
  void hit(short item);
  void readBack();
  // Releases what set-up made and the answers' pointers to it (also after an error).
  void release();

 private:
  long popupValue(const oDriverStep& s);
  void* pointer(const oDriverStep& s) { return fieldAt<void*>(answers_, s.pointer); }
  // Null also when the item's field is not a list, which keeps another kind of pointer from being
  // taken for a list box.
  oListBox* listOf(short item) {
    const oDriverStep* f = fieldOf(row_, item);
    return f && f->op == oDriverOp::List ? static_cast<oListBox*>(pointer(*f)) : nullptr;
  }

  const oDriverRow& row_;
  void* answers_;
  std::vector<mDialogPopup> popups_;
};

// Steps run in row order, so a Setup or Call step finds the items of earlier steps already filled
// and may change them.
void Run::setUp() {
  size_t nextPopup = 0;
  for (int i = 0; i < row_.count; ++i) {
    const oDriverStep& s = row_.steps[i];
    switch (s.op) {
      case oDriverOp::Password:
        // Masking comes before the text is set, so a password is not put into an item that is
        // still unmasked.
        oMaskDText(s.item);
        [[fallthrough]];
      case oDriverOp::Text: {
        std::string text = bufferText(&fieldAt<char>(answers_, s.value));
        oSetDText(s.item, text.c_str());
        oWipe(text);
        break;
      }
      case oDriverOp::Check: oSetCheck(s.item, fieldAt<unsigned char>(answers_, s.value)); break;
      case oDriverOp::Radio: oSetRadio(s.item, s.a, fieldAt<int32_t>(answers_, s.value)); break;
      case oDriverOp::Popup: {
        mDialogPopup* p = &popups_[nextPopup++];
        const int32_t value = fieldAt<int32_t>(answers_, s.value);
        // Without InitPopup the value lives in the dialog item. popupValue and readBack make the
        // same test to find it, so the entry must not change while a driver runs.
        if (gDialogItemServices.InitPopup) {
          gDialogItemServices.InitPopup(p, s.item, s.a, value);
        } else {
          mTheDialog->item(s.item)->value = value;
          p->p.value = value;
        }
        // The answers point at the record inside popups_, which is how clicks and repaints find
        // it. The pointer is good only while this Run lives.
        fieldAt<mDialogPopup*>(answers_, s.pointer) = p;
        mRegisterUserItem(s.item, row_.repaint);
        break;
      }
      case oDriverOp::Widget:
        fieldAt<void*>(answers_, s.pointer) =
            gDialogItemServices.InitWidget ? gDialogItemServices.InitWidget(s.item) : nullptr;
        mRegisterUserItem(s.item, row_.repaint);
        break;
      case oDriverOp::List:
        mRegisterUserItem(s.item, row_.repaint);
        fieldAt<oListBox*>(answers_, s.pointer) = (*s.list)(s.item, s.a);
        break;
      case oDriverOp::Setup: (*s.setup)(); break;
      case oDriverOp::Call: (*s.action)(0, s.a, s.b); break;
      case oDriverOp::String: oSetDText(s.item, oGetString(s.a).c_str()); break;
      default: break;
    }
  }
}

long Run::popupValue(const oDriverStep& s) {
  auto* p = static_cast<mDialogPopup*>(pointer(s));
  if (gDialogItemServices.InitPopup) return p ? p->p.value : 0;
  return mTheDialog->item(s.item)->value;
}

void Run::hit(short item) {
  // A radio step stands for a group, so the item hit need not be the step's own. All groups
  // therefore see the hit before the loop below filters by item.
  for (int i = 0; i < row_.count; ++i)
    if (row_.steps[i].op == oDriverOp::Radio) mClickRadio(row_.steps[i].item, row_.steps[i].a, item);
  // Set by the List step and read by Double, ListCheck, ListRadio and ListCall in the same hit, so
  // those steps must come after List in the row.
  long listAnswer = 0;
  for (int i = 0; i < row_.count; ++i) {
    const oDriverStep& s = row_.steps[i];
    if (s.item != item) continue;
    switch (s.op) {
      case oDriverOp::Check: mClickCheck(item); break;
      case oDriverOp::Popup:
        if (gDialogItemServices.ClickPopup && pointer(s))
          gDialogItemServices.ClickPopup(static_cast<mDialogPopup*>(pointer(s)));
        break;
      case oDriverOp::List:
        if (gListBoxServices.Click && pointer(s)) listAnswer = gListBoxServices.Click(static_cast<oListBox*>(pointer(s)));
        break;
      // The remaining steps for the item still run; the driver's loop looks at the status only
      // after the whole hit. If several steps set it, the last one wins.
      case oDriverOp::End: oDialogStatus = s.a; break;
      case oDriverOp::After: (*s.action)(item, s.a, s.b); break;
      case oDriverOp::Pick: {
        const oDriverStep* f = fieldOf(row_, item);
        // The status is one more than the step's number: a step with 0 ends the dialog with 1, one
        // with 2 ends it with 3.
        if (gDialogHooks.DoWidgetClick(*s.enable, f ? pointer(*f) : nullptr, s.a)) oDialogStatus = s.a + 1;
        break;
      }
      case oDriverOp::Double:
        if (listAnswer && gListBoxServices.WasDoubleClick && gListBoxServices.WasDoubleClick()) oDialogStatus = s.a;
        break;
      case oDriverOp::ListCheck:
        if (listAnswer) oSetCheck(s.a, 0);
        break;
      case oDriverOp::ListRadio:
        if (listAnswer) oSetRadio(s.a, s.b, s.c);
        break;
      case oDriverOp::ListCall:
        if (listAnswer) (*s.action)(item, s.a, s.b);
        break;
      // Whatever an earlier Check step made of the click, the item ends up on.
      case oDriverOp::KeepOn: oSetCheck(item, 1); break;
      case oDriverOp::ClearList:
        // -1 stands for no selection, the same value that readBack stores when there is no list
        // box.
        if (oListBox* box = listOf(s.a); box && gListBoxServices.SetValue) gListBoxServices.SetValue(box, -1);
        break;
      case oDriverOp::Negative:
        // The field found must be a pop-up step, since popupValue takes its pointer for a pop-up
        // record without checking.
        if (const oDriverStep* f = fieldOf(row_, item); f && popupValue(*f) < 0) oDialogStatus = s.a;
        break;
      default: break;
    }
  }
}

// Values are taken from the items and list boxes themselves, so this must run before release and
// while the dialog is still open.
void Run::readBack() {
  for (int i = 0; i < row_.count; ++i) {
    const oDriverStep& s = row_.steps[i];
    switch (s.op) {
      case oDriverOp::List: {
        auto* box = static_cast<oListBox*>(pointer(s));
        fieldAt<int32_t>(answers_, s.value) =
            static_cast<int32_t>(box && gListBoxServices.GetValue ? gListBoxServices.GetValue(box) : -1);
        break;
      }
      case oDriverOp::Radio: fieldAt<int32_t>(answers_, s.value) = static_cast<int32_t>(oGetRadio(s.item, s.a)); break;
      case oDriverOp::Check: fieldAt<unsigned char>(answers_, s.value) = oGetCheck(s.item); break;
      case oDriverOp::Text: copyText(&fieldAt<char>(answers_, s.value), s.item); break;
      case oDriverOp::Password:
        // A password reaches the caller only when the dialog is confirmed; else nothing of it stays.
        if (oDialogStatus == 1) copyText(&fieldAt<char>(answers_, s.value), s.item);
        else oWipe(&fieldAt<char>(answers_, s.value), kTextField);
        break;
      case oDriverOp::Popup: {
        auto* p = static_cast<mDialogPopup*>(pointer(s));
        int32_t value = 0;
        // With the pop-up service present, a PopupValue that answers false leaves the caller's
        // value as it was before the dialog.
        if (!gDialogItemServices.InitPopup) fieldAt<int32_t>(answers_, s.value) = static_cast<int32_t>(popupValue(s));
        else if (p && gDialogItemServices.PopupValue && gDialogItemServices.PopupValue(&p->p, &value))
          fieldAt<int32_t>(answers_, s.value) = value;
        break;
      }
      default: break;
    }
  }
}

void Run::release() {
  for (int i = 0; i < row_.count; ++i) {
    const oDriverStep& s = row_.steps[i];
    if (s.op != oDriverOp::Widget && s.op != oDriverOp::List && s.op != oDriverOp::Popup) continue;
    // A reference into the answers, so setting p to null clears the caller's field, and a second
    // release finds nothing to free. After a failed set-up the steps it did not reach are visited
    // too, so the caller must pass these fields in as null.
    void*& p = fieldAt<void*>(answers_, s.pointer);
    if (p && s.op == oDriverOp::Widget && gDialogItemServices.DisposeWidget) gDialogItemServices.DisposeWidget(p);
    if (p && s.op == oDriverOp::List && gListBoxServices.Dispose) gListBoxServices.Dispose(static_cast<oListBox*>(p));
    p = nullptr;
  }
}

}  // namespace

const oDriverRow* oFindDriverRow(short id) {
  for (int i = 0; i < kDriverRowCount; ++i)
    if (kDriverRows[i].id == id) return &kDriverRows[i];
  return nullptr;
}

long oRunDriver(const oDriverRow& row, void* answers, oPoint* dialogpos) {
  // Checked before the dialog opens, so a missing hook raises its error with nothing on screen to
  // clean up.
  requireHooks(row);
  mOpenDialog(row.id, row.ok, row.cancel, -1, answers, dialogpos);
  Run run(row, answers);
  // Errors are held back as a code, so that release and closing happen in any case; oCheck raises
  // the error only after both.
  short code = oCatchError([&] {
    run.setUp();
    mPrepareDialog();
    while (oDialogStatus < 0) {
      short item = 0;
      mRunDialog(&item, dialogpos);
      run.hit(item);
    }
  });
  // Widgets and list boxes go in both cases; the answers are read back only after a run without error.
  if (!code) code = oCatchError([&] { run.readBack(); });
  run.release();
  mCloseDialog();
  oCheck(code);
  return oDialogStatus;
}

namespace {

// The one modeless driver that is up: its run and the dialog it opened.
struct Modeless {
  const oDriverRow* row = nullptr;
  std::unique_ptr<Run> run;
  oOpenDialog* dialog = nullptr;
  // Still the dialog on screen (another dialog closes it when it opens).
  bool up() const { return dialog && mTheDialog == dialog && mTheDialog->id() == row->id; }
  void end(bool close) {
    if (run) run->release();
    // up reads dialog and row, so both are cleared only after this test.
    if (close && up()) mCloseDialog();
    run.reset();
    dialog = nullptr;
    row = nullptr;
  }
} gModeless;

}  // namespace

void oShowDriver(const oDriverRow& row, void* answers, oPoint* dialogpos) {
  // There is room for one modeless run, so an earlier one is closed first, without reading back
  // its answers.
  if (gModeless.row) gModeless.end(true);
  requireHooks(row);
  mOpenDialog(row.id, row.ok, row.cancel, -1, answers, dialogpos);
  // Row, run and dialog are recorded before set-up, so that end can release a half-finished one.
  // The run keeps the answers pointer, so row and answers must outlive this call until the dialog
  // has ended.
  gModeless.row = &row;
  gModeless.run = std::make_unique<Run>(row, answers);
  gModeless.dialog = mTheDialog;
  const short code = oCatchError([&] {
    gModeless.run->setUp();
    mPrepareDialog();
  });
  if (code) gModeless.end(true);
  oCheck(code);
}

// Answers -1 while the dialog goes on, and also when it is not up. A final status is given once,
// since the run ends with it.
long oPollDriver(const oDriverRow& row) {
  // Rows are told apart by address, so the caller must pass the same row object as to oShowDriver;
  // an equal copy does not match.
  if (gModeless.row != &row) return -1;
  if (!gModeless.up()) {
    // Another dialog has replaced this one, so its items are gone: the run is released without
    // read-back or closing.
    gModeless.end(false);
    return -1;
  }
  oDialogHost* host = oGetDialogHost();
  if (!host) return -1;
  // The status is shared by all dialogs, so a value left by another one must not end this one.
  oDialogStatus = -1;
  short code = oCatchError([&] {
    // Handles the waiting hits until none is left, which 0 reports. up is asked again each time,
    // because the action of a hit may open another dialog and so close this one.
    for (short item; oDialogStatus < 0 && gModeless.up() && (item = host->pendingItemHit(*mTheDialog)) != 0;)
      gModeless.run->hit(item);
  });
  // Taken before read-back and closing, which run other code, so the caller gets the status that
  // ended the dialog.
  const long status = oDialogStatus;
  // With an error the run goes on to be ended below, even though no status was set.
  if (!code && status < 0) return -1;
  if (!code && gModeless.up()) code = oCatchError([&] { gModeless.run->readBack(); });
  gModeless.end(true);
  oCheck(code);
  return status;
}

void oCloseDriver(const oDriverRow& row) {
  // Closing this way skips the read-back, so values changed in the dialog do not reach the
  // answers.
  if (gModeless.row == &row) gModeless.end(true);
}

void oRepaintDriverItem(const oDriverRow& row, short item) {
  // A repaint callback is given no Run, so the answers come from the running dialog's global; that
  // serves modal and modeless drivers alike.
  void* answers = mTheAnswerStruct;
  if (!answers) return;
  const oDriverStep* s = fieldOf(row, item);
  if (!s || (s->op != oDriverOp::Popup && s->op != oDriverOp::List && s->op != oDriverOp::Widget)) return;
  void* p = fieldAt<void*>(answers, s->pointer);
  if (s->op == oDriverOp::Popup) {
    if (p && gDialogItemServices.DrawPopup) gDialogItemServices.DrawPopup(static_cast<mDialogPopup*>(p));
  } else if (s->op == oDriverOp::List) {
    if (p && gListBoxServices.Repaint) gListBoxServices.Repaint(static_cast<oListBox*>(p));
  } else if (s->op == oDriverOp::Widget) {
    // A step's own draw hook goes before the general one. The pointer handed on may be null when
    // no widget was made.
    oDrawHook draw = s->draw ? *s->draw : gDialogHooks.DrawDialogWidgetObj;
    if (draw) draw(p, item, s->a);
  }
}
