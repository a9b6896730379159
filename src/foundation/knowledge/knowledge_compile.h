// Compiling a theory: binding names and tidying expressions in place, then building its knowledge.
//
// Edits do not compile at once: they set ReCompile or ReMiniCompile, and the compile runs when the
// next command starts (CheckReCompile), when a command ends or before a window paints
// (CheckReMiniCompile), or after a notebook is read or pasted (VirginCompile).
#pragma once

#include <unordered_set>

#include "foundation/objects/obj.h"

// A full compile is due.
extern bool ReCompile;
// An encoding and knowledge pass is due.
extern bool ReMiniCompile;
// Set during the encoding pass of a full compile: parentheses and number texts are rewritten and
// new names may be declared.
extern bool StrongCompile;
// While set, a full compile runs the declaration check.
extern bool CheckTheoryValidity;
// While set, rewrites drop only the size-valid flags; the caller lays the notebook out afterwards.
extern bool GroupDeSize;
// While set, a full compile leaves parentheses and number texts the user typed as they stand: Undo
// and Redo give statements back as they were, and the next full compile of a step tidies them
// (journalled).
extern bool KeepParentheses;
struct KeepParenthesesScope {
  KeepParenthesesScope() : outer(KeepParentheses) { KeepParentheses = true; }
  ~KeepParenthesesScope() { KeepParentheses = outer; }
  KeepParenthesesScope(const KeepParenthesesScope&) = delete;
  KeepParenthesesScope& operator=(const KeepParenthesesScope&) = delete;
  bool outer;
};

// The per-type encoding handlers.
extern ObjMsgTable<void(Obj**)> EncodeMsg;
// Encodes h and everything in it; fatal "EncodeObj1" for null, "EncodeObj2" for a bad type.
void EncodeObj(Obj** h);
// Encodes a single leaf in place: a symbol is bound, a number text becomes a number.
void EncodeOneObj(Obj** h);

void Compile(Obj** theory);
void MiniCompile(Obj** theory, bool strong);
// The compile after a paste: readIn holds the statements it has just read in, whose names are bound
// as they were written with nothing replayed for them (what was concluded from them came with them).
// A plain name bound in any other statement changes what that statement says: what was concluded
// from it replays.
void VirginCompile(Obj** theory, const std::unordered_set<Obj**>& readIn = {});
void CheckReCompile();
void CheckReMiniCompile();
void ForceReCompile();
// Asks for a full and a mini compile before the next command.
void RequestReCompile();
// The declaration check: 13201 as a dialog for a name declared twice along a chain of theories
// (one dialog for the first such name of a check), 13202 raised for a declaration whose name is
// not a name.
void ckTheory(Obj** container);
