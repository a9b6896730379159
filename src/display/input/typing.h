// Structural typing: change bookkeeping around every edit, insertion of leaves, names, matrices
// and templates, text editing of names and numbers, operators placed by precedence, and the keys
// that move the selection. Keys reach it through the per-type key handlers (display/input/keys.h).
#pragma once

#include <cstdint>

#include "foundation/objects/obj.h"
#include "foundation/interaction/selection.h"

// The operator being inserted and whether its alternate form was typed (';' rows, '-' subtraction).
extern unsigned char opType;
extern bool alternateform;
// The minus preference: '-' on a whole selection subtracts from it (else it negates it).
extern bool gMinusSubtracts;

constexpr short kErrTextTooLong = 13324;
constexpr short kErrNoCellMatrix = 13170;
constexpr short kErrNoParent = 13136;
// The closed flag of a text position: a character typed there starts a new operand.
constexpr uint32_t kSelClosed = 0x8000;

// ---- Change bookkeeping ----
void ForeModify(Obj** obj);
void KChangeObj(Obj** obj);
void PChangeObj(Obj** obj);
// An edit inside a conclusion goes to a new assumption after it; the conclusion keeps its result.
void PreserveConclusion(Obj** obj);
// True when an earlier entry of the same command disposed of the entry's object. Never reads the
// object: the handle is looked for in the active notebook's tree.
bool WentAway(const Sel* entry);
// Ends the selection at its first entry whose object went away.
void CleanseSelection();

// ---- The random pool stirred by keys and the mouse ----
void oSnoopKeystrokes(int key);
void oSnoopMouse(long x, long y);
void InitRandomSeed();
double RandomPoolSeed(int i);
// The value at the current index; the index keeps its place and its value moves on.
double TakeRandomValue();
void SetRandomPool(const double seeds[16], int which);

// ---- Insertion and text editing (one selection entry each, the code in thechar) ----
void DoSomethingElse(Sel* entry);
// The closing parenthesis of a name typed with its arguments, Integral(x^2, x): parentheses that
// are the first operand of the node the name built and hold its arguments as a one-row list
// become the template those arguments fill (an integral of x^2 dx, a derivative of f by x), with
// the caret after it. False, and nothing changed, when the arguments do not fit the name or a
// file is being read (its text holds the tree as it was).
bool ReadTypedArguments(Obj** parens);
// Puts a placeholder in obj's place and selects it.
void ReplaceByUnk(Obj** obj);
// survivor (inside node) takes node's place and is selected with pos.
void KeepOnly(Obj** node, Obj** survivor, uint32_t pos);
void AttachLeaf(Obj** leaf, Sel* entry, Obj** selectObj, uint32_t selectPos);
void InsStr(Sel* entry);
void BSStr(Sel* entry);
void ExitStr(Sel* entry);
void BSUnk(Sel* entry);
void SelIn(Sel* entry, bool firstOnly);
void SelOut(Sel* entry);
void SelAll(Obj** obj);
void SelWhole(Sel* entry);
bool NewLineNewField(Sel* entry);
bool MatrixKey(Sel* entry);
void InsAssume(Obj** after, bool journal);
void DoInsertIJ(Sel* entry);
void DoInsertRandom(Sel* entry);
// The options of the cell-index insertion (set by its dialog).
struct InsertIJOptions {
  int start = 1, rowFactor = 10, colFactor = 1, depth = 0;
};
extern InsertIJOptions gInsertIJ;

// ---- Operators and navigation ----
// Where an entry stands in its object: -1 before it, 0 on it (whole or inside), 1 after it.
int SelWhence(const Sel* entry);
// Text length of a name, number text or wildcard, printed length of an integer or real, name
// length of a reference; 0 otherwise.
int StringLikeLength(Obj** obj);
void DoNewOp(Sel* entry);
void DoPrecedentOp(Sel* entry, Obj** fresh, int after, Obj** selectObj, uint32_t selectPos);
void InsertOp(Obj** parent, int index, Obj** fresh, int after, Obj** selectObj, uint32_t selectPos);
void EncloseInOp(Obj** parent, int index, Obj** fresh, int after);
// A typed integral's integrand followed by d and the variable it names (a placeholder when it
// names none), so that every integral says what it integrates by; an integrand that already ends
// in its differential stays.
void GiveIntegrandItsDifferential(Obj** j);
bool SecondCharacter(Sel* entry, int ch);
void DoCloseParen(Sel* entry);
void DoColon(Obj** obj);
bool DoControlChar(int code, Obj** obj, uint32_t pos);
// True for a key that runs a command of the whole notebook (New Comment, New Table, ...): it acts
// once, whatever the number of selected places.
bool IsNotebookCommandKey(int code);
Obj** nextunk(Obj** obj, int from);
bool SelectLeftEdge(Obj** obj, Obj*** target, uint32_t* pos);
bool SelectRightEdge(Obj** obj, Obj*** target, uint32_t* pos);
// The target of an arrow key (0x6310 left .. 0x6313 down) from an entry; false when none.
bool ArrowTarget(int code, const Sel* entry, Sel* target);

// ---- Small tree helpers shared by the typing files ----
inline Obj** Parent(Obj** h) { return (*h)->parent; }
inline int IndexIn(Obj** h) { return (*h)->index; }
inline unsigned char TypeOfObj(Obj** h) { return h ? (*h)->type : 0; }
bool IsStatementType(unsigned char type);
bool IsTextLeaf(Obj** h);
// A new node of type with n empty operand slots and room for its per-type word (derivative
// style, limit direction).
Obj** NewTypedNode(unsigned char type, int n);
// A new parentheses node around content (may be null).
Obj** NewParens(Obj** content);
// Parentheses typed from a file where the statement writer puts them anyway (precedence, fields
// of their own) are taken out again once the file is read: the file cannot tell them from
// parentheses nodes, and the trees the program makes have none there.
// every: all parentheses nodes under root, read or typed.
void UnwrapReadParens(Obj** root, bool every = false);
void ForgetReadParens();
// Replaces every empty operand slot of node by a placeholder.
void FillPlaceholders(Obj** node);
// m with one more row or column of placeholders, grown in place (the handle stays m).
Obj** GrowMatrix(Obj** m, bool row);
