// The save-changes question, run by the generated driver of dialog 802.
#include "shell/loop/save_changes.h"

#include <cstdio>

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/objects/errors.h"
#include "graphics/fonts/text_encodings.h"
#include "shell/files/file_names.h"
#include "shell/loop/launch_requests.h"

namespace {

constexpr short kQuestionItem = 5;

// The name the question shows, set before the driver runs.
std::string gName;

}  // namespace

int oSaveChangesDialog(const std::string& name) {
  if (mPhoneySaveAnswer >= 0) return mPhoneySaveAnswer;
  // File names are UTF-8, the question's text Mac Roman.
  gName = oUtf8ToMacRoman(name);
  mSaveChangesAnswers answers{};
  return static_cast<int>(DomSaveChangesDialog(&answers));
}

void mSaveChangesInit() {
  oSetDText(kQuestionItem, oWithValue(oGetDText(kQuestionItem), gName).c_str());
}

bool oMayReplaceFile(const oFilename& f) {
  if (!f.exists()) return true;
  ReplaceFileAnswers a{};
  const std::string text = "\"" + oUtf8ToMacRoman(f.name) + "\" already exists in this folder. Replace it?";
  std::snprintf(a.text3, sizeof a.text3, "%s", text.c_str());
  return DoReplaceFileDialog(&a) == 1;
}
