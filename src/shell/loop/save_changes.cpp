// The save-changes question, run by the generated driver of dialog 802.
#include "shell/loop/save_changes.h"

#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "shell/loop/launch_requests.h"

namespace {

constexpr short kQuestionItem = 5;

// The name the question shows, set before the driver runs.
std::string gName;

}  // namespace

int oSaveChangesDialog(const std::string& name) {
  if (mPhoneySaveAnswer >= 0) return mPhoneySaveAnswer;
  gName = name;
  mSaveChangesAnswers answers{};
  return static_cast<int>(DomSaveChangesDialog(&answers));
}

void mSaveChangesInit() {
  std::string text = oGetDText(kQuestionItem);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, gName);
  oSetDText(kQuestionItem, text.c_str());
}
