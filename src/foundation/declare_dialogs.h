// Drivers of the dialogs that declare a new name (814 to 817) and name a predefined function (818, 819).
//
// Each driver opens its dialog, fills the items from its answers record, runs the dialog until an
// item ends it, reads the items back into the record (also on cancel), closes it and returns the
// status. An error raised while the dialog runs skips the read-back and is raised again after the
// dialog has closed. The kind pop-up (menu 178, values 1 to 5) keeps its value in the item's
// state; drawn items go through hooks that the display installs.
#pragma once

#include <cstdint>

struct Obj;

// The expression that the drawn expression item of the next dialog shows.
extern Obj** DialogWidgetObj;
// Draws DialogWidgetObj centred in a user item of the running dialog (display layer).
extern void (*gDrawDialogWidgetHook)(short item);
// Draws plain text centred in a user item of the running dialog (display layer).
extern void (*gDrawDialogTextHook)(short item, const char* text);

struct DeclareNormalAnswers {
  void* widget3;
  int32_t popup4;  // declaration kind, 1 to 5
  void* popup4Record;
};
struct DeclareSpecialAnswers {
  void* widget4;
  int32_t popup5;
  void* popup5Record;
};
struct DeclareSpecial2Answers {
  void* widget5;
  int32_t popup6;
  void* popup6Record;
};
struct DeclareSpecial3Answers {
  void* widget6;
  int32_t popup7;
  void* popup7Record;
};
struct ConfirmPredefNameAnswers {
  void* widget5;
};
struct ChoosePredefNameAnswers {
  char text6[240];
};

// 2 declare (kind written back), 3 cancel.
long DoDeclareNormalDialog(DeclareNormalAnswers* answers);
// 1 bind to the candidate, 2 declare, 3 cancel.
long DoDeclareSpecialDialog(DeclareSpecialAnswers* answers);
// 1 or 5 bind to the first or second candidate, 2 declare, 3 cancel.
long DoDeclareSpecial2Dialog(DeclareSpecial2Answers* answers);
// 1, 5 or 6 bind to the first, second or third candidate, 2 declare, 3 cancel.
long DoDeclareSpecial3Dialog(DeclareSpecial3Answers* answers);
// 1 accept the proposed short name, 2 choose another, 0 cancel.
long DoConfirmPredefNameDialog(ConfirmPredefNameAnswers* answers);
// 1 accept the name typed in item 6, 0 cancel.
long DoChoosePredefNameDialog(ChoosePredefNameAnswers* answers);
