// Scripted answers to dialogs, applied through the same item state the real host edits.
#include "foundation/interaction/scripted_dialog_host.h"

// Plays a queue of prepared answers in the order they were added, each used up by the dialog it
// meets. Modal runs take the front step in nextItemHit, apply its edits and return its item; polls
// count the front step down in pendingItemHit. A mismatch is noted in problems and answered with
// the fallback item, so a driver under test still ends.
ScriptedDialogHost& ScriptedDialogHost::answer(short dialogId, short item, std::vector<Edit> edits) {
  script_.push_back({dialogId, item, std::move(edits)});
  return *this;
}

ScriptedDialogHost& ScriptedDialogHost::answerOnPoll(short dialogId, short item, int polls) {
  // At least 1, because 0 marks a step that polling must leave alone.
  script_.push_back({dialogId, item, {}, polls > 0 ? polls : 1});
  return *this;
}

short ScriptedDialogHost::pendingItemHit(oOpenDialog& dialog) {
  if (script_.empty() || script_.front().polls == 0 || script_.front().dialogId != dialog.id()) return 0;
  // With polls at 3, two polls answer 0 and the third returns the item.
  if (--script_.front().polls > 0) return 0;
  const short item = script_.front().item;
  script_.pop_front();
  return item;
}

void ScriptedDialogHost::opened(oOpenDialog& dialog) { shown.push_back(dialog.id()); }

short ScriptedDialogHost::nextItemHit(oOpenDialog& dialog) {
  short fallback = dialog.cancelItem > 0 ? dialog.cancelItem : dialog.okItem > 0 ? dialog.okItem : 1;
  if (script_.empty()) {
    problems += "dialog " + std::to_string(dialog.id()) + " shown with no answer left; ";
    return fallback;
  }
  Step step = std::move(script_.front());
  // The step is used up even when it names another dialog.
  script_.pop_front();
  if (step.dialogId != dialog.id()) {
    problems += "expected dialog " + std::to_string(step.dialogId) + ", got " +
                std::to_string(dialog.id()) + "; ";
    return fallback;
  }
  for (const Edit& e : step.edits) {
    oDialogItemState* it = dialog.item(e.item);
    if (!it) {
      problems += "dialog " + std::to_string(dialog.id()) + " has no item " + std::to_string(e.item) + "; ";
      continue;
    }
    // A text item takes the text even when it is empty, so an edit can clear a field.
    if (!e.text.empty() || (it->kind & (kDialogStaticText | kDialogEditText))) it->text = e.text;
    else it->value = e.value;
  }
  return step.item;
}
