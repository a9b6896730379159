// Knowledge compilation and queries, called through a record so that a test can replace one.
#pragma once

#include <cstdint>
#include <vector>

struct Obj;

// The knowledge functions (knowledge.h, knowledge_compile.h) the hooks below start out with.
void Compile(Obj** theory);
void CheckReCompile();
void RequestReCompile();
bool IsKnowable(Obj** h);
Obj** GetVarIndependence(Obj** variable);

// Knowledge compilation and queries. They start out as the real knowledge functions; a test may
// replace one to look at its callers alone (a null hook does nothing, or answers "a reference
// 'v'" and "no independence declaration").
struct oKnowledgeServices {
  // Compiles a theory's knowledge.
  void (*Compile)(Obj** theory) = ::Compile;
  // Runs a recompile that an earlier edit asked for.
  void (*CheckReCompile)() = ::CheckReCompile;
  // Asks for a mini and a full recompile after the current command.
  void (*RequestReCompile)() = ::RequestReCompile;
  // True when h is a variable reference or another object the knowledge table can describe.
  bool (*IsKnowable)(Obj** h) = ::IsKnowable;
  // The independence declaration 'I' that the knowledge of a variable records, or null. Raises
  // the knowledge errors (13179, 13180, 13181).
  Obj** (*IndependenceOf)(Obj** variable) = ::GetVarIndependence;
};

extern oKnowledgeServices gKnowledgeServices;
