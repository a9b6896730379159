// The links between a notebook's statements as text: each statement by its number in outline order,
// its type and level, and each conclusion and graph with the numbers of its premises; and the
// notebook written and read back, to compare the links it keeps.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/conclusions/conclusions.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/errors.h"
#include "foundation/objects/tree.h"
#include "foundation/streams/streams.h"
#include "notebook/file/file_format.h"
#include "notebook/file/notebook.h"

// Every statement of container and its sub-theories, in outline order.
inline void CollectStatements(Obj** container, std::vector<Obj**>* out) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    out->push_back(s);
    if (IsTheory(s)) CollectStatements(s, out);
  }
}

// "?" stands for a premise that is not a statement of the notebook. Without declarations (reading a
// file declares the names its statements use that the notebook left undeclared), the others are
// numbered and a premise that is a declaration is "V".
inline std::string PremiseLinks(Obj** main, bool declarations = true) {
  std::vector<Obj**> all;
  CollectStatements(main, &all);
  if (!declarations) std::erase_if(all, [](Obj** s) { return (*s)->type == 'V'; });
  std::map<Obj**, size_t> number;
  for (size_t k = 0; k < all.size(); ++k) number[all[k]] = k;
  std::string out;
  for (size_t k = 0; k < all.size(); ++k) {
    out += std::to_string(k) + static_cast<char>((*all[k])->type) + std::to_string((*all[k])->level);
    if (HasContings(all[k])) {
      out += "(";
      for (int p = 0; p < ContingCount(all[k]); ++p) {
        Obj** premise = ContingAt(all[k], p);
        const auto at = number.find(premise);
        const bool declaration = !declarations && premise && !IsDisposedHandle(premise) && (*premise)->type == 'V';
        out += (p ? "," : "") + (declaration ? std::string("V")
                                 : at == number.end() ? std::string("?")
                                                      : std::to_string(at->second));
      }
      out += ")";
    }
    out += " ";
  }
  return out;
}

// The notebook as its file holds it.
inline std::string NotebookText(Notebook* nb) {
  auto out = oNewOMemoryStream(512);
  WriteNotebook(nb, nullptr, out.get());
  return out->finish();
}

// nb written and read into a new notebook, which with is given (in the read's error frame); nb is
// the active notebook again after. "read error N" when the read fails, else what with returns.
inline std::string Reopened(Notebook* nb, const std::function<std::string(Notebook*)>& with) {
  const std::string written = NotebookText(nb);
  auto copy = std::make_unique<Notebook>();
  WindowRecord window;
  auto in = oNewIMemoryStream(written.data(), static_cast<long>(written.size()));
  std::string result;
  const short code = oCatchError([&] {
    ReadNotebook(copy.get(), in.get(), &window);
    result = with(copy.get());
  });
  SetActiveNotebook(nb);
  return code ? "read error " + std::to_string(code) : result;
}
