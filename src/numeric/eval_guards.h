// Scope guards of the evaluator: what an evaluation changes is put back on success and on error.
#pragma once

#include <algorithm>
#include <iterator>

#include "foundation/errors.h"
#include "foundation/tree.h"
#include "numeric/evaluator.h"

// Clears a variable's temporary value when the scope closes (errors of the clearing are dropped).
class TempValueScope {
 public:
  explicit TempValueScope(Obj** var) : var_(var) {}
  ~TempValueScope() {
    if (oCatchError([&] { ResetTempValue(var_); })) ResetErrorNObj();
  }
  TempValueScope(const TempValueScope&) = delete;
  TempValueScope& operator=(const TempValueScope&) = delete;

 private:
  Obj** var_;
};

// Frees a detached temporary object when the scope closes.
class DisposeScope {
 public:
  explicit DisposeScope(Obj** h) : h_(h) {}
  ~DisposeScope() { DisposeObjSilently(h_); }
  DisposeScope(const DisposeScope&) = delete;
  DisposeScope& operator=(const DisposeScope&) = delete;

 private:
  Obj** h_;
};

// Keeps the parameter bindings of the caller and puts them back when the scope closes.
class CurrentArgsScope {
 public:
  CurrentArgsScope() { std::copy(std::begin(CurrentArgs), std::end(CurrentArgs), saved_); }
  ~CurrentArgsScope() { std::copy(std::begin(saved_), std::end(saved_), CurrentArgs); }
  CurrentArgsScope(const CurrentArgsScope&) = delete;
  CurrentArgsScope& operator=(const CurrentArgsScope&) = delete;

 private:
  unsigned char* saved_[26];
};

// Fills CalcMsg (calc_handlers.cpp).
void RegisterCalcHandlers();
