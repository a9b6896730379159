// The preference dialogs of a notebook: each fills its answers from the preferences, runs its
// dialog, checks and clamps what comes back and applies it; and the hooks that keep the fields of
// the font, comment and numeric-integration dialogs consistent while they run.
#pragma once

#include <string>

class oListBox;

// The sizes the font dialog proposes when the main (item 7), small (9) or tiny (11) size was typed:
// sizes[0..2] are main, small, tiny. The dialog's hook leaves values 1 to 5 alone (the user is
// still typing) and shows only the proposals for fields the user has not typed in.
void ProposeFontSizes(int item, long sizes[3]);
// Notes, as the fonts dialog opens, which saved sizes the user chose: a Small or Tiny the
// progression from the sizes above would not give stays when a larger size is typed.
void NoteChosenFontSizes(long main, long small, long tiny);
// The font sizes accepted: main 6 to 127, small 6 to main, tiny 6 to small.
constexpr short kErrMainFontSize = 13330, kErrSmallFontSize = 13334, kErrTinyFontSize = 13346;
// The message refusing the first size out of its range; 0 when all three are accepted.
short FontSizeRefusal(const long sizes[3]);
// The comment width typed in one ruler unit, in another (0 inches, 1 cm, 2 points, 3 picas):
// clamped to 20..2000 points and rounded to a step of about a thousandth of the value.
double ConvertRulerWidth(double width, int fromUnit, int toUnit);
// Points per ruler unit.
float RulerFactor(int unit);
// x rounded to one significant digit.
double RoundOff(double x);
// True for a tolerance the numeric integration accepts (1e-13 to 0.5).
bool GoodTolerance(double x);

void DoNewGraphPrefs();
void DoGraphSavingPrefs();
void DoGraphDialog();
void DoCommentsDialog();
void DoEnterKeyPrefs();
void DoNotebookFontPrefs();
void DoArbConDlg();
void DoNumIntPrefs();
void DoPrintPrefsDialog();

// Registers the commands and fills the dialog hooks.
void InstallPrefDialogs();
// The preference dialogs' hooks: the expression font's size steps, its family list, the ruler's
// unit, the numeric integration's epsilon kind, the print preferences' set-up (nothing to do),
// and the arbitrary constants' lists of real or complex, integer and variable names.
void AdjustExprFontSizeProgression(short item, int, int);
oListBox* InitExprFontListBox(short item, int);
void RulerUnitChange(short, int unit, int);
void NIEpsilonType(short, int which, int);
void PrepNPrintPrefs();
oListBox* InitRealCmplxList(short item, int);
oListBox* InitIntegerList(short item, int);
oListBox* InitVariableList(short item, int);
