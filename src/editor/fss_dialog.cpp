// The drivers of the font, size and style dialogs over the dialog runner.
#include "editor/fss_dialog.h"

#include <cstring>
#include <string>

#include "foundation/dialog_runner.h"
#include "foundation/errors.h"

const char* FSSLegend = "";

namespace {

enum : short { kOK = 1, kCancel = 2, kLegend = 3, kFamilies = 5, kUnspecified = 6, kPoints = 7,
               kLarger = 9, kSize = 10, kBold = 14, kVariation = 16, kUnderline = 18, kMore = 19,
               kInkBox = 21 };

void copyText(char* dst, size_t capacity, const std::string& text) {
  const size_t n = std::min(capacity - 1, text.size());
  std::memcpy(dst, text.data(), n);
  dst[n] = 0;
}

// A pop-up's value as a style value (the pop-ups offer 0 to `limit`).
unsigned char popup(short item, long limit) {
  const long v = mTheDialog->item(item)->value;
  return static_cast<unsigned char>(v < 0 || v > limit ? 0 : v);
}

// Runs the open dialog until an item gives a status; `hit` handles the other items.
template <class Hit>
void runUntilDone(Hit hit) {
  mPrepareDialog();
  while (oDialogStatus < 0) {
    short item = 0;
    mRunDialog(&item);
    hit(item);
  }
}

}  // namespace

void SetupFSS() {
  oSelectDText(kSize, 0, 32000);
  oSetDText(kLegend, FSSLegend);
}

long DoFSSDialog(FSSAnswers* a) {
  mOpenDialog(809, kOK, kCancel, -1, a);
  const short code = oCatchError([&] {
    mTheDialog->item(kFamilies)->text = a->family;
    oSetCheck(kUnspecified, a->unspecified);
    oSetRadio(kPoints, kLarger, a->sizeMode);
    oSetDText(kSize, a->sizeText);
    mTheDialog->item(kBold)->value = a->bold;
    mTheDialog->item(kVariation)->value = a->variation;
    mTheDialog->item(kUnderline)->value = a->underline;
    mTheDialog->item(kInkBox)->value = a->inkBox;
    SetupFSS();
    runUntilDone([](short item) {
      switch (item) {
        case kOK: oDialogStatus = 1; break;
        case kCancel: oDialogStatus = 0; break;
        case kMore: oDialogStatus = 100; break;
        case kFamilies: oSetCheck(kUnspecified, 0); break;
        case kUnspecified:
          oSetCheck(kUnspecified, 1);
          mTheDialog->item(kFamilies)->text.clear();
          break;
        default:
          if (item >= kPoints && item <= kLarger) mClickRadio(kPoints, kLarger, item);
          break;
      }
    });
    copyText(a->family, sizeof a->family, mTheDialog->item(kFamilies)->text);
    a->unspecified = oGetCheck(kUnspecified);
    const long mode = oGetRadio(kPoints, kLarger);
    a->sizeMode = mode < 0 ? 0 : static_cast<int>(mode);
    copyText(a->sizeText, sizeof a->sizeText, oGetDText(kSize));
    a->bold = popup(kBold, 5);
    a->variation = popup(kVariation, 5);
    a->underline = popup(kUnderline, 5);
    a->inkBox = popup(kInkBox, 3);
  });
  mCloseDialog();
  oCheck(code);
  return oDialogStatus;
}

long DoFSSAuxDialog(FSSAnswers* a) {
  mOpenDialog(810, kOK, kCancel, -1, a);
  unsigned char* fields[4] = {&a->outline, &a->shadow, &a->condense, &a->extend};
  const short code = oCatchError([&] {
    for (short i = 0; i < 4; ++i) mTheDialog->item(3 + i)->value = *fields[i];
    runUntilDone([](short item) {
      if (item == kOK) oDialogStatus = 1;
      if (item == kCancel) oDialogStatus = 0;
    });
    for (short i = 0; i < 4; ++i) *fields[i] = popup(static_cast<short>(3 + i), 5);
  });
  mCloseDialog();
  oCheck(code);
  return oDialogStatus;
}
