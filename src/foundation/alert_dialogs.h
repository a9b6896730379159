// The error and information alerts (dialogs 803 and 804) and the fatal assertion alert.
#pragma once

struct mErrorAnswers {
  void* widget4;  // drawing area of the auxiliary display while the alert runs
};
using mInfoAnswers = mErrorAnswers;

int DomErrorDialog(mErrorAnswers* answers, const char* message);
int DomInfoDialog(mInfoAnswers* answers, const char* message);
// Dialog 803 titled `title` with `message`, run until item 1.
void RunAssertionAlert(const char* title, const char* message);
// Draws the auxiliary display of the running alert into user item 4.
void mErrorDialogAuxDraw(short item);
