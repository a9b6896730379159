// The variable list of dialog list boxes: building it from a knowledge table, making list boxes
// over it, reading a row back and drawing rows.
#include "foundation/interaction/var_list_box.h"

#include <array>
#include <string>
#include <vector>

#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/display_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined_table.h"
#include "foundation/objects/tree.h"

oListBoxServices gListBoxServices;

namespace {

constexpr short kErrNoVariables = 13207;
constexpr int32_t kLabelLeft = 3;

// One row of the list: an owned copy of the name, and the knowledge element it names (valid
// until the next compile; a dialog prepares the list and makes its list boxes together).
struct VarListEntry {
  Obj** name;
  const knowledge* element;
};

// A list box that starts with a label row, and its label.
struct LabelSlot {
  long resID = 0;
  std::string label;
};

struct VarList {
  std::vector<VarListEntry> entries;
  bool includeConstants = false, includeMatrices = false;  // the kind filter of the top level
  bool hasNullLabels = false;
  std::array<LabelSlot, kMaxLabelledListBoxes> labels;
};

VarList& TheList() {
  static VarList list;
  return list;
}

// The row of entry 0: 1 when every list box starts with a label row.
int FirstNameRow() { return TheList().hasNullLabels ? 1 : 0; }

void DisposeNames() {
  for (VarListEntry& e : TheList().entries) DisposeObjSilently(e.name);
  TheList().entries.clear();
}

bool HasElements(const knowlist* table) {
  if (!table) return false;
  for (const knowledge& k : table->elements)
    if (k.key != 0) return true;
  return false;
}

// The declaration that owns an element of a container's table.
Obj** DeclarationOf(const knowledge& k) { return reinterpret_cast<Obj**>(k.key); }

// A top-level element is listed when the filter lets its kind through.
bool PassesFilter(Obj** decl) {
  switch (DeclKind(decl)) {
    case kKindVariable: return true;
    case kKindConstant: return TheList().includeConstants;
    case kKindMatrix: return TheList().includeMatrices;
    default: return false;
  }
}

// The subscript a sub-table element records: an integer, or the name of the variable whose
// element in the container's table has that index.
Obj** SubscriptOf(intptr_t code, const knowlist& top) {
  const intptr_t kind = code & ~intptr_t{0xFFFFFFFF};
  const uint32_t value = static_cast<uint32_t>(code);
  if (kind == kSubscriptInteger) return NewInt(static_cast<int32_t>(value));
  if (kind == kSubscriptVariable && value < static_cast<uint32_t>(top.count())) {
    Obj** decl = DeclarationOf(top.elements[value]);
    if (decl && (*decl)->type == 'V' && VarDefName(decl)) return DupObj(VarDefName(decl));
  }
  oAssertionFailure("GenSubAppear");
}

void Append(Obj** name, const knowledge* element) { TheList().entries.push_back({name, element}); }

// Lists every element of a sub-table as base_subscript, and their own sub-tables below them.
void AppendSubTable(const knowlist& sub, Obj** base, const knowlist& top) {
  for (const knowledge& k : sub.elements) {
    if (k.key == 0) continue;
    Obj** subscript = SubscriptOf(k.key, top);
    Obj** name = nIndex(DupObj(base), subscript);
    Append(name, &k);
    if (k.subTable) AppendSubTable(*k.subTable, name, top);
  }
}

LabelSlot* FindLabel(long resID) {
  for (LabelSlot& slot : TheList().labels)
    if (slot.resID == resID) return &slot;
  return nullptr;
}

// Gives a list box its label, in its own slot or a free one.
void RememberLabel(long resID, const char* label) {
  LabelSlot* slot = FindLabel(resID);
  if (!slot) slot = FindLabel(0);
  if (!slot) oAssertionFailure("expand MAXLISTBOXES");
  slot->resID = resID;
  slot->label = label ? label : "";
}

struct TextSizes {
  int32_t main = 12, descent = 3, tiny = 9;
};

TextSizes DisplayTextSizes() {
  TextSizes sizes;
  if (gDisplayServices.TextSizes) gDisplayServices.TextSizes(&sizes.main, &sizes.descent, &sizes.tiny);
  return sizes;
}

// The row of var in the list, -1 when it is not there.
int RowOf(Obj** var) {
  if (!var || !IsKnowable(var)) return -1;
  const knowledge* element = GetVarKnowledge(var);
  const std::vector<VarListEntry>& entries = TheList().entries;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].element == element) return static_cast<int>(i) + FirstNameRow();
  return -1;
}

void DrawLabelRow(oListBox* box, long resID, int32_t width, int32_t height) {
  const LabelSlot* slot = resID ? FindLabel(resID) : nullptr;
  if (!slot) oAssertionFailure("drawNameItem");
  if (gListBoxServices.DrawText)
    gListBoxServices.DrawText(box, slot->label.c_str(), DisplayTextSizes().tiny, kLabelLeft, 3 * height / 4);
  if (gListBoxServices.DrawLine) gListBoxServices.DrawLine(box, 0, height - 1, width, height - 1);
}

}  // namespace

void PrepVarListBox(bool includeSubscripts, bool includeConstants, bool includeMatrices, bool nullLabel) {
  const knowlist* table = TheTheoryKnowledge();
  if (!HasElements(table)) oError(kErrNoVariables);
  VarList& list = TheList();
  DisposeNames();
  list.includeConstants = includeConstants;
  list.includeMatrices = includeMatrices;
  for (const knowledge& k : table->elements) {
    Obj** decl = DeclarationOf(k);
    if (!decl || !PassesFilter(decl) || !VarDefName(decl)) continue;
    Obj** name = DupObj(VarDefName(decl));
    Append(name, &k);
    if (k.subTable && includeSubscripts) AppendSubTable(*k.subTable, name, *table);
  }
  list.hasNullLabels = nullLabel;
  list.labels = {};
}

void PreflightVarListBox(Obj** h) {
  if (h) GetVarKnowledge(h);
}

oListBox* NewVarListBox(long resID, Obj** var, const char* label) {
  const VarList& list = TheList();
  int selected = RowOf(var);
  if (list.hasNullLabels) {
    // Every list box over a list prepared with a null label starts with its label row, so that a
    // row number means the same name in each of them.
    RememberLabel(resID, label);
    if (selected < 0) selected = 0;
  }
  if (!gListBoxServices.NewListBox) return nullptr;
  const TextSizes sizes = DisplayTextSizes();
  const int rows = static_cast<int>(list.entries.size()) + FirstNameRow();
  return gListBoxServices.NewListBox(resID, rows, selected, 3 * sizes.descent + sizes.main, drawNameItem);
}

Obj** GetVarListBox(int row) {
  const std::vector<VarListEntry>& entries = TheList().entries;
  const int entry = row - FirstNameRow();
  if (row < 0 || entry < 0 || entry >= static_cast<int>(entries.size())) return nullptr;
  return DupObj(entries[static_cast<size_t>(entry)].name);
}

void drawNameItem(oListBox* box, int row) {
  int32_t width = 0, height = 0;
  if (gListBoxServices.RowSize) gListBoxServices.RowSize(box, &width, &height);
  if (TheList().hasNullLabels && row == 0) {
    DrawLabelRow(box, gListBoxServices.ItemOf ? gListBoxServices.ItemOf(box) : 0, width, height);
    return;
  }
  const std::vector<VarListEntry>& entries = TheList().entries;
  const int entry = row - FirstNameRow();
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
  Obj** name = entries[static_cast<size_t>(entry)].name;
  int nameHeight = 0, nameWidth = 0, axis = 0;
  if (gDisplayServices.MeasureName) gDisplayServices.MeasureName(name, 0, &nameHeight, &nameWidth, &axis);
  // Centred: half the spare room on each side, rounded toward zero.
  const int32_t x = (width - nameWidth) / 2;
  const int32_t y = (height - nameHeight) / 2;
  if (gListBoxServices.DrawName) gListBoxServices.DrawName(box, name, x, y);
}
