// Variables: declarations 'V', references 'v', independence declarations 'I', scoped name lookup
// and declaring a name on first use.
//
// A symbol means a variable only where a declaration of its name is visible: declarations of a
// container are seen by its statements and by nested containers, and an inner one hides an outer
// one. The encoding pass turns such a symbol in place into a reference to its declaration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/obj.h"
#include "foundation/objects/popup_record.h"

// A pop-up record of a statement: the menu and the chosen item's value.
// Raw fields of a declaration 'V', after its one child slot (the name).
struct VarDefFields {
  int32_t knowledgeIndex;       // -9999 until compiled
  int16_t nameSizes[3][3];      // per display size level: height, width, axis
  popm kind;                    // menu 178: 1 constant, 2 variable, 3 matrix, 4 operator, 5 function
  popm behavior;                // menu 211: the predefined id the name stands for, 0 ordinary
  int32_t layout[4];            // owned by the notebook display
  uint8_t sizesValid;
};
// Raw fields of an independence declaration 'I', after its one child slot.
struct IndepFields {
  popm kind;  // menu 180: 1 the listed variables are independent of each other, 2 of everything
  int32_t layout[2];  // owned by the notebook display
};

constexpr int32_t kUncompiled = -9999;
constexpr int kKindMenu = 178;
constexpr int kIndependenceMenu = 180;
// The independence pop-up's values: independent of each other, or of everything.
constexpr int32_t kIndependentOfEachOther = 1, kIndependentOfEverything = 2;
constexpr int kBehaviorMenu = 211;

// The fields sit after the one child slot; inline, as the simplifier asks a reference's kind for
// nearly every variable it meets.
inline VarDefFields& VarFields(Obj** decl) { return *reinterpret_cast<VarDefFields*>(&(*decl)->slots()[1]); }
inline IndepFields& IndepFieldsOf(Obj** indep) { return *reinterpret_cast<IndepFields*>(&(*indep)->slots()[1]); }
// Whether an independence declaration (null: none) makes its names independent of everything.
bool IndependentOfEverything(Obj** indep);
inline int DeclKind(Obj** decl) { return VarFields(decl).kind.value; }
inline int DeclBehavior(Obj** decl) { return VarFields(decl).behavior.value; }
// The name of a declaration with any parentheses around it taken off (not a copy).
Obj** VarDefName(Obj** decl);

// Globals of declaring on first use.
extern bool QueryForNewNames;            // while set the encoding pass may ask about unknown names
extern int displayid1, displayid2, displayid3;  // predefined candidates of the name asked about, 0 none

// ---- Lookup and conversion ----
// The declaration of name visible from theory (inner containers first), or null. A name with a
// blank can never be declared, so it finds nothing.
Obj** NameLookup(Obj** theory, const char* name);
// While one lives (a compile pass), NameLookup answers from a table of each container's
// declarations, built at the container's first lookup and built again when the container's
// statement count changes (a declaration placed or removed) or an answer no longer declares the
// name there; the answers are the scan's. Scopes nest: the outermost owns the tables.
class NameTableScope {
 public:
  NameTableScope();
  ~NameTableScope();
  NameTableScope(const NameTableScope&) = delete;
  NameTableScope& operator=(const NameTableScope&) = delete;

 private:
  bool owner_;
};
// NameLookup with a symbol's text; fatal "VarLookup_badname" when sym is not a symbol.
Obj** VarLookup(Obj** theory, Obj** sym);
// The declaration the symbol h names where it stands (not for the declaration's own name), or null.
Obj** DeclarationToBind(Obj** h);
// Turns the symbol h in place into a reference when its name is declared where h stands: 'v';
// otherwise (or for the declaration's own name) it stays a symbol: '\''.
char EncodeVar(Obj** h);
// Turns a reference in place back into a symbol of its declaration's name ('?' when the name is
// not a symbol).
void DecodeVar(Obj** h);
// The declaration of a reference; fatal "getvardef" / "getvardef_notprop".
inline Obj** GetVarDef(Obj** h) {
  if (!h || (*h)->type != 'v') oAssertionFailure("getvardef");
  Obj** decl = ObjDecl(h);
  if (!decl || (*decl)->type != 'V') oAssertionFailure("getvardef_notprop");
  return decl;
}
Obj** MakeVarRef(Obj** decl);

// ---- Declaring ----
Obj** NewVarDef(Obj** name, int kind);
// A new declaration of name placed at the top of theory. A name that is empty, too long or holds
// a blank raises 13136.
Obj** Declare(const char* name, int kind, Obj** theory);
Obj** DeclarePredef(const char* name, int id, Obj** theory);
// Encodes h, asking the user to declare its name first when it is new. A name is asked about
// once: after Cancel the same name of that notebook is not asked about again (it stays a plain
// name), and while an AskNamesOnlyIn is alive only names inside its statements are asked about.
char EEncodeVar(Obj** h, bool ask, bool resize);
// While one is alive, the question to declare a new name is put only for names inside these
// statements (the ones a command works on); a name outside every statement, such as a constant a
// command makes, is still asked about.
class AskNamesOnlyIn {
 public:
  explicit AskNamesOnlyIn(std::vector<Obj**> statements);
  ~AskNamesOnlyIn();
  AskNamesOnlyIn(const AskNamesOnlyIn&) = delete;
  AskNamesOnlyIn& operator=(const AskNamesOnlyIn&) = delete;

 private:
  std::vector<Obj**> statements_;
  const std::vector<Obj**>* previous_;
};
// While one is alive no question to declare a name is put (work done at idle, a notebook being
// read): such a name stays a plain name, and when the outermost scope ends a full compile is due
// again, so that the next command that works on the name asks about it.
class NoNameQuestions {
 public:
  NoNameQuestions();
  ~NoNameQuestions();
  NoNameQuestions(const NoNameQuestions&) = delete;
  NoNameQuestions& operator=(const NoNameQuestions&) = delete;
};
// Asks the user to declare the name of the symbol h at the top of its notebook's main theory,
// whatever was answered about it before: the declaration made (journalled for Undo when journal
// is set), or null when the user declined (the refusal is remembered). h stays a symbol: the
// compile the declaration asks for binds it, with what binding a name anew brings.
Obj** AskToDeclare(Obj** h, bool journal);
// Forgets the names refused in the notebook of that main theory (called as it is disposed of).
void ForgetDeclinedNames(Obj** main);
// A fresh arbitrary constant prefix_k ('r' real, 'i' integer, other general).
Obj** NewArbitraryConstant(char kind);
Obj** NewIndep(Obj** object, int k);
// Fills the name sizes of a declaration through the display's measuring hook.
void SetVarSizes(Obj** decl);

// Set-up hooks of the declare dialogs with one, two or three predefined candidates.
void InitDeclareSpecial();
void InitDeclareSpecial2();
void InitDeclareSpecial3();

// ---- Questions ----
// The algebraic class of an expression through the engine; without it a reference's kind, else 2.
int AlgebraicClass(Obj** h);
bool IsIndependent(Obj** a, Obj** b);
Obj** GetAVariable(Obj** h, Obj** not1, Obj** not2, int cls, bool allowPredef);

// ---- Menu commands ----
void DoNewVarDef();
void DoNewIndepDecl();
