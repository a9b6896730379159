// A notebook that reads saves to one that reads the same: read, save, read the save, save again.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/knowledge/theories.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/obj.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"
#include "notebook/file/record_fields.h"
#include "notebook/file/statements.h"

namespace roundtrip {

// The tree as text: type, outline level and collapse bits, leaf values, then the children.
inline void Dump(Obj** h, std::string* out) {
  if (!h) {
    *out += "_";
    return;
  }
  const Obj& o = **h;
  char head[64];
  std::snprintf(head, sizeof head, "%c%d.%d", o.type, o.level, o.flags & (kObjCollapsed | kObjCollapseLocked));
  *out += head;
  if (o.type == '\'' || o.type == 'n') *out += std::string("\"") + ObjText(h) + "\"";
  else if (o.type == 'i') *out += std::to_string(ObjInt(h));
  else if (o.type == 'r') *out += std::to_string(ObjReal(h));
  else if (o.type == '`') *out += ObjWild(h);
  else if (o.type == 'H') *out += std::to_string(RuleKind(h));
  *out += "[";
  for (int i = FirstSubObj(h); i < o.count; ++i) Dump(SubObj(h, i), out);
  *out += "]";
}

struct Read {
  std::unique_ptr<Notebook> notebook = std::make_unique<Notebook>();
  short code = 0;
  std::string dump;
};

inline Read ReadText(const std::string& text, bool lenient) {
  Read r;
  LenientReading = lenient;
  WindowRecord window;
  auto in = oNewIMemoryStream(text.data(), static_cast<long>(text.size()));
  r.code = oCatchError([&] { ReadNotebook(r.notebook.get(), in.get(), &window); });
  LenientReading = false;
  if (r.notebook->mainTheory) Dump(r.notebook->mainTheory, &r.dump);
  return r;
}

// The notebook saved (unlocked: a locked notebook is saved once its password was given).
inline short Save(Notebook* notebook, std::string* text) {
  notebook->locked = 0;
  auto out = oNewOMemoryStream(512);
  const short code = oCatchError([&] { WriteNotebook(notebook, nullptr, out.get()); });
  *text = out->finish();
  return code;
}

// Empty when data does not read or reads, saves and reads back the same; else what went wrong.
// A lenient read that fails keeps what it read before (the program opens it as an untitled
// copy), so that is checked too. An enciphered notebook gets a fresh key with every save, so its
// saves are compared without it.
inline std::string Problem(const std::string& data, bool lenient) {
  Read first = ReadText(data, lenient);
  const bool keeps = first.notebook->mainTheory && (*first.notebook->mainTheory)->count > FirstProp(first.notebook->mainTheory);
  if (first.code && !(lenient && keeps && first.code != kErrUserAbort)) return "";
  if (!first.notebook->mainTheory) return "read without a main theory";
  std::string saved;
  if (const short code = Save(first.notebook.get(), &saved)) return "the save fails with " + std::to_string(code);
  Read second = ReadText(saved, false);
  if (second.code) return "the save does not read back (" + std::to_string(second.code) + "):\n" + saved;
  if (second.dump != first.dump) return "the save reads back otherwise:\n" + saved;
  if (first.notebook->key) {
    for (Notebook* n : {first.notebook.get(), second.notebook.get()}) {
      n->key = 0;
      n->passwordVerifier.clear();
    }
    if (Save(first.notebook.get(), &saved)) return "the save without a password fails";
  }
  std::string again;
  if (const short code = Save(second.notebook.get(), &again)) return "the second save fails with " + std::to_string(code);
  if (again != saved) return "the two saves differ:\n" + saved + "\n----\n" + again;
  return "";
}

}  // namespace roundtrip
