// The font, size and style dialog (809) and its further choices (810), run on the dialog host.
#pragma once

// What the dialogs show and answer. Pop-up values are tri-state values (variation 0 to 5).
struct FSSAnswers {
  char family[36];            // the family chosen in the list
  unsigned char unspecified;  // the box for an unspecified family
  int sizeMode;               // 0 points, 1 steps smaller, 2 steps larger
  char sizeText[256];
  unsigned char bold, variation, underline, inkBox;
  unsigned char outline, shadow, condense, extend;
};

// The legend shown in item 3 of the next dialog 809.
extern const char* FSSLegend;

// 1 OK, 0 cancel, 100 for "More..." (item 19).
long DoFSSDialog(FSSAnswers* answers);
// 1 OK, 0 cancel.
long DoFSSAuxDialog(FSSAnswers* answers);
// Set-up of 809: the whole size text selected, the legend in item 3.
void SetupFSS();
