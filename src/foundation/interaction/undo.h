// The one-level undo journal: slot contents, deleted, inserted and moved statements of the last
// command, exchanged with the present state by Undo, so that a second Undo redoes.
//
// A statement the command deletes or moves is kept itself, not copied: the journal holds the
// deleted statement detached, with its handles unchanged, and Undo puts the same statement back, so
// no link into it or inside it needs mending. Kept statements are freed when the journal is reset.
//
// The journal belongs to one notebook. It is reset when a command starts, when a save would mix
// two notebooks, and when a tree that holds a recorded parent is disposed of (closing a notebook
// disposes of its main theory), so Undo never writes into freed records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/obj.h"

class Notebook;

constexpr int kUndoEntries = 251;
constexpr short kErrUndoFull = 13327;

// Entry kinds.
enum : uint8_t {
  kUndoSlot = 2,       // the former content of a slot
  kUndoDeleted = 3,    // a statement that was deleted (the statement itself, detached)
  kUndoInserted = 4,   // a statement that was inserted (nothing saved)
  kUndoOutline = 5,    // the order, levels and collapse bits of a container's statements
  kUndoMoved = 6,      // a statement that was moved (modobj); where it stood before: parent, index, level
  kUndoMark = 7,       // a statement's definition mark (the statement is modparent, the mark modlevel)
  kUndoPremises = 8,   // the list of premises of statement modparent, in its slot modindex (modobj: a copy)
};

extern Obj** modobj[kUndoEntries];
extern Obj** modparent[kUndoEntries];
extern int32_t modindex[kUndoEntries];
extern uint8_t modmode[kUndoEntries];
extern uint8_t modlevel[kUndoEntries];
extern int32_t nmods;
// 0: the next Undo walks backwards (undoes); 1: forwards (redoes).
extern uint8_t undoundo;
extern Notebook* modnotebook;

// Empties the journal (disposing of what it saved) and resets the editor's undo.
void ResetUndo();
// Records the present content of slot i of parent. A save for another notebook than the one the
// entries belong to resets the journal first.
void UndoSave(Obj** parent, int i);
// ResetUndo, then UndoSave of x's slot.
void SingleUndoSave(Obj** x);
// Records that statement s has just been inserted.
void UndoSavePropIns(Obj** s);
// Records statements inserted earlier in the command, as they stand now, lowest place first: Undo
// takes the highest out first, so that each recorded place is still right when its turn comes.
// Statements no longer in a container are left out.
void UndoSaveInsertions(std::vector<Obj**> statements);
// Forgets the recorded insertion of statement s, and every entry inside it, before s is taken out
// again by the command that inserted it; Undo then never touches the place s stood.
void UndoForgetInsertion(Obj** s);
// The same for several statements the step inserted, still in place: what else the journal holds
// (the statements changed in place, the marks and lists of premises that followed) stays.
void UndoForgetInsertions(const std::vector<Obj**>& statements);
// True when the present journal already records s as inserted.
bool UndoRecordsInsertion(Obj** s);
// Takes statement s out of its container into the journal, which keeps it as it is until the next
// reset (Undo puts the same statement back). When the journal cannot record it, s is freed.
void UndoSavePropDel(Obj** s);
// Records the order, outline levels and collapse bits of container's statements before a command
// moves them within it (Move Right or Left, an outline drag): Undo puts the same statements back
// in that order, so every link to them holds. A second save of the same container right after
// the first adds nothing.
void UndoSaveOutline(Obj** container);
// A selection kept as each entry's way down from the main theory (the child index at each level)
// and its position: Undo may put copies in place of the selected statements, and the same ways
// lead to them.
struct KeptSelection {
  struct Entry {
    std::vector<int> way;
    uint32_t position;
  };
  std::vector<Entry> entries;
};
// The present selection of the active notebook.
KeptSelection KeepSelection();
// The step's Undo selects kept again, as it was before the command (ways that lead nowhere are
// left out); a reset forgets it.
void UndoKeepSelection(KeptSelection kept);
// Records where statement s stands (container, index, outline level) just before the caller moves
// it elsewhere in the notebook; Undo moves it back, Redo to where it was moved.
void UndoSaveMove(Obj** s);
// Widens the first slot entry whose parent is node to node itself.
void ElevateUndo(Obj** node);
// Turns every variable reference inside x back into a symbol.
void decodeobj(Obj** x);
// True when saves were dropped because the journal was full.
bool UndoOverflowed();
// The Undo command of the palette: undoes, or redoes what the last Undo undid. A journal that
// dropped saves is refused with 13327 (nothing changes).
void DoUndo();
// Undo (redo false) or Redo (true) alone: nothing happens when the journal does not stand that
// way (Undo after an Undo, Redo before one). A comment being edited takes either as its own undo.
void DoUndoOrRedo(bool redo);
// True when DoUndoOrRedo(redo) would change the active notebook.
bool CanUndo(bool redo);
// The name of what the journal holds ("Typing", "Factor", ...), set by the command that filled
// it; empty after a reset.
const std::string& UndoName();
void SetUndoName(const std::string& name);
// Counts the resets: a command that changed it started a new journal.
uint32_t UndoGeneration();
// While one is alive (and made with on true), slot saves are not recorded: the journal's
// insertion of a statement being typed already undoes every change inside it. Statements
// inserted or deleted meanwhile are still recorded (their indices matter to the insertion's).
class UndoSuspension {
 public:
  explicit UndoSuspension(bool on);
  ~UndoSuspension();
  UndoSuspension(const UndoSuspension&) = delete;
  UndoSuspension& operator=(const UndoSuspension&) = delete;

 private:
  bool on_;
};
// While one is alive (a user's command, from its key or menu item to its end), the statements
// recorded as inserted before the command starts a journal of its own (the declarations its question
// about new names made) are recorded again at the start of that journal: the command's Undo takes
// them out with the rest. Scopes nest; the outermost one ends the carrying.
class UndoCommandScope {
 public:
  UndoCommandScope();
  ~UndoCommandScope();
  UndoCommandScope(const UndoCommandScope&) = delete;
  UndoCommandScope& operator=(const UndoCommandScope&) = delete;
};
// The statement a typing run goes on in: the one the journal's first entry inserted, or whose
// expression it saved when typing began to fill it (still in its place, not undone), when every
// later entry saves a slot inside it; those entries are dropped, since taking the statement out or
// putting its expression back undoes them. Null when the journal holds anything else.
Obj** JournalInsertedStatement();
// Saves s's expression as the journal's first entry when typing starts to fill s (an empty
// statement): the run of keys that follows goes on in it as one step, which Undo takes back whole.
void UndoSaveFilledStatement(Obj** s);
// UndoSave into a journal a step has begun, when it stands undoable for the active notebook and no
// Undo or Redo is running: a change that follows from the step later (a replay at idle time marking
// the definition its variable's look-up found) goes with the step. A typing run in the statement it
// inserted is left as it is, and otherwise nothing is recorded.
void UndoSaveFollowing(Obj** parent, int i);
// Keeps slot i of parent as it stands for the journal the running command is about to begin, when
// the command's opening compile rewrites it first (a number still being typed read as a real):
// that journal records it first, so that the command's Undo gives the slot back as the command
// found it. UndoSaveFollowing does this too. Once a journal has begun (at idle after a step that
// asked for the compile, or inside a command after its reset), the rewrite goes with that journal,
// unless the journal already holds a change inside the statement (a typing run in it), whose own
// entries give the statement back.
void UndoSaveLeading(Obj** parent, int i);
// The same for the definition mark of statement s, about to change: the statement itself stays, so
// premises, references and the replay queue that name it hold.
void UndoSaveMarkFollowing(Obj** s);
// While one stands, UndoSaveFollowing keeps the statement's image and records it when the outermost
// one ends, at the place the statement has then: a command that records its insertions after the
// fact (Paste) keeps its journal in the order Undo replays it.
class UndoFollowingDeferred {
 public:
  UndoFollowingDeferred();
  ~UndoFollowingDeferred();
  UndoFollowingDeferred(const UndoFollowingDeferred&) = delete;
  UndoFollowingDeferred& operator=(const UndoFollowingDeferred&) = delete;
};
// Records the list of premises of statement s (the handle in its slot `slot`) before a change that
// follows a step adds to it (a premise edit's replay that found a definition), under UndoSaveFollowing's
// conditions and once for each statement of the journal: Undo gives the list back as the step found
// it. A statement the journal inserted is left out: its Undo takes it out whole.
void UndoSavePremisesFollowing(Obj** s, int slot);
// True while the last Undo of the active notebook stands and no step has recorded anything since.
// The look-ups of the replays and drawings that follow the Undo then mark no statement anew: every
// definition a conclusion or graph used before the step was marked, and the Undo gave back the
// marks the step changed, so the notebook stays as it was before the step.
bool UndoStands();
// Called by disposal for every detached tree about to be freed: a journal with a parent inside it
// is reset.
void UndoNoticeDisposal(Obj** tree);
