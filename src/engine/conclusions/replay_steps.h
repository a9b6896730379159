// The replayable steps: one row per recorded step id, naming what rebuilds the step on replay.
#pragma once

#include <cstdint>
#include <span>

#include "engine/conclusions/manipulate.h"

// Replay of a step that is not a worker on a selection: the conclusion and the step's data words.
using ReplayEntry = void (*)(Obj** conc, const int32_t* data, int n);
// Replay of a step on its selected part that reads data words after the path: it takes the part,
// the words after the path and the conclusion, and returns the part's replacement.
using PartReplay = Obj** (*)(Obj** part, const int32_t* data, int n, Obj** conc);

// At most one of worker, part and entry is set. A worker or a part replay runs on the part the
// recorded path leads to, with the conclusion and its theory current; an entry reads the whole
// step itself. A row with none only follows the path.
struct ReplayStepRow {
  int32_t id;
  ManipWorker worker = nullptr;
  PartReplay part = nullptr;
  ReplayEntry entry = nullptr;
};

// Every row, in the order of their ids.
std::span<const ReplayStepRow> ReplaySteps();
// The row of a step id; null for an id no command records.
const ReplayStepRow* FindReplayStep(int32_t id);
