// The engine started on a main theory for the math benchmarks: the given predefined names, then
// the variables (each inserted first), compiled and current, with automatic simplification on.
#pragma once

#include <string>
#include <vector>

#include "engine/commands/algebra_commands.h"
#include "engine/conclusions/modes.h"
#include "engine/install.h"
#include "engine/simplify/simplify.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"

struct BenchNotebook {
  // withCommands also sets up the algebra commands (Expand, Factor, matrices, Taylor, ...).
  BenchNotebook(const std::vector<std::string>& variables, const std::vector<int>& predefined,
                bool withCommands) {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    InstallEngineServices();
    InitSimplifier();
    if (withCommands) InitAlgebraCommands();
    for (int id : predefined) GeneratePreDef(MainTheory, id);
    for (const std::string& name : variables) {
      vars.push_back(NewVarDef(NewSym(name.c_str()), kKindVariable));
      InsertObj(MainTheory, FirstProp(MainTheory), vars.back());
    }
    Compile(MainTheory);
    SetTheory(MainTheory);
    AutoSimplifyMode = 1;
  }
  ~BenchNotebook() {
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
  BenchNotebook(const BenchNotebook&) = delete;
  BenchNotebook& operator=(const BenchNotebook&) = delete;

  // A reference to variable i.
  Obj** V(int i) const { return MakeVarRef(vars[static_cast<size_t>(i)]); }

  std::vector<Obj**> vars;
};
