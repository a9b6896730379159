// The lifeboat's writer: each statement is written on its own, so that one that cannot be
// written leaves an empty assumption in its place and the paths of the others stay right.
#include "notebook/file/rescue_writer.h"

#include <cstring>
#include <set>

#include "engine/conclusions/conclusions.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/rescue.h"
#include "foundation/streams/streams.h"
#include "foundation/objects/tree.h"
#include "notebook/file/file_format.h"
#include "notebook/file/text_writer.h"

namespace {

// The bytes a file would hold: each CR or LF given as text becomes an LF, the rest goes raw.
class FileBytes : public oOStream {
 public:
  std::string bytes;
  void putText(const char* text, long n) override {
    for (long i = 0; i < n; ++i) bytes += text[i] == '\r' ? '\n' : text[i];
    count += n;
  }
  void putString(const char* s) override { putRaw(s, std::strlen(s)); }
  void putChar(char ch) override { putRaw(&ch, 1); }
  void putV(const char* f, va_list args) override {
    const std::string text = format(f, args);
    putRaw(text.data(), text.size());
  }

 private:
  void putRaw(const char* s, size_t n) {
    bytes.append(s, n);
    count += static_cast<int64_t>(n);
  }
};

struct Rescue {
  std::set<Obj**> failed;       // known not to write: written empty at once
  std::set<Obj**> newlyFailed;  // found failing in this pass
  std::set<Obj**> demoted;      // conclusions written as assumptions in this pass
  Obj** guarded = nullptr;      // the statement being written guarded
  RescueChanges* changes = nullptr;
};
Rescue* gRescue = nullptr;

std::string Place(Obj** s) {
  std::vector<int> path;
  if (!PathOf(s, &path)) return "?";
  std::string place;
  for (auto it = path.rbegin(); it != path.rend(); ++it) place += (place.empty() ? "" : ".") + std::to_string(*it + 1);
  return place;
}

bool InsideFailed(Obj** s) {
  for (Obj** h = s; h; h = (*h)->parent)
    if (gRescue->failed.count(h) || gRescue->newlyFailed.count(h)) return true;
  return false;
}

void PutEmptyAssumption(Obj** s) {
  putstream->putString("~A?");
  putstream->putF("~p0\n%hd ", static_cast<short>((*s)->level));
  ShouldNewLineHere = static_cast<int32_t>(putstream->count) + kSoftBreakWidth;
  gRescue->changes->leftEmpty.push_back(Place(s));
}

}  // namespace

bool WriteRescuedStatement(Obj** s) {
  if (!gRescue || s == gRescue->guarded) return false;
  auto* outer = dynamic_cast<FileBytes*>(putstream);
  if (!outer) return false;
  if (gRescue->failed.count(s)) {
    PutEmptyAssumption(s);
    return true;
  }
  FileBytes inner;
  inner.count = outer->count;
  const int32_t breakAt = ShouldNewLineHere;
  Obj** const outerGuarded = gRescue->guarded;
  const size_t demotedBefore = gRescue->changes->asAssumptions.size();
  gRescue->guarded = s;
  putstream = &inner;
  const short code = oCatchError([&] { PutObj(s, false); });
  putstream = outer;
  gRescue->guarded = outerGuarded;
  if (code == 0) {
    outer->bytes += inner.bytes;
    outer->count = inner.count;
    return true;
  }
  oDropError();
  if (code == kErrUserAbort) oError(code);
  ShouldNewLineHere = breakAt;
  gRescue->changes->asAssumptions.resize(demotedBefore);
  gRescue->newlyFailed.insert(s);
  PutEmptyAssumption(s);
  return true;
}

bool RescueDropsPremises(Obj** conclusion) {
  if (!gRescue) return false;
  bool drop = false;
  for (int k = 0, n = ContingCount(conclusion); k < n && !drop; ++k) {
    Obj** premise = ContingAt(conclusion, k);
    std::vector<int> path;
    drop = !premise || !PathOf(premise, &path) || TreeRoot(premise) != TreeRoot(conclusion) || InsideFailed(premise);
  }
  if (drop && gRescue->demoted.insert(conclusion).second) gRescue->changes->asAssumptions.push_back(Place(conclusion));
  return drop;
}

bool RescueWritesNoRecord(Obj** conclusion) {
  if (!gRescue) return false;
  std::vector<int> path;
  return !PathOf(conclusion, &path) || InsideFailed(conclusion) || RescueDropsPremises(conclusion);
}

std::string WriteRescueText(Notebook* notebook, const WindowRecord* window, RescueChanges* changes) {
  Rescue rescue;
  struct Scope {
    explicit Scope(Rescue* r) { gRescue = r; }
    ~Scope() { gRescue = nullptr; }
  } scope(&rescue);
  // An internal check failing in a statement is that statement's failure, not the program's end.
  const oRescueScope rescuing;
  // A statement found failing changes what the ones before it may keep (a conclusion of it): the
  // notebook is written again knowing it.
  for (;;) {
    *changes = {};
    rescue.changes = changes;
    rescue.demoted.clear();
    FileBytes out;
    WriteNotebook(notebook, window, &out);
    if (rescue.newlyFailed.empty()) return out.bytes;
    rescue.failed.insert(rescue.newlyFailed.begin(), rescue.newlyFailed.end());
    rescue.newlyFailed.clear();
  }
}
