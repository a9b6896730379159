// The alerts shared by error reports, notes and the fatal assertion, run by their generated drivers.
#include "foundation/interaction/alert_dialogs.h"

#include <cstdio>
#include <string>

#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"

namespace {

constexpr short kErrorAlert = 803;
constexpr short kMessageItem = 2;
constexpr short kAuxItem = 4;

std::string gMessage;
std::string gTitle;
bool gHasTitle = false;

}  // namespace

void mSetAlertText(const char* message, const char* title) {
  gMessage = message ? message : "";
  gHasTitle = title != nullptr;
  gTitle = title ? title : "";
}

int mRunAlert(short id, const char* message) {
  if (!oGetDialogHost()) {
    std::fprintf(stderr, "Orvanta %s: %s\n", id == kErrorAlert ? "error" : "note", message);
    return 1;
  }
  mSetAlertText(message);
  if (id == kErrorAlert) {
    mErrorAnswers answers{};
    return static_cast<int>(DomErrorDialog(&answers));
  }
  mInfoAnswers answers{};
  return static_cast<int>(DomInfoDialog(&answers));
}

void mErrorDialogInit() {
  if (gHasTitle) mTheDialog->title = gTitle;
  oSetDText(kMessageItem, gMessage.c_str());
}

void RunAssertionAlert(const char* title, const char* message) {
  mErrorAnswers answers{};
  // Any dialog still open is closed first; errors cannot be raised any more, so none are caught.
  if (mTheDialog) mCloseDialog();
  if (!oGetDialogHost()) return;
  mOpenDialog(kErrorAlert, 1, -1, -1, &answers);
  mTheDialog->title = title;
  // Through the dialog's own setter, so that the host shows the message.
  if (mTheDialog->item(kMessageItem)) oSetDText(kMessageItem, message);
  short item = 0;
  do mRunDialog(&item); while (item != 1);
  mCloseDialog();
}

void mErrorDialogAuxDraw(void* widget, short item, int) {
  if (item != kAuxItem || !oErrorAux || !oAlertShowsErrorAux() || !mTheDialog) return;
  // The widget is the item's port; the zone is the item's own area.
  oErrorAux(static_cast<oGraphPort*>(widget), nullptr);
}
