// Driver of dialog 820, the question whether a large result is wanted.
#include "engine/manipulate.h"
#include "foundation/declare_dialogs.h"
#include "foundation/dialog_runner.h"

namespace {

// Asks the question modally: DoBigExpandDialog sets up the items, then loops until item 1, 2 or 3
// makes oDialogStatus 1, 0 or 2, which becomes the answer.
void RepaintWidget(short item) {
  if (gDrawDialogWidgetHook) gDrawDialogWidgetHook(item);
}

void InitBigExpandDialog() { oEnableDItem(3, NumOption); }

}  // namespace

int DoBigExpandDialog(bool* remember) {
  mOpenDialog(820, 1, 2, -1, nullptr);
  int answer = 0;
  // Errors are caught here so that the dialog is closed before oCheck gets the code; *remember is
  // written only once the loop has ended normally.
  const short code = oCatchError([&] {
    mRegisterUserItem(4, RepaintWidget);
    oSetCheck(6, 0);
    InitBigExpandDialog();
    mPrepareDialog();
    while (oDialogStatus < 0) {
      short item = 0;
      mRunDialog(&item);
      switch (item) {
        case 1: oDialogStatus = 1; break;
        case 2: oDialogStatus = 0; break;
        case 3:
          if (NumOption) oDialogStatus = 2;
          break;
        case 6: mClickCheck(6); break;
        default: break;
      }
    }
    answer = static_cast<int>(oDialogStatus);
    *remember = oGetCheck(6) != 0;
  });
  mCloseDialog();
  oCheck(code);
  return answer;
}
