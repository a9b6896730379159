// putText of every node class: each chooses band strings of the catalogue in use and expands them
// with a callout into its children.
#include <algorithm>
#include <cstring>

#include "editor/encoding/catalogue_writer.h"
#include "editor/nodes/matrix.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/ufo.h"
#include "editor/nodes/word.h"

namespace {

// Band 0 strings of the node classes.
enum : int {
  kRowOpen = 112, kRowClose = 113, kParagraphOpen = 114, kParagraphClose = 115,
  kTensorBase = 16, kTensorRaised = 17, kTensorLowered = 18, kTensorEnd = 19,
  kTreeRoot = 101, kTreeBranch = 102, kTreeEnd = 103,
  kMatrixOpen = 120, kMatrixCell = 121, kMatrixRow = 122, kMatrixClose = 123,
  kFenceOpening = 128, kFenceClosing = 144, kFenceSideways = 32,
};

void writeChildren(eExpr* node) {
  for (int i = 0; i < node->count; ++i) {
    if (eExpr* child = node->get(i)) child->putText();
  }
}

// The text of the child in slot, or '?' and the letter of k when there is none.
void writeSlot(eExpr* node, int slot, int k) {
  eExpr* child = slot >= 0 && slot < node->count ? node->get(slot) : nullptr;
  if (child) {
    child->putText();
    return;
  }
  CatPutByte('?');
  CatPutByte(static_cast<unsigned char>('a' + k));
}

bool emptyRow(eExpr* node, int slot) {
  eExpr* child = slot >= 0 && slot < node->count ? node->get(slot) : nullptr;
  return !child || child->count == 0;
}

// ---- The script chain of eSSScript ----

eScriptRoles rolesOf(eExpr* node) {
  return eScriptRolesOf(static_cast<eSSScript*>(node)->variant, node->count);
}

// Step 4: the base, with its under- and over-scripts when the block has them.
void OverUnderFU(eExpr* node, int k) {
  const eScriptRoles r = rolesOf(node);
  const int slots[3] = {r.base, r.under, r.over};
  if (k < 3) writeSlot(node, slots[k], k);
  else writeSlot(node, -1, k);
}

void writeStep4(eExpr* node) {
  if (static_cast<eSSScript*>(node)->variant & 2) WriteBandString(0, 9, OverUnderFU, node);
  else writeSlot(node, rolesOf(node).base, 0);
}

// Step 3: the scripts at the right ("?a" is step 4).
void X1FU(eExpr* node, int k) {
  if (k == 0) writeStep4(node);
  else writeSlot(node, k == 1 ? rolesOf(node).super : -1, k);
}
void X2FU(eExpr* node, int k) {
  if (k == 0) writeStep4(node);
  else writeSlot(node, k == 1 ? rolesOf(node).sub : -1, k);
}
void X3FU(eExpr* node, int k) {
  const eScriptRoles r = rolesOf(node);
  if (k == 0) writeStep4(node);
  else writeSlot(node, k == 1 ? r.sub : k == 2 ? r.super : -1, k);
}

void writeStep3(eExpr* node) {
  if (static_cast<eSSScript*>(node)->variant & 8) {
    writeStep4(node);
    return;
  }
  const eScriptRoles r = rolesOf(node);
  if (emptyRow(node, r.sub)) WriteBandString(0, 11, X1FU, node);
  else if (emptyRow(node, r.super)) WriteBandString(0, 13, X2FU, node);
  else WriteBandString(0, 12, X3FU, node);
}

// Step 2: the pre-scripts ("?a" is step 3).
void SSFU(eExpr* node, int k) {
  const eScriptRoles r = rolesOf(node);
  if (k == 0) writeStep3(node);
  else writeSlot(node, k == 1 ? r.preSub : k == 2 ? r.preSuper : -1, k);
}

void writeStep2(eExpr* node) {
  if (static_cast<eSSScript*>(node)->variant & 1) WriteBandString(0, 10, SSFU, node);
  else writeStep3(node);
}

// Step 1, the big operator: "?a" the operator with its scripts, any later letter the operand.
void PreFU(eExpr* node, int k) {
  if (k == 0) writeStep2(node);
  else writeSlot(node, 0, k);
}

// The closing string of a fence, called by the opening string's "?a".
void FenceFU(eExpr* node, int k) {
  if (k != 0) {
    CatPutByte('?');
    CatPutByte(static_cast<unsigned char>('a' + k));
    return;
  }
  const auto* fence = static_cast<eFence*>(node);
  const int sideways = fence->variant & 256 ? kFenceSideways : 0;
  WriteBandString(0, kFenceClosing + fence->closingKind() + sideways, WriteSubNode, node);
}

// The band 0 string of an integral's variant.
int integralString(int32_t v) {
  if (v & 8) return 21;
  if (v & 128) return v & 16 ? 22 : 23;
  if (v & 16) return v & 32 ? 25 : 24;
  const int signs = std::min<int>(v & 7, 2);
  return 26 + 2 * signs + (v & 32 ? 1 : 0);
}

// The band 0 string of a fraction's variant; -1 for variants that write nothing.
int fractionString(int32_t variant) {
  switch (variant) {
    case 1: return 0;
    case 6: return 1;
    case 2: return 2;
    case 7: return 3;
    case 5: return 4;
    default: return -1;
  }
}

// The band 0 string of a pseudo-character, or for tab and blank the string of band fontno.
struct PseudoString {
  char code;
  bool characterBand;
  int index;
};
constexpr PseudoString kPseudoStrings[] = {
    {'t', false, 32}, {'/', false, 33}, {'\\', false, 34}, {'-', false, 35}, {'|', false, 36},
    {'l', false, 37}, {'h', false, 38}, {'T', true, 9},    {'s', true, 32},
};

}  // namespace

void eSimpString::putText() {
  WriteBandString(0, kRowOpen, nullptr, nullptr);
  writeChildren(this);
  WriteBandString(0, kRowClose, nullptr, nullptr);
}

void eDxString::putText() {
  WriteBandString(0, kParagraphOpen, nullptr, nullptr);
  writeChildren(this);
  WriteBandString(0, kParagraphClose, nullptr, nullptr);
}

void eChar::putText() { WriteStyleChanges(this); }

void eWord::putText() {
  WriteStyleChanges(this);
  WriteWordText(this, 0);
}

void eAsian::putText() {
  WriteStyleChanges(this);
  CatPutBytes(text(), std::strlen(text()));
}

void ePseudo::putText() {
  WriteStyleChanges(this);
  for (const PseudoString& p : kPseudoStrings) {
    if (p.code != code) continue;
    WriteBandString(p.characterBand ? fontno : 0, p.index, nullptr, nullptr);
    return;
  }
}

void eUFO::putText() {}

void eFraction::putText() {
  const int index = fractionString(variant);
  if (index >= 0) WriteBandString(0, index, WriteSubNode, this);
}

void eRoot::putText() { WriteBandString(0, emptyRow(this, 1) ? 5 : 6, WriteSubNode, this); }

void eLongDivision::putText() { WriteBandString(0, 7, WriteSubNode, this); }

void eOverstrike::putText() { WriteBandString(0, 15, WriteSubNode, this); }

void eBox::putText() { WriteBandString(0, variant & 0x10 ? 56 : 48, WriteSubNode, this); }

void eMark::putText() {
  WriteBandString(0, 63 + (variant & 0xF) + (variant & 0x20 ? 16 : 0), WriteSubNode, this);
}

void eFence::putText() {
  const int sideways = variant & 256 ? kFenceSideways : 0;
  WriteBandString(0, kFenceOpening + openingKind() + sideways, FenceFU, this);
}

void eIntegral::putText() { WriteBandString(0, integralString(variant), WriteSubNode, this); }

void eSSScript::putText() {
  if (variant & 4) WriteBandString(0, 8, PreFU, this);
  else writeStep2(this);
}

void eTensor::putText() {
  WriteBandString(0, kTensorBase, WriteThisNode, get(0));
  for (int k = 1; k < count; ++k) {
    const bool raised = k < 32 && (variant >> k & 1);
    WriteBandString(0, raised ? kTensorRaised : kTensorLowered, WriteThisNode, get(k));
  }
  WriteBandString(0, kTensorEnd, nullptr, nullptr);
}

void eTreeNode::putText() {
  WriteBandString(0, kTreeRoot, WriteThisNode, get(0));
  for (int k = 1; k < count; ++k) WriteBandString(0, kTreeBranch, WriteThisNode, get(k));
  WriteBandString(0, kTreeEnd, nullptr, nullptr);
}

void eMatrix::putText() {
  if (isGalley()) {
    for (int r = 0; r < rows; ++r) {
      if (r) CatPutByte('\n');
      if (eString* cell = getMat(r, 0)) cell->putText();
    }
    return;
  }
  WriteBandString(0, kMatrixOpen, WriteDim, this);
  for (int r = 0; r < rows; ++r) {
    if (r) WriteBandString(0, kMatrixRow, nullptr, nullptr);
    for (int c = 0; c < columns; ++c) {
      if (c) WriteBandString(0, kMatrixCell, nullptr, nullptr);
      if (eString* cell = getMat(r, c)) cell->putText();
    }
  }
  WriteBandString(0, kMatrixClose, nullptr, nullptr);
}
