// Step records: creation and copies, the gathering buffer, paths, answers, the steps line and the
// text form.
#include "engine/conclusions/steps.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/conclusions/conclusions.h"
#include "engine/conclusions/modes.h"
#include "foundation/objects/constructors.h"
#include "foundation/interaction/selection.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"

// Gathers what a running command did and turns it into a step on its conclusion's linked list,
// which can then be copied, shown as a line of names, or written to and read from a notebook. A
// command first appends its path and other words to additionalData and its answers to
// BigExpandAnswers; RememberStep then builds the step from both and empties them for the next
// command. Replay uses the same BigExpandAnswers: StartAnswerReplay fills it from a step's bits,
// and NextReplayedAnswer reads it through the cursor.
std::vector<int32_t> additionalData;
AnswerRecord BigExpandAnswers;
int BigExpandReplayCursor = 0;

namespace {

// General string of each step id's name, by id & 0x3FF (1..49).
constexpr std::array<int16_t, 50> kManipNameTable = {
    0,   182, 183, 184, 185, 186, 187, 188, 0,   189,  // 0-9
    190, 191, 192, 193, 194, 226, 231, 232, 197, 195,  // 10-19
    196, 198, 199, 200, 201, 202, 203, 204, 206, 208,  // 20-29
    210, 211, 212, 213, 214, 214, 207, 215, 216, 217,  // 30-39
    218, 219, 220, 221, 222, 223, 227, 228, 229, 230,  // 40-49
};

// Packs the type above the low byte and the operand count into it; only the count's low 8 bits are
// kept, so 3 and 259 operands look alike.
int32_t ShapeWord(Obj** h) { return static_cast<int32_t>((*h)->type) << 8 | ((*h)->count & 0xFF); }

// Steps are kept in the order they were made, so a new one goes to the end. The list takes over
// the step, which FreeSteps later deletes.
void AppendStep(Obj** conc, ManipStep* step) {
  ManipStep* first = FirstStep(conc);
  if (!first) {
    SetFirstStep(conc, step);
    return;
  }
  while (first->next) first = first->next;
  first->next = step;
}

// The data words of a step of the older path form (no shape words): the path is spread out to
// pairs {-1 in place of a shape word, index}; words after the path follow as they were written.
std::vector<int32_t> ReadOldFormData(oIStream* s, int32_t n) {
  if (n <= 3) {
    std::vector<int32_t> data;
    for (int32_t i = 0; i < n; ++i) data.push_back(s->getInt());
    return data;
  }
  std::vector<int32_t> data(static_cast<size_t>(2 * n - 1), 0);
  int32_t k = 0;
  for (; k < n - 2; ++k) {
    data[2 * k] = -1;
    data[2 * k + 1] = s->getInt();
    if (data[2 * k + 1] < 0) break;
  }
  // Starts just behind the pair that held the negative index. If no index was negative, k is n - 2
  // and nothing more is read here.
  for (int32_t i = 2 * std::min(k, n - 2) + 2; i < 2 * n - 2; ++i) {
    // Looks one character ahead, because a line may hold fewer words than there is room for and
    // getInt must not run on into the next step's line. Words not found stay 0.
    const int c = s->getChar();
    s->unGetChar(c);
    if (c == '\n' || c == oEndOfStream) break;
    data[i] = s->getInt();
  }
  return data;
}

// Reads a count from a file: 13136 unless 0 <= n <= limit.
int32_t ReadCount(oIStream* s, int32_t limit) {
  const int32_t n = s->getInt();
  if (n < 0 || n > limit) oError(kErrBadInput);
  return n;
}

}  // namespace

int ManipName(int32_t id) {
  // The mask drops the drag offset, so a drag form has the name of its command: 1035 & 0x3FF is
  // 11. The copy steps 1022 and 1023 fall beyond the table and have no name.
  const int32_t k = id & 0x3FF;
  return k >= 1 && k < static_cast<int32_t>(kManipNameTable.size()) ? kManipNameTable[k] : 0;
}

// ---- Records ----

ManipStep* NewManipStep(int32_t id, uint8_t simplify, uint8_t casing, const int32_t* data, int32_t n) {
  auto* step = new ManipStep;
  step->id = id;
  step->simplify = simplify;
  step->casing = casing;
  // With null data the step gets n zero words.
  step->data.assign(static_cast<size_t>(std::max(n, 0)), 0);
  if (data) std::copy(data, data + n, step->data.begin());
  return step;
}

ManipStep* FirstStep(Obj** s) { return static_cast<ManipStep*>(Slot(s, kConclusionStepsSlot).ptr); }

// Only the slot changes: a list that was there is not freed, so its owner must free it or keep it
// elsewhere.
void SetFirstStep(Obj** s, ManipStep* first) { Slot(s, kConclusionStepsSlot).ptr = first; }

void FreeSteps(ManipStep* first) {
  while (first) {
    ManipStep* next = first->next;
    delete first;
    first = next;
  }
}

// Copying a step copies its data words too, so both lists can be changed and freed independently.
// The copied next still points into the old list and is cleared at once.
ManipStep* CopySteps(const ManipStep* first) {
  ManipStep* head = nullptr;
  ManipStep** tail = &head;
  for (; first; first = first->next) {
    *tail = new ManipStep(*first);
    (*tail)->next = nullptr;
    tail = &(*tail)->next;
  }
  return head;
}

int CountSteps(Obj** s) {
  int n = 0;
  for (ManipStep* step = FirstStep(s); step; step = step->next) ++n;
  return n;
}

// ---- Gathering ----

void RememberAdditionalStepData(const int32_t* words, int n) { additionalData.insert(additionalData.end(), words, words + n); }

void SaveRemember(std::vector<int32_t>* save) {
  *save = std::move(additionalData);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  additionalData.clear();
}

void RestoreRemember(const std::vector<int32_t>& save) {
  if (!additionalData.empty()) oAssertionFailure("RestoreRemember");
  additionalData = save;
}

void ForgetAdditionalStepData() { additionalData.clear(); }

void SubLocation(std::vector<int32_t>* out, Obj** x, Obj** root) {
  std::vector<Obj**> chain;
  // Climbs from x to root, so the chain is collected backwards and written out in reverse. An x
  // that does not lie under root runs out of parents and is fatal.
  for (Obj** p = x; p != root; p = (*p)->parent) {
    if (!p) oAssertionFailure("SubLocation");
    chain.push_back(p);
  }
  // An x two levels below root gives five words: shape, index, shape, index, shape. x equal to
  // root gives just the one shape.
  out->push_back(ShapeWord(root));
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out->push_back((**it)->index);
    out->push_back(ShapeWord(*it));
  }
}

uint32_t NormalizedPosition(Obj** x, uint32_t position) {
  if (IsSpecialPosition(position)) return position;
  if ((*x)->type == 'm') {
    int rows = 0, cols = 0;
    GetDimensions(x, &rows, &cols);
    // A matrix block has its rows in bits 8-15 and its columns in the low byte, so 0x0203 is the
    // whole of a 2 by 3 matrix.
    const bool full = position < 0x10000 && static_cast<int>((position >> 8) & 255) == rows &&
                      static_cast<int>(position & 255) == cols;
    return full ? kSelWhole : position;
  }
  if (IsNary(x)) {
    // Bit 15 is ignored here: with three operands, both 3 and 0x8003 count as the whole object.
    const bool full = (position >> 16) == 0 && static_cast<int32_t>(position & 0x7FFF) == (*x)->count;
    return full ? kSelWhole : position;
  }
  return kSelWhole;
}

void RememberStepSelection(Obj** conc, Obj** x, uint32_t position) {
  if (!IsEquation(conc)) return;
  if (!x) {
    const int32_t words[3] = {-1, 0xFFFF, static_cast<int32_t>(position & 0xFFFF)};
    RememberAdditionalStepData(words, 3);
    return;
  }
  position = NormalizedPosition(x, position);
  SubLocation(&additionalData, x, SubObj(conc, 0));
  // The -1 stands where the next index would be and so ends the path; the position follows as its
  // high and low halves.
  const int32_t words[3] = {-1, static_cast<int32_t>(position >> 16), static_cast<int32_t>(position & 0xFFFF)};
  RememberAdditionalStepData(words, 3);
}

void RememberStepContingent(Obj** conc, Obj** s) {
  if ((*conc)->type != 'C') return;
  int32_t index = -1;
  if (s) {
    if (!IsProp(s)) oAssertionFailure("Contingency Not Found");
    // s is added before it is looked up, so that an index exists to be recorded.
    AppendConting(conc, s);
    index = FindConting(conc, s);
    if (index < 0) oAssertionFailure("Contingency Not Found");
  }
  RememberAdditionalStepData(&index, 1);
}

void RememberStep(int32_t id, Obj** conc) {
  // Both buffers are emptied even when no step is made; otherwise their contents would end up in
  // the next command's step.
  if ((*conc)->type != 'C') {
    ForgetAdditionalStepData();
    BigExpandAnswers = {};
    return;
  }
  ManipStep* step = NewManipStep(id, AutoSimplifyMode, AutoCasingMode, additionalData.data(),
                                 static_cast<int32_t>(additionalData.size()));
  step->bits = EncodeAnswers(BigExpandAnswers);
  step->extra = id == kRowReduceStep ? 1 : 0;
  ForgetAdditionalStepData();
  BigExpandAnswers = {};
  AppendStep(conc, step);
}

// ---- Answers ----

int32_t EncodeAnswers(const AnswerRecord& answers) {
  if (answers.count == 0) return 0;
  // Answers 2, 1 give pairs 6, whose highest nonzero pair already shows the count. Answers 1, 0
  // give pairs 1, which would read back as one answer, so the count 2 is added: 0x42000001.
  const int last = (answers.pairs >> (2 * (answers.count - 1))) & 3;
  if (last != 0) return answers.pairs;
  return answers.pairs | kAnswerCountFlag | (answers.count << 24);
}

AnswerRecord DecodeAnswers(int32_t bits) {
  AnswerRecord answers;
  answers.pairs = bits & 0x3FFF;
  if (bits & kAnswerCountFlag) {
    // Four bits can hold up to 15, so the count is cut to the seven pairs there are.
    answers.count = std::min((bits >> 24) & 15, kMaxRecordedAnswers);
    return answers;
  }
  for (int k = 0; k < kMaxRecordedAnswers; ++k)
    if ((answers.pairs >> (2 * k)) & 3) answers.count = k + 1;
  return answers;
}

int ReplayedAnswer(const AnswerRecord& answers, int k) {
  if (answers.count == 0) return 0;
  // Questions beyond the recorded ones repeat the last answer, so the cursor may run past the
  // count.
  k = std::min(k, answers.count - 1);
  return (answers.pairs >> (2 * k)) & 3;
}

void RecordAnswer(int answer) {
  // An eighth answer is dropped, which keeps pairs within the 14 bits that DecodeAnswers reads.
  if (BigExpandAnswers.count >= kMaxRecordedAnswers) return;
  BigExpandAnswers.pairs |= (answer & 3) << (2 * BigExpandAnswers.count);
  ++BigExpandAnswers.count;
}

void StartAnswerReplay(int32_t bits) {
  BigExpandAnswers = DecodeAnswers(bits);
  BigExpandReplayCursor = 0;
}

int NextReplayedAnswer() { return ReplayedAnswer(BigExpandAnswers, BigExpandReplayCursor++); }

// ---- Showing and saving ----

std::string GetStepsDepiction(Obj** conc) {
  std::string line;
  for (ManipStep* step = FirstStep(conc); step; step = step->next) {
    const int name = ManipName(step->id);
    if (name) {
      const std::string text = oGetString(name);
      // The test comes before the name is added, so names are never cut in the middle; the first
      // that does not fit ends the line.
      if (text.size() + line.size() > static_cast<size_t>(kStepsLineWidth)) {
        line += "...";
        return line;
      }
      line += text;
    }
    if (step->next) line += ' ';
  }
  return line;
}

// ReadSteps relies on this order of fields; a change here needs a new file version there.
void WriteSteps(oOStream* s, Obj** conc) {
  for (ManipStep* step = FirstStep(conc); step; step = step->next) {
    s->putInt(step->id);
    s->putInt(step->n());
    s->putInt(step->simplify);
    s->putInt(step->casing);
    s->putInt(step->bits);
    for (int32_t w : step->data) s->putInt(w);
    s->putInt(step->extra);
    s->putLine("}");
  }
  const ConclusionState& state = StateOf(conc);
  s->putInt(-2);
  s->putInt(((state.flags & kConclusionPending) ? 1 : 0) | (state.errorNumber ? 2 : 0));
  s->putInt(-1);
}

void ReadSteps(Obj** conc, oIStream* s, int version) {
  if (!IsEquation(conc)) oError(kErrBadInput);
  TxConclusion(conc, nullptr);
  for (;;) {
    const int32_t w = s->getInt();
    if (w == -1) break;
    if (w == -2) {
      const int32_t flags = s->getInt();
      if (flags & 1) StateOf(conc).flags |= kConclusionPending;
      // The file tells only that the replay failed, not with which error, so a general number
      // stands in.
      if (flags & 2) StateOf(conc).errorNumber = kErrSavedReplayFailed;
      s->getInt();
      break;
    }
    // The old path form nearly doubles on reading, to 2n - 1 words, so only half the limit is
    // allowed for it.
    const int32_t n = ReadCount(s, version <= 161 ? kMaxStepWords / 2 : kMaxStepWords);
    // The pointer owns the step until AppendStep takes it over.
    std::unique_ptr<ManipStep> step(NewManipStep(w, static_cast<uint8_t>(s->getInt() & 0xFF), 0, nullptr, 0));
    // Files before version 161 hold no answers; this pattern decodes to seven answers of 1, and
    // since the last one repeats, every question in the replay gets 1.
    step->bits = 0x5555;
    if (version >= 161) {
      step->casing = static_cast<uint8_t>(s->getInt() & 0xFF);
      step->bits = s->getInt();
    }
    if (version >= 162) {
      for (int32_t i = 0; i < n; ++i) step->data.push_back(s->getInt());
      step->extra = s->getInt();
    } else {
      step->data = ReadOldFormData(s, n);
    }
    s->skipToChar('\n');
    AppendStep(conc, step.release());
  }
  Select(conc, kSelWhole);
}
