// The names of a graph command's selection: each one without a declaration is asked about every
// time the command runs, and what the answers declared is taken back when the command stops.
#pragma once

#include <vector>

#include "foundation/objects/obj.h"

class SelectionNames {
 public:
  SelectionNames() = default;
  // Takes back the declarations made unless the command kept them.
  ~SelectionNames();
  SelectionNames(const SelectionNames&) = delete;
  SelectionNames& operator=(const SelectionNames&) = delete;

  // Puts the Declare question for each name of the statements' expressions that is not declared
  // where it stands; false as soon as the user declines one.
  bool Ask(const std::vector<Obj**>& statements);
  // The command goes ahead: the declarations join its step of Undo.
  void Keep();

 private:
  bool AskIn(Obj** h);
  std::vector<Obj**> made_;
  bool kept_ = false;
};
