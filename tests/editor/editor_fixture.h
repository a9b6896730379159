// A small editing context for the editor tests: a header over one row, commands run per selection
// as the command dispatcher runs them, and a compact text form of trees and selections.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/editing/edit_hooks.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/nodes/word.h"

// "[xy 2]" for a row of two words; "_" a space, "T" a tab; "frac([a] [b])"; "M(...)" a matrix.
inline std::string Describe(const eExpr* node) {
  if (!node) return "null";
  if (node->isWord()) return static_cast<const eWord*>(node)->text();
  if (node->isSpace()) return "_";
  if (node->isTab()) return "T";
  std::string inner;
  for (int i = 0; i < node->count; ++i) {
    if (i) inner += ' ';
    inner += Describe(node->get(i));
  }
  if (node->isString()) return "[" + inner + "]";
  if (node->isMatrix()) return "M(" + inner + ")";
  if (dynamic_cast<const eFraction*>(node)) return "frac(" + inner + ")";
  return "T(" + inner + ")";
}

class EditorFixture : public ::testing::Test {
 protected:
  ExprContext ctx;
  eHeader* root = nullptr;

  void SetUp() override {
    InitTypeStyles();
    eShiftDown = false;
    root = eNewHeader(eNewBlank());
    ResetContext(&ctx, root);
    eMakeCurrent(&ctx, nullptr);
    eSelect(row(), 0, 0);
  }
  void TearDown() override {
    eMakeCurrent(nullptr, nullptr);
    delete root;
    eDisposeContext(&ctx);
    TheSel = nullptr;
  }

  eString* row() const { return static_cast<eString*>(root->get(0)); }

  // Replaces the root row's contents by nodes and puts the caret at `caret`.
  void build(std::initializer_list<eExpr*> nodes) {
    eString* r = row()->replace(0, row()->count, static_cast<int>(nodes.size()));
    int i = 0;
    for (eExpr* n : nodes) r->set(i++, n);
    ctx.list[0] = esel{};
  }

  // Runs op on every selection as one command, then merges words.
  void command(const std::function<void(esel*)>& op) {
    esel* saved = eSaveSel();
    for (esel* s = saved; s < EndSavedSel; ++s) {
      if (!s->expr) continue;
      TheSel = s;
      op(s);
    }
    TheSel = nullptr;
    eDisposeSel(saved);
    UnifyWords();
  }

  void type(const std::string& text) {
    for (char ch : text) {
      TheCommand = static_cast<unsigned char>(ch);
      command([](esel* s) { s->expr->keystroke(); });
    }
  }
  void backspace(int dir = -1) {
    command([dir](esel* s) { s->expr->backspace(dir); });
  }

  // The selections as "text a b" entries, "text" the Describe form of the node.
  std::string selections() const {
    std::string out;
    for (esel* s = ctx.list; s && s->expr; ++s) {
      if (!out.empty()) out += "; ";
      out += Describe(s->expr) + " " + std::to_string(s->a) + " " + std::to_string(s->b);
      if (s->c || s->d) out += " " + std::to_string(s->c) + " " + std::to_string(s->d);
    }
    return out;
  }
};

inline eWord* Word(const char* text) { return eNewWord(text, 0, &TheZeroTypeStyle, 0); }
inline eString* Row(std::initializer_list<eExpr*> nodes) {
  eString* r = eNewString(static_cast<int>(nodes.size()));
  int i = 0;
  for (eExpr* n : nodes) r->set(i++, n);
  return r;
}
// A matrix whose cells are empty rows.
inline eSimpMatrix* EmptyMatrix(int rows, int columns) {
  eSimpMatrix* m = eNewMatrix(rows, columns);
  for (int i = 0; i < rows * columns; ++i) m->set(i, eNewBlank());
  return m;
}
