// The table commands: New Table over a range (dialog 824), the values' Save, Load, Copy and Paste
// buttons, and pasting numbers as a new table.
#include "notebook/tables/table_commands.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/interaction/clipboard.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/dialog_drivers.h"
#include "foundation/interaction/dialog_runner.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/list_box_services.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "foundation/interaction/undo.h"
#include "foundation/interaction/var_list_box.h"
#include "notebook/comments/copy_paste.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/tables/table_fields.h"
#include "notebook/tables/table_text.h"
#include "notebook/tables/tables.h"
#include "numeric/evaluator/eval_guards.h"
#include "numeric/evaluator/evaluator.h"
#include "numeric/numeric_command_services.h"
#include "numeric/commands/range_loop.h"
#include "numeric/evaluator/value_stack.h"
#include "shell/files/file_names.h"
#include "shell/files/file_types.h"

namespace {

// Items of dialog 824.
constexpr long kStartItem = 13, kEndItem = 15, kCountItem = 17, kStepItem = 20;
constexpr long kTableNameString = 169, kTableSavePrompt = 170, kTableLoadPrompt = 181;

// What New Table remembers from one use to the next.
struct TableRange {
  double start = 0, end = 10, step = 1;
  int32_t count = 11;
  bool isComplex = false;
};
TableRange gRange;
Obj** gRangeVariable = nullptr;  // the dialog's preset, owned while the command runs

// The dialog's numbers as last read; a count is rounded to the nearest whole number.
void GetNumbers() {
  gRange.start = oGetDReal(kStartItem);
  gRange.end = oGetDReal(kEndItem);
  gRange.step = oGetDReal(kStepItem);
  const double typed = oGetDReal(kCountItem);
  const double rounded = std::floor(typed + 0.5);
  gRange.count = std::isfinite(rounded) ? static_cast<int32_t>(std::clamp(rounded, -1.0, kMaxTableCount + 1.0)) : -1;
  if (rounded != typed && gRange.count >= 0) oSetDNum(kCountItem, gRange.count);
}

}  // namespace

void NTRecalcIncr(short, int, int) {
  GetNumbers();
  if (gRange.count < 2) return;
  gRange.step = (gRange.end - gRange.start) / (gRange.count - 1);
  oSetDReal(kStepItem, gRange.step);
}

void NTChangeSeparation(short, int, int) {
  GetNumbers();
  if (gRange.count < 1) return;
  gRange.end = gRange.start + (gRange.count - 1) * gRange.step;
  oSetDReal(kEndItem, gRange.end);
}

oListBox* InitNTBox(short item, int) { return NewVarListBox(item, gRangeVariable, nullptr); }

namespace {

// The selected expression New Table samples: an equation's right side, a part's copy, or the
// empty placeholder.
Obj** SampledExpression(const Sel& entry) {
  Obj** obj = entry.object;
  if (!obj) return NewUnk();
  Obj** e = nullptr;
  if (IsEquation(obj) && (*obj)->count > 0) e = DupObj(SubObj(obj, 0));
  else if (!IsProp(obj)) e = ExtrSel(obj, entry.position, false);
  if (!e && !IsProp(obj)) e = DupObj(obj);
  if (!e) return NewUnk();
  if ((*e)->type == '=' && (*e)->count == 2) {
    Obj** right = TakeObj(e, 1);
    DisposeObj(e);
    return right;
  }
  return e;
}

// Evaluates expr with var at x (no var: as it stands).
cx SampleAt(Obj** expr, Obj** var, double x) {
  StartCalc(true);
  const TempValueScope reset(var);
  if (var) SetTempValue(var, x);
  CalcObj(expr);
  // A pair stands for a point: a table keeps its second component.
  if (!TopScalar()) {
    double x = 0, y = 0;
    CalcTo2Vector(expr, &x, &y);
    StartCalc(true);
    return {y, 0};
  }
  return PopComplex();
}

// Whether the expression gives complex values, probed inside the range; errors leave it as it was.
void JudgeComplexity(Obj** expr, Obj** var) {
  const double probe = gRange.start * 0.851 + gRange.end * 0.149;
  oCatchError([&] {
    StartCalc(true);
    const TempValueScope reset(var);
    if (var) SetTempValue(var, probe);
    CalcObj(expr);
    gRange.isComplex = TopType() == '3';
    StartCalc(true);
  });
}

// Runs dialog 824; false when cancelled. A count outside 0 .. the largest table is refused.
bool AskRange(Obj** expr, Obj** var, Obj*** chosen) {
  NewTableAnswers a{};
  a.radio5 = gRange.isComplex ? 1 : 0;
  std::snprintf(a.text13, sizeof a.text13, "%.15Lg", static_cast<long double>(gRange.start));
  std::snprintf(a.text15, sizeof a.text15, "%.15Lg", static_cast<long double>(gRange.end));
  std::snprintf(a.text17, sizeof a.text17, "%ld", static_cast<long>(gRange.count));
  std::snprintf(a.text20, sizeof a.text20, "%.15Lg", static_cast<long double>(gRange.step));
  PreflightVarListBox(var);
  PrepVarListBox(true, false, false, false);
  gRangeVariable = var;
  Obj** previous = DialogWidgetObj;
  DialogWidgetObj = expr;
  long status = 0;
  const short err = oCatchError([&] { status = DoNewTableDialog(&a); });
  DialogWidgetObj = previous;
  gRangeVariable = nullptr;
  const bool listShown = a.list11Box != nullptr;
  if (a.list11Box && gListBoxServices.Dispose) gListBoxServices.Dispose(a.list11Box);
  oCheck(err);
  if (status != 1) return false;
  if (gRange.count < 0 || gRange.count > kMaxTableCount) oError(kErrTableCount);
  gRange.isComplex = a.radio5 == 1;
  if (listShown || !var) {
    *chosen = GetVarListBox(a.list11);
    return true;
  }
  // Without a list box to choose from, the preset variable is the range variable.
  *chosen = DupObj(var);
  if ((**chosen)->type == 'v') DecodeVar(*chosen);
  return true;
}

// The table's name: f(x) when the sampled expression is a knowable name other than the variable.
void NameTable(Obj** table, Obj** expr, Obj** var) {
  if (!var || !IsKnowable(expr)) return;
  if (gEngineServices.IsSameThing && gEngineServices.IsSameThing(expr, var)) return;
  SetObj(table, kTableNameSlot, NewBin(';', DupObj(expr), DupObj(var)));
}

void Show(Obj** table) {
  if (gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(table);
  if (gNotebookServices.ResizeToBirddog) gNotebookServices.ResizeToBirddog(table);
  ChangeNotebook();
}

// Inserts the table after anchor, one level deeper (no anchor: at the insertion point).
void Place(Obj** table, Obj** anchor) {
  if (anchor && IsProp(anchor) && (*anchor)->parent) InsertGraphProp(table, anchor);
  else InsertProp(table, nullptr);
  ZeroTheSel();
  Select(SubObj(table, kTableNameSlot), kSelWhole);
  Show(table);
}

Obj** FormTable(Obj** expr, Obj** var, Obj** anchor) {
  JudgeComplexity(expr, var);
  Obj** chosen = nullptr;
  if (!AskRange(expr, var, &chosen)) return nullptr;
  std::unique_ptr<Obj**, void (*)(Obj***)> chosenOwner(new Obj**(chosen), [](Obj*** p) {
    if (*p) DisposeObj(*p);
    delete p;
  });
  Obj** bound = chosen ? VarLookup(TheTheory ? TheTheory : MainTheory, chosen) : nullptr;
  Obj** ref = bound ? MakeVarRef(bound) : nullptr;
  Obj** table = NewTable(1, gRange.isComplex, gRange.count);
  const short code = oCatchError([&] {
    TableOf(table).x0 = gRange.start;
    TableOf(table).step = gRange.step;
    NameTable(table, expr, ref);
    for (int32_t i = 0; i < gRange.count; ++i) {
      SetTableValue(table, i, SampleAt(expr, ref, gRange.start + i * gRange.step));
      oTakeABreath();
    }
  });
  if (ref) DisposeObj(ref);
  if (code) {
    DisposeObj(table);
    oError(code);
  }
  Place(table, anchor);
  UndoSavePropIns(table);
  return table;
}

// The graph's limits are set up, so that ranges that depend on them can be evaluated.
void SetGraphLimits(Obj** graph) {
  if (!graph || !gNumericCommandServices.SetLimits) return;
  double lo = 0, hi = 0;
  gNumericCommandServices.SetLimits(graph, &lo, &hi);
}

// A table of a curve plot: its expression (of a list, the last element) sampled over the plot's
// range with its graph's limits in force, at 100 points or twice the points of its cached curve;
// the table goes after the graph, one level deeper.
Obj** TableFromCurvePlot(Obj** plot) {
  const int32_t cached = gNumericCommandServices.CurvePointCount ? gNumericCommandServices.CurvePointCount(plot) : 0;
  const int32_t n = cached > 0 ? std::min<int32_t>(2 * cached, kMaxTableCount) : 100;
  Obj** expr = SubObj(plot, 1);
  if ((*expr)->type == 'm' && (*expr)->count > 0) expr = SubObj(expr, (*expr)->count - 1);
  Obj** range = SubObj(plot, 2);
  Obj** graph = EnclosingGraph((*plot)->parent);
  SetTheory((*plot)->parent);
  struct Reset {
    ~Reset() { ResetTheory(); }
  } reset;
  SetGraphLimits(graph);
  {
    RangeLoop loop;
    RangeLoopScope scope(loop);
    loop.init(range, n - 1, 2);
    gRange.start = loop.start;
    gRange.end = loop.end;
  }
  gRange.count = n;
  gRange.step = n > 1 ? (gRange.end - gRange.start) / (n - 1) : gRange.step;
  Obj** copy = DupObj(expr);
  std::unique_ptr<Obj**, void (*)(Obj***)> owner(new Obj**(copy), [](Obj*** p) {
    DisposeObj(*p);
    delete p;
  });
  return FormTable(copy, GetRangeVar(range), graph ? graph : plot);
}

// The first curve plot of the graph nearest the selection, or null.
Obj** NearestCurvePlot() {
  Obj** graph = gNumericCommandServices.GetNearestGraph ? gNumericCommandServices.GetNearestGraph() : nullptr;
  if (!graph) return nullptr;
  for (int i = FirstProp(graph); i < (*graph)->count; ++i)
    if (SubObj(graph, i) && (*SubObj(graph, i))->type == 'L') return SubObj(graph, i);
  return nullptr;
}

// Reads text into the table: into a copy first, so a failure leaves the table as it was.
void ReadValues(Obj** table, const std::string& text) {
  Obj** fresh = NewTable(1, IsComplexTable(table), 0);
  TableOf(fresh).x0 = TableOf(table).x0;
  TableOf(fresh).step = TableOf(table).step;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  const short code = oCatchError([&] { ReadInTable(fresh, in.get(), -1); });
  if (code) {
    DisposeObj(fresh);
    oError(code);
  }
  // One step of Undo puts the old values back.
  if ((*table)->parent) {
    ResetUndo();
    UndoSave((*table)->parent, (*table)->index);
  }
  ReSelectTable(table, kTableNoField);
  ResizeTable(table, TableOf(fresh).count, false);
  for (int32_t i = 0; i < TableOf(fresh).count; ++i) SetTableValue(table, i, TableComplex(fresh, i));
  TableOf(table).x0 = TableOf(fresh).x0;
  TableOf(table).step = TableOf(fresh).step;
  DisposeObj(fresh);
  Show(table);
}

// A table of the expression selected at entry, after its statement anchor (none: at the insertion
// point); null when cancelled.
Obj** TableOfSelection(const Sel& entry, Obj** anchor) {
  Obj** expr = SampledExpression(entry);
  std::unique_ptr<Obj**, void (*)(Obj***)> exprOwner(new Obj**(expr), [](Obj*** p) {
    DisposeObj(*p);
    delete p;
  });
  // Names are known in the theory of the selected statement.
  SetTheory(anchor && (*anchor)->parent ? (*anchor)->parent : MainTheory);
  struct Reset {
    ~Reset() { ResetTheory(); }
  } reset;
  Obj** var = GetAVariable(expr, nullptr, nullptr, 2, false);
  if (!var) var = GetAVariable(expr, nullptr, nullptr, 1, false);
  // Inside a graph, its limits are in force while the range is asked for and sampled.
  if (anchor) SetGraphLimits(EnclosingGraph((*anchor)->parent));
  return FormTable(expr, var, anchor);
}

}  // namespace

void DoNewTable() {
  if (!ActiveNotebook) return;
  CheckReCompile();
  // The journal holds this command's tables alone: one step of Undo takes them all out.
  ResetUndo();
  // Each selected place gets its own table; the selection is saved first, since each new table
  // becomes the selection.
  std::vector<Sel> places(TheSelection, TheSelection + SelCount(TheSelection));
  bool made = false;
  for (const Sel& entry : places) {
    CheckReCompile();  // the table made for the entry before changed the notebook
    Obj** anchor = GetObjProp(entry.object);
    Obj** table = nullptr;
    if (anchor && (*anchor)->type == 'L') table = TableFromCurvePlot(anchor);
    else if (!IsProp(entry.object) || IsEquation(entry.object)) table = TableOfSelection(entry, anchor);
    else continue;  // a whole statement of another kind holds nothing to sample
    if (!table) return;  // cancelled
    made = true;
  }
  if (made) return;
  // Nothing selected to sample: the first curve plot of the nearest graph, else a table of the
  // empty placeholder.
  if (Obj** plot = NearestCurvePlot()) {
    TableFromCurvePlot(plot);
    return;
  }
  TableOfSelection(Sel{nullptr, 0}, nullptr);
}

void TableCopy(Obj** table) {
  RefreshTable(table);
  const std::string text = TableAsText(table);
  if (!oStartToCopy()) return;
  oSetClipboardText(text.data(), static_cast<long>(text.size()), 0);
}

void TablePaste(Obj** table) {
  unsigned char hasText = 0;
  oGetClipboardInfo(&hasText, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (hasText) ReadValues(table, ClipboardText(0));
}

void TableSave(Obj** table) {
  oFilename file({}, oGetString(kTableNameString));
  if (!oSaveFileDialog(oGetString(kTableSavePrompt).c_str(), &file)) return;
  RefreshTable(table);
  auto out = oNewOFileStream(file.path());
  WriteOutTable(table, out.get());
  out->close();
}

void TableLoad(Obj** table) {
  oFilename file;
  if (!oOpenFileDialog(oGetString(kTableLoadPrompt).c_str(), &file, "t")) return;
  auto in = oNewIFileStream(file.path());
  std::string text;
  for (int c = in->getChar(); c != oEndOfStream; c = in->getChar()) text += static_cast<char>(c);
  ReadValues(table, text);
}

Obj** PasteNewTable(const std::string& text) {
  Obj** table = TableFromText(text);
  Place(table, nullptr);
  return table;
}
