// Writing a whole notebook file: version, window, preferences, statements, contingencies, end.
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/objects/errors.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "notebook/file/file_format.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/notebook.h"
#include "notebook/file/text_writer.h"

namespace {

// The operand of a data plot, looked at through parentheses.
Obj** Unwrapped(Obj** h) {
  while (h && (*h)->type == '(' && (*h)->count > 0) h = SubObj(h, 0);
  return h;
}

// Searches depth first and stops at the first object that calls for version 300; a null handle
// answers false.
bool NeedsVersion300(Obj** h) {
  if (!h) return false;
  const unsigned char type = (*h)->type;
  if (type == 'Y' || type == 'F') return true;
  if (type == 'S') {
    // The data operand is the third subobject. Testing the count first keeps an 'S' with fewer
    // from being read past its end.
    const int data = FirstSubObj(h) + 2;
    Obj** operand = data < (*h)->count ? Unwrapped(SubObj(h, data)) : nullptr;
    if (operand && ((*operand)->type == '*' || (*operand)->type == 'm')) return true;
  }
  // Any other type is a leaf here, so its subobjects are not searched.
  if (!IsTheory(h) && !IsGraph(h)) return false;
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (NeedsVersion300(SubObj(h, i))) return true;
  return false;
}

// Restores the writer's globals after a write, also on an error.
class WriterScope {
 public:
  // Only putstream gets its former value back. The destructor sets both Saving flags to false
  // whatever they were before, and CopyDisplayedDigits stays false.
  explicit WriterScope(oOStream* out) : previous_(putstream) {
    putstream = out;
    ShouldNewLineHere = out->count + kSoftBreakWidth;
    CopyDisplayedDigits = false;
    SavingConclusionSteps = true;
  }
  ~WriterScope() {
    putstream = previous_;
    SavingConclusionSteps = false;
    SavingGraphCaches = false;
  }
  WriterScope(const WriterScope&) = delete;
  WriterScope& operator=(const WriterScope&) = delete;

 private:
  oOStream* previous_;
};

}  // namespace

// Reads single digits at positions 0, 2 and 4, so "3.0.1" gives 300 + 0 + 1 = 301. A text under
// five characters gives 0.
int OwnVersion() {
  const std::string text = oGetString(kVersionString);
  if (text.size() < 5) return 0;
  return (text[0] - '0') * 100 + (text[2] - '0') * 10 + (text[4] - '0');
}

// Unlike OwnVersion, this keeps what follows the third digit up to a space: "3.0.1b2 x" becomes
// "301b2".
std::string OwnVersionText() {
  const std::string text = oGetString(kVersionString);
  if (text.size() < 5) return "0";
  std::string version{text[0], text[2], text[4]};
  for (size_t i = 5; i < text.size() && text[i] != ' '; ++i) version += text[i];
  return version;
}

// A key or a password verifier settles the answer, so the tree is searched only when the notebook
// has neither.
int MinimumVersion(Notebook* notebook) {
  return notebook->key != 0 || !notebook->passwordVerifier.empty() || NeedsVersion300(notebook->mainTheory) ? 300 : 200;
}

void WriteNotebook(Notebook* notebook, const WindowRecord* window, oOStream* out) {
  if (notebook->locked) oError(kErrNotebookLocked);
  // A password's notebook is written under a fresh cipher key each time.
  const bool enciphered = !notebook->passwordVerifier.empty();
  if (enciphered) notebook->key = NewCipherKey();
  // Declared before cipher, so on an early exit the cipher stream is destroyed first and putstream
  // then returns to its former stream.
  WriterScope scope(out);
  SavingGraphCaches = notebook->prefs.cacheSwitch & kSaveGraphCaches;
  out->putF("%cv%s %hd\n", '~', OwnVersionText().c_str(), static_cast<short>(MinimumVersion(notebook)));
  const WindowRecord w = window ? *window : WindowRecord{};
  out->putF("%cw%ld %ld %ld %ld ", '~', long(w.top), long(w.left), long(w.height), long(w.width));
  out->putF("%ld %ld %ld %ld ", long(w.verticalScroll), long(w.panoramaHeight), long(w.horizontalScroll),
            long(w.panoramaWidth));
  std::unique_ptr<EnkryptStream> cipher;
  if (enciphered) {
    // The version and window lines are already in out unenciphered, and this start goes there too.
    // Preferences and statements then pass through cipher by way of putstream.
    WriteCipherStart(notebook, notebook->key, out);
    cipher = NewEnkryptStream(out, notebook->key);
    putstream = cipher.get();
  }
  WriteOutPrefs(&notebook->prefs, putstream);
  // The soft break is measured from the count of the stream now in use, which for an enciphered
  // notebook is no longer out.
  ShouldNewLineHere = putstream->count + kSoftBreakWidth;
  PutObj(notebook->mainTheory, false);
  if (enciphered) {
    WriteCipherEnd(putstream);
    putstream = out;
  }
  out->putString("~e\n");
}
