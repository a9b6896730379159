// The FFT and Inverse FFT commands: every selected table statement gets its transform as a new
// table one outline level deeper right after it.
#include <vector>

#include "foundation/objects/errors.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "numeric/commands/command_hooks.h"
#include "numeric/commands/fourier.h"
#include "numeric/commands/numeric_commands.h"

namespace {

// Shows a new table after its source: placed, its heading placeholder selected, scrolled to.
void DisplayTable(Obj** table, Obj** source) {
  PlaceAfter(table, source, true);
  if ((*table)->count > 0 && SubObj(table, 0)) Select(SubObj(table, 0), kSelWhole);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

void TransformSelectedTables(bool inverse) {
  if (SelCount(TheSelection) == 0) return;
  HiliteSel(false);
  Sel saved[kSelArraySize];
  SaveSel(saved);
  for (const Sel* entry = saved; entry->object; ++entry) {
    Obj** source = GetSelProp(entry);
    double step = 0;
    bool isComplex = false;
    std::vector<cx> values;
    if (!source || (*source)->type != 'N' || !ReadTableValues(source, &step, &isComplex, &values))
      ErrorNObj(kErrNotATable, entry->object);
    oTakeABreath();
    const FftTable result = TransformTable(values, step, inverse);
    oTakeABreath();
    DisplayTable(MakeTable(0.0, result.step, result.values, result.complex), source);
  }
}

}  // namespace

void DoFFT() { TransformSelectedTables(false); }
void DoInverseFFT() { TransformSelectedTables(true); }
