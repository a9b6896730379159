// Drivers of the two alerts, shared by error reports, notes and the fatal assertion.
#include "foundation/alert_dialogs.h"

#include <cstdio>

#include "foundation/dialog_runner.h"
#include "foundation/errors.h"

namespace {

constexpr short kErrorAlert = 803;
constexpr short kInfoAlert = 804;
constexpr short kMessageItem = 2;
constexpr short kAuxItem = 4;

// Runs an alert until item 1; with no dialog host the message goes to stderr.
int runAlert(short id, const char* title, const char* message, mErrorAnswers* answers) {
  if (!oGetDialogHost()) {
    std::fprintf(stderr, "Orvanta %s: %s\n", id == kErrorAlert ? "error" : "note", message);
    return 1;
  }
  mOpenDialog(id, 1, -1, -1, answers);
  if (title) mTheDialog->title = title;
  short code = oCatchError([&] {
    oSetDText(kMessageItem, message);
    mRegisterUserItem(kAuxItem, mErrorDialogAuxDraw);
    mPrepareDialog();
    while (oDialogStatus < 0) {
      short item = 0;
      mRunDialog(&item);
      if (item == 1) oDialogStatus = 1;
    }
  });
  mCloseDialog();
  oCheck(code);
  return static_cast<int>(oDialogStatus);
}

}  // namespace

int DomErrorDialog(mErrorAnswers* answers, const char* message) {
  return runAlert(kErrorAlert, nullptr, message, answers);
}

int DomInfoDialog(mInfoAnswers* answers, const char* message) {
  return runAlert(kInfoAlert, nullptr, message, answers);
}

void RunAssertionAlert(const char* title, const char* message) {
  mErrorAnswers answers{};
  // Any dialog still open is closed first; errors cannot be raised any more, so none are caught.
  if (mTheDialog) mCloseDialog();
  if (!oGetDialogHost()) return;
  mOpenDialog(kErrorAlert, 1, -1, -1, &answers);
  mTheDialog->title = title;
  oDialogItemState* text = mTheDialog->item(kMessageItem);
  if (text) text->text = message;
  short item = 0;
  do mRunDialog(&item); while (item != 1);
  mCloseDialog();
}

void mErrorDialogAuxDraw(short item) {
  if (item != kAuxItem || !oErrorAux || !mTheDialog) return;
  auto* answers = static_cast<mErrorAnswers*>(mTheDialog->answers);
  // The widget is the item's port; the zone is the item's own area.
  oErrorAux(static_cast<oGraphPort*>(answers ? answers->widget4 : nullptr), nullptr);
}
