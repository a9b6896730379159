// Scope guards of the evaluator: what an evaluation changes is put back on success and on error.
#pragma once

#include <exception>

#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "numeric/evaluator/evaluator.h"

// Clears a variable's temporary value when the scope closes (errors of the clearing are dropped);
// a null variable is nothing to clear.
class TempValueScope {
 public:
  explicit TempValueScope(Obj** var) : var_(var) {}
  ~TempValueScope() {
    if (var_ && oCatchError([&] { ResetTempValue(var_); })) ResetErrorNObj();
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

// Makes an error that leaves the scope name the given node (the nodes evaluated inside are
// temporary and freed on the way out).
class ErrorNamesNode {
 public:
  explicit ErrorNamesNode(Obj** h) : h_(h), pending_(std::uncaught_exceptions()) {}
  ~ErrorNamesNode() {
    if (std::uncaught_exceptions() > pending_) SetErrorNObj(h_);
  }
  ErrorNamesNode(const ErrorNamesNode&) = delete;
  ErrorNamesNode& operator=(const ErrorNamesNode&) = delete;

 private:
  Obj** h_;
  int pending_;
};

// Runs calc, the evaluation of a definition, then records the definition's statement and its
// variable's declaration as used by the conclusion being built. For a graph they are recorded also
// when calc fails for a name in the definition declared without a value: an edit of either is what
// can give the value, and the link must be the same whether it was made before the name lost its
// value or only after the notebook was read back. A definition that nests too deeply (one that uses
// itself, which the look-up then refuses) is not recorded; nor is one whose evaluation failed for a
// conclusion of a manipulation, which did not use it.
template <class Calc>
void CalcDefinition(Obj** statement, Obj** declaration, Calc&& calc) {
  auto record = [&] {
    if (oCatchError([&] {
          RecordUsedStatement(statement);
          RecordUsedStatement(declaration);
        }))
      ResetErrorNObj();
  };
  try {
    calc();
  } catch (const oErrorSignal& e) {
    if (e.code != kErrTooDeep && EvaluatingForGraph()) record();
    throw;
  }
  record();
}

// Binds the parameters of one user-function call and puts the caller's bindings of those letters
// back when the scope closes (in reverse order, so a letter bound twice gets its first value back).
class ArgumentBindings {
 public:
  ArgumentBindings() = default;
  ~ArgumentBindings() {
    while (count_ > 0) {
      --count_;
      CurrentArgs[letters_[count_]] = saved_[count_];
    }
  }
  ArgumentBindings(const ArgumentBindings&) = delete;
  ArgumentBindings& operator=(const ArgumentBindings&) = delete;

  // Binds wildcard letter index w (0 for 'a') to a stack entry; at most kMaxFunctionArgs per scope.
  void Bind(int w, unsigned char* entry) {
    if (count_ == kMaxFunctionArgs) oAssertionFailure("ArgumentBindings");
    letters_[count_] = static_cast<unsigned char>(w);
    saved_[count_] = CurrentArgs[w];
    ++count_;
    CurrentArgs[w] = entry;
  }

 private:
  int count_ = 0;
  unsigned char letters_[kMaxFunctionArgs];
  unsigned char* saved_[kMaxFunctionArgs];
};

// Fills CalcMsg (calc_handlers.cpp).
void RegisterCalcHandlers();
