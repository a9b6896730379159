// Step records of conclusions: the gathering buffer of a running command, selection paths, the
// answers to confirmation questions, the steps line and the text form inside notebook files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objects/obj.h"

class oOStream;
class oIStream;

struct ManipStep {
  ManipStep* next = nullptr;
  int32_t id = 0;
  uint8_t simplify = 0;
  uint8_t casing = 0;
  int32_t bits = 0;   // answers to questions, 2 bits each, first lowest (see EncodeAnswers)
  int32_t extra = 0;  // 1 on a step of id 39; inherited by conclusions made from this one
  std::vector<int32_t> data;
  int32_t n() const { return static_cast<int32_t>(data.size()); }
};

// Step ids that are not commands.
enum : int32_t {
  kStepImplicit = 1021,     // a graph's implicit equation: right side := lhs - rhs of the premise
  kStepCopyWrapped = 1022,  // premise not a relation: expression := premise = premise
  kStepCopy = 1023,         // premise a relation: expression := premise
  kStepDragOffset = 1024,   // drag forms are 1024 + the command's id
};
constexpr int32_t kRowReduceStep = 39;
// Most data words a step read from a file may have (the block size the record can hold).
constexpr int32_t kMaxStepWords = (1 << 22) - 16;
// Steps line: names beyond this many characters give way to "...".
constexpr int kStepsLineWidth = 44;
// Error number given to a conclusion whose saved state says its last replay failed.
constexpr short kErrSavedReplayFailed = 13280;

// General string of the name of step id k (1..49); 0 for none.
int ManipName(int32_t id);

// ---- Records ----
ManipStep* NewManipStep(int32_t id, uint8_t simplify, uint8_t casing, const int32_t* data, int32_t n);
// The first step of a statement ('A' or 'C'), null when none.
ManipStep* FirstStep(Obj** s);
void SetFirstStep(Obj** s, ManipStep* first);
// Frees a list of steps.
void FreeSteps(ManipStep* first);
// A copy of a list of steps, in the same order.
ManipStep* CopySteps(const ManipStep* first);
int CountSteps(Obj** s);

// ---- Gathering ----
extern std::vector<int32_t> additionalData;
void RememberAdditionalStepData(const int32_t* words, int n);
// Moves the buffer out (into save) and empties it; RestoreRemember copies it back into the empty
// buffer (fatal "RestoreRemember" when the buffer is not empty).
void SaveRemember(std::vector<int32_t>* save);
void RestoreRemember(const std::vector<int32_t>& save);
void ForgetAdditionalStepData();
// Appends the shape and index words of the path from root down to x.
void SubLocation(std::vector<int32_t>* out, Obj** x, Obj** root);
// The position a path records for {x, position}: a full operand range, a full matrix block and
// any position in an object that is neither n-ary nor a matrix count as the whole object.
uint32_t NormalizedPosition(Obj** x, uint32_t position);
// Appends the path of {x, position} within conc's expression (only for 'A' and 'C').
void RememberStepSelection(Obj** conc, Obj** x, uint32_t position);
// Makes s a contingency of the conclusion conc and appends its index (s null appends -1).
void RememberStepContingent(Obj** conc, Obj** s);
// Ends the step of a conclusion with the gathered words and answers; for any other statement the
// gathered data is dropped.
void RememberStep(int32_t id, Obj** conc);

// ---- Answers to confirmation questions ----
// Answers are kept in the order asked, 2 bits each, the first in the lowest bits; at most seven.
// When the last recorded answer is 0 the count is kept too (bits 24-27 with flag 0x40000000), so a
// declined last question is never taken for "no more answers". Older steps hold no count: their
// answers run up to the highest nonzero pair.
constexpr int kMaxRecordedAnswers = 7;
constexpr int32_t kAnswerCountFlag = 0x40000000;
struct AnswerRecord {
  int32_t pairs = 0;
  int count = 0;
};
int32_t EncodeAnswers(const AnswerRecord& answers);
AnswerRecord DecodeAnswers(int32_t bits);
// Answer k of a replay: the recorded one, or the last recorded beyond the count (0 when none).
int ReplayedAnswer(const AnswerRecord& answers, int k);
// The answers of the step being made, or being replayed (with the replay's cursor).
extern AnswerRecord BigExpandAnswers;
extern int BigExpandReplayCursor;
void RecordAnswer(int answer);
// Sets up a replay of a step's answers.
void StartAnswerReplay(int32_t bits);
int NextReplayedAnswer();

// ---- Showing and saving ----
// The names of the steps, separated by blanks; "..." when they do not fit in 44 characters.
std::string GetStepsDepiction(Obj** conc);
// Writes conc's steps, then -2, the state flags (1 pending, 2 in error) and -1.
void WriteSteps(oOStream* s, Obj** conc);
// Reads the steps of an assumption or conclusion (13136 for any other statement or malformed
// input) written by a file of the given version; the statement becomes a conclusion holding them.
void ReadSteps(Obj** conc, oIStream* s, int version);
