// A dialog host that answers dialogs from a script by item number: for tests and headless runs.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "foundation/interaction/dialog_runner.h"

class ScriptedDialogHost : public oDialogHost {
 public:
  struct Edit {
    short item;
    std::string text;  // for a text item
    long value = 0;    // for a check box or radio button (when text is empty)
  };

  // The next dialog must be `dialogId`; the host applies the edits, then hits `item`.
  ScriptedDialogHost& answer(short dialogId, short item, std::vector<Edit> edits = {});
  // A dialog left up while the program works (`dialogId` must be that one) is hit at `item` on
  // its polls-th poll; the polls before answer nothing.
  ScriptedDialogHost& answerOnPoll(short dialogId, short item, int polls);

  // Ids of the dialogs opened, in order.
  std::vector<short> shown;
  // What went against the script (an unexpected dialog, a script that ran out); empty when none.
  std::string problems;
  bool scriptDone() const { return script_.empty(); }

  void opened(oOpenDialog& dialog) override;
  short nextItemHit(oOpenDialog& dialog) override;
  short pendingItemHit(oOpenDialog& dialog) override;

 private:
  struct Step {
    short dialogId;
    short item;
    std::vector<Edit> edits;
    int polls = 0;  // for a poll answer: the polls left until it hits
  };
  std::deque<Step> script_;
};

// Installs a host for the lifetime of this object and restores the previous one after.
class DialogHostScope {
 public:
  explicit DialogHostScope(oDialogHost* host) : previous_(oGetDialogHost()) { oSetDialogHost(host); }
  ~DialogHostScope() { oSetDialogHost(previous_); }
  DialogHostScope(const DialogHostScope&) = delete;
  DialogHostScope& operator=(const DialogHostScope&) = delete;

 private:
  oDialogHost* previous_;
};
