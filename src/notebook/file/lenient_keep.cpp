// What a lenient read may keep: a save of it is read strictly, and statements go from the end
// until the save reads back and saves the same.
#include "notebook/file/lenient_keep.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/conclusions/conclusions.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"

namespace {

// The notebook saved unlocked, enciphered as it will be saved when it has a password, or in clear
// (its key and verifier kept as they were). False when the save fails.
bool SaveText(Notebook* notebook, bool enciphered, std::string* text) {
  struct Restore {
    Notebook* n;
    uint8_t locked;
    int32_t key;
    std::string verifier;
    ~Restore() {
      n->locked = locked;
      n->key = key;
      n->passwordVerifier = verifier;
    }
  } restore{notebook, notebook->locked, notebook->key, notebook->passwordVerifier};
  notebook->locked = 0;
  if (!enciphered) {
    notebook->key = 0;
    notebook->passwordVerifier.clear();
  }
  auto out = oNewOMemoryStream(512);
  const short code = oCatchError([&] { WriteNotebook(notebook, nullptr, out.get()); });
  *text = out->finish();
  return code == 0;
}

// The save reads back strictly, through the cipher when the notebook has a password (what reads
// back in clear need not read back enciphered), to a notebook that saves the same.
bool SavesReadably(Notebook* notebook) {
  std::string saved, plain, again;
  if (!SaveText(notebook, true, &saved) || !SaveText(notebook, false, &plain)) return false;
  auto scratch = std::make_unique<Notebook>();
  const bool lenient = LenientReading;
  LenientReading = false;
  WindowRecord window;
  auto in = oNewIMemoryStream(saved.data(), static_cast<long>(saved.size()));
  const short code = oCatchError([&] { ReadNotebook(scratch.get(), in.get(), &window); });
  LenientReading = lenient;
  return code == 0 && SaveText(scratch.get(), false, &again) && again == plain;
}

bool IsContainer(Obj** s) { return IsTheory(s) || IsGraph(s); }

void CollectStatements(Obj** s, std::unordered_set<Obj**>* out) {
  out->insert(s);
  if (!IsContainer(s)) return;
  for (int i = FirstProp(s); i < (*s)->count; ++i)
    if (Obj** inner = SubObj(s, i)) CollectStatements(inner, out);
}

// Links to dropped statements go: a conclusion becomes an assumption, a graph's list loses them.
void ForgetLinks(Obj** s, const std::unordered_set<Obj**>& dropped) {
  if (Obj** list = ContingsOf(s)) {
    ContingList* body = ContingBody(list);
    Obj*** end = body->items + body->count;
    const bool linked = std::any_of(body->items, end, [&](Obj** p) { return dropped.count(p) != 0; });
    if (linked && (*s)->type == 'C') {
      DeContingentConclusion(s);
    } else if (linked) {
      NoteContingencyChange();
      body->count = static_cast<int32_t>(std::remove_if(body->items, end, [&](Obj** p) { return dropped.count(p) != 0; }) - body->items);
    }
  }
  if (!IsContainer(s)) return;
  for (int i = FirstProp(s); i < (*s)->count; ++i)
    if (Obj** inner = SubObj(s, i)) ForgetLinks(inner, dropped);
}

}  // namespace

bool DropWhatDoesNotSaveReadably(Notebook* notebook) {
  Obj** main = notebook->mainTheory;
  bool dropped = false;
  while (main && (*main)->count > FirstProp(main) && !SavesReadably(notebook)) {
    const int last = (*main)->count - 1;
    std::unordered_set<Obj**> gone;
    CollectStatements(SubObj(main, last), &gone);
    DeleteObj(main, last, last + 1);
    ForgetLinks(main, gone);
    dropped = true;
  }
  return dropped;
}
