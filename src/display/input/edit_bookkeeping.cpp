// What every edit shares: journalling and propagation around a change, keeping a conclusion's
// derivation when its expression is edited, finding entries that went away, and the random pool.
#include <chrono>
#include <cmath>

#include "display/commands/commands.h"
#include "display/statements/invalidation.h"
#include "display/input/typing.h"
#include "engine/commands/apply_mode.h"
#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/propagation.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "notebook/file/notebook.h"
#include "shell/loop/main_loop.h"

namespace {

// Compares handles, not contents, and goes depth first. The root itself counts as contained, null
// children are skipped, and a leaf ends the search because it has no children to walk.
bool Contains(Obj** root, Obj** target) {
  if (root == target) return true;
  if (!root || IsLeaf(root)) return false;
  for (int i = FirstSubObj(root); i < (*root)->count; ++i) {
    Obj** child = SubObj(root, i);
    if (child && Contains(child, target)) return true;
  }
  return false;
}

double gSeeds[16] = {0.137, 0.582, 0.911, 0.264, 0.703, 0.449, 0.018, 0.876,
                     0.325, 0.659, 0.791, 0.104, 0.538, 0.247, 0.962, 0.413};
int gWhichSeed = 0;

void Stir(int byte) {
  double& s = gSeeds[gWhichSeed];
  s += (byte & 255) / 255.0;
  if (s > 1) s -= 1;
  gWhichSeed = (gWhichSeed + 1) % 16;
}

}  // namespace

// Call this before changing obj. PreserveConclusion comes first because it may move obj's
// expression into another statement, and the parent slot saved for Undo must be the one obj sits
// in afterwards.
void ForeModify(Obj** obj) {
  if (FromFile || !obj) return;
  PreserveConclusion(obj);
  if (FromKeyboard && Parent(obj)) UndoSave(Parent(obj), IndexIn(obj));
}

void KChangeObj(Obj** obj) {
  if (!FromFile && obj) {
    if (FromKeyboard) {
      ForeModify(obj);
      ChangeObj(obj);
      DisplayDeSizeNDraw(obj);
    } else {
      ChangeObj(obj);
      LiteDeSize(obj);
    }
  }
  oTakeABreath();
}

void PChangeObj(Obj** obj) {
  ChangeObj(obj);
  DisplayDeSizeNDraw(obj);
}

void PreserveConclusion(Obj** obj) {
  if (!obj || TypeOfObj(obj) == '?' || IsProp(obj) || ApplyMode) return;
  Obj** conc = GetObjProp(obj);
  if (!conc || TypeOfObj(conc) != 'C') return;
  Obj** copy = DupObj(conc);
  InsertProp(copy, conc);
  // The copy is part of the edit: its Undo takes the copy out, and with it every change inside.
  if (!FromFile) UndoSavePropIns(copy);
  // The expressions trade places: the edited one, with every handle into it, moves to the copy,
  // while the conclusion gets the duplicate and keeps its derivation. The caller can therefore go
  // on using obj.
  Obj** edited = TakeObj0(conc);
  SetObj0(conc, TakeObj0(copy));
  SetObj0(copy, edited);
  DeContingentConclusion(copy);
  StateOf(copy).flags &= static_cast<uint16_t>(~kConclusionDefinition);
  LiteDeSize(SubObj(conc, 0));
  ChangeNotebook();
}

bool WentAway(const Sel* entry) {
  if (!entry->object) return true;
  return MainTheory && !Contains(MainTheory, entry->object);
}

void CleanseSelection() {
  // The first null object ends the list, so clearing an entry cuts the scan there: with entries 0,
  // 1 and 2 and entry 1 gone, a later scan sees only entry 0.
  for (int i = 0; i < kMaxSel && TheSelection[i].object; ++i)
    if (WentAway(&TheSelection[i])) {
      TheSelection[i] = {nullptr, 0};
      return;
    }
}

void oSnoopKeystrokes(int key) { Stir(key); }

void oSnoopMouse(long x, long y) {
  Stir(static_cast<int>(x));
  Stir(static_cast<int>(y));
}

void InitRandomSeed() {
  for (int i = 0; i < 16; ++i) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Time is taken in sixtieths of a second: 2,000,000 microseconds give 120, which adds 120/255
    // to the slot.
    Stir(static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 60 / 1000000));
  }
}

double RandomPoolSeed(int i) { return gSeeds[i & 15]; }

// Returns the current seed and replaces it with the fraction of exp(v + 9.1). The slot does not
// advance here, so draws follow one another in the same slot until a key or mouse event stirs the
// pool.
double TakeRandomValue() {
  const double v = gSeeds[gWhichSeed];
  const double next = std::exp(v + 9.1);
  gSeeds[gWhichSeed] = next - std::floor(next);
  return v;
}

// The same seeds and slot give the same draws again, provided nothing stirs the pool in between.
void SetRandomPool(const double seeds[16], int which) {
  for (int i = 0; i < 16; ++i) gSeeds[i] = seeds[i];
  gWhichSeed = which & 15;
}
