// Binding names to predefined ids: NewPredef with its name dialogs, GeneratePreDef, behaviours.
#include "foundation/knowledge/predefined.h"

#include <cstring>
#include <string>

#include "foundation/objects/active_notebook.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/declare_dialogs.h"
#include "foundation/dialog_item_services.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/knowledge/predefined_quiet.h"
#include "foundation/knowledge/theories.h"
#include "foundation/undo_services.h"

namespace {

constexpr short kErrNameInvalid = 13210;
constexpr short kErrNameTaken = 13209;

// The id being named and the name proposed, for the name dialogs' hooks.
int gNamingId = 0;
// Quiet scopes alive: NewPredef declares without asking; those of them that journal.
int gQuietPredefs = 0;
int gJournalPredefs = 0;
std::string gProposedName;

void CompileTheory(Obj** theory) {
  if (theory) Compile(theory);
}

bool IsNameChar(unsigned char c) {
  if (gDisplayServices.IsSymbolicChar) return gDisplayServices.IsSymbolicChar(c);
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

// The typing form of a name: a math-font character with an apostrophe escape becomes "'" + letter.
std::string TypingForm(const std::string& name) {
  std::string out;
  for (char c : name) {
    const char letter = gDisplayServices.VandToApostrophe ? gDisplayServices.VandToApostrophe(static_cast<unsigned char>(c)) : 0;
    if (letter) {
      out += '\'';
      out += letter;
    } else {
      out += c;
    }
  }
  return out;
}

// The stored form of a typed name, or false when it is not a valid name.
bool StoredForm(const std::string& typed, std::string* name) {
  name->clear();
  for (size_t i = 0; i < typed.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(typed[i]);
    if (c == '\'') {
      if (++i >= typed.size() || !gDisplayServices.ApostropheToVand) return false;
      c = gDisplayServices.ApostropheToVand(typed[i]);
      if (!c) return false;
    } else if (!IsNameChar(c)) {
      return false;
    }
    *name += static_cast<char>(c);
  }
  return !name->empty() && name->size() < static_cast<size_t>(kObjTextSize);
}

// The declaration bound to id visible from theory, or null.
Obj** FindBoundDeclaration(Obj** theory, int id) {
  for (Obj** c = theory; c; c = (*c)->parent) {
    if (!IsTheory(c)) continue;
    for (int i = FirstProp(c); i < (*c)->count; ++i) {
      Obj** s = SubObj(c, i);
      if (s && (*s)->type == 'V' && DeclBehavior(s) == id) return s;
    }
  }
  return nullptr;
}

// Asks the user for the name of id until a valid, free name is given; cancel raises 13091.
std::string AskForName(Obj** theory, Obj** main) {
  for (;;) {
    ConfirmPredefNameAnswers confirm{};
    long status = DoConfirmPredefNameDialog(&confirm);
    if (status == 2) {
      ChoosePredefNameAnswers choose{};
      std::strncpy(choose.text6, gProposedName.c_str(), sizeof choose.text6 - 1);
      status = DoChoosePredefNameDialog(&choose) == 1 ? 1 : 0;
      if (status == 1) gProposedName = choose.text6;
    }
    CompileTheory(main);
    if (status == 0) oError(kErrUserAbort);
    std::string name;
    if (!StoredForm(gProposedName, &name)) {
      oErrorDialog(kErrNameInvalid);
    } else if (NameLookup(theory, name.c_str())) {
      oErrorDialog(kErrNameTaken);
    } else {
      return name;
    }
  }
}

}  // namespace

Obj** NewPredef(int id) {
  Obj** theory = TheTheory ? TheTheory : MainTheory;
  // Without a notebook there is nowhere to declare the name: the command that wanted it stops,
  // as when the user cancels.
  if (!theory || !MainTheory) oError(kErrUserAbort);
  if (Obj** decl = FindBoundDeclaration(theory, id)) return MakeVarRef(decl);
  if (gQuietPredefs > 0) return NewPredefQuietly(id);

  CompileTheory(theory);
  const std::string shortName = IDToShortName(id);
  gNamingId = id;
  gProposedName = NameLookup(theory, shortName.c_str()) ? std::string() : TypingForm(shortName);
  CompileTheory(MainTheory);
  const std::string name = AskForName(theory, MainTheory);
  return MakeVarRef(DeclarePredef(name.c_str(), id, MainTheory));
}

Obj** NewPredefQuietly(int id) {
  Obj** theory = TheTheory ? TheTheory : MainTheory;
  if (!theory || !MainTheory) oError(kErrUserAbort);
  if (Obj** decl = FindBoundDeclaration(theory, id)) return MakeVarRef(decl);
  std::string base = IDToShortName(id);
  if (base.empty() || base.size() + 4 >= static_cast<size_t>(kObjTextSize)) base = "f";
  std::string name = base;
  for (int k = 1; NameLookup(theory, name.c_str()); ++k) name = base + std::to_string(k);
  Obj** decl = DeclarePredef(name.c_str(), id, MainTheory);
  if (gJournalPredefs > 0 && gUndoServices.UndoSavePropIns) gUndoServices.UndoSavePropIns(decl);
  return MakeVarRef(decl);
}

QuietPredefScope::QuietPredefScope(bool journal) : journal_(journal) {
  ++gQuietPredefs;
  if (journal_) ++gJournalPredefs;
}
QuietPredefScope::~QuietPredefScope() {
  --gQuietPredefs;
  if (journal_) --gJournalPredefs;
}

Obj** GeneratePreDef(Obj** theory, int id) {
  return DeclarePredef(IDToShortName(id).c_str(), id, theory);
}

void SetBehavior(Obj** decl, int id) {
  if (id < 0) return;
  const PredefRow* row = FindPredefRow(id);
  if (id != kPredefNormal && !row) return;
  popm& behavior = VarFields(decl).behavior;
  behavior.value = id;
  behavior.menu = kBehaviorMenu;
  behavior.code = row ? (row->menu << 8) | row->item : (kBehaviorMenu << 8) | 1;
  SetVarDefClass(decl);
}

void SetVarDefClass(Obj** decl) {
  const PredefRow* row = FindPredefRow(DeclBehavior(decl));
  if (!row) return;
  popm& kind = VarFields(decl).kind;
  kind.value = row->kind;
  kind.code = (kKindMenu << 8) | row->kind;
}

int PredefID(Obj** h) {
  if (!h || (*h)->type != 'v' || !ObjDecl(h)) return 0;
  return DeclBehavior(GetVarDef(h));
}

int PredefSubID(Obj** h) {
  if (h && (*h)->type == '_' && (*h)->count > 0) return PredefID(SubObj(h, 0));
  return PredefID(h);
}

bool IsI(Obj** h) { return PredefID(h) == kPredefI; }
bool IsD(Obj** h) { return PredefID(h) == kPredefD; }
bool IsInf(Obj** h) { return PredefID(h) == kPredefInfinity; }

void InitItemToLongName(int id, long item) {
  oSetDText(item, oWithValue(oGetDText(item), IDToLongName(id)).c_str());
}

void InitConfirmPredefNameDialog() { InitItemToLongName(gNamingId, 4); }

void ConfirmNameDrawShortName(void* widget) {
  // The name as the notebook draws it (the infinity sign, not its typed escape 'N).
  std::string shown;
  if (!StoredForm(gProposedName, &shown)) shown = gProposedName;
  if (gDialogItemServices.DrawText) gDialogItemServices.DrawText(widget, shown.c_str());
}

void InitChoosePredefNameDialog() {
  oSetDText(6, gProposedName.c_str());
  InitItemToLongName(gNamingId, 3);
}
