// The per-container lists of statements by type, rebuilt after any change of a statement list.
#include "foundation/knowledge/statement_index.h"

#include <cstdint>
#include <unordered_map>

#include "foundation/knowledge/theories.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/objects/tree.h"

namespace {

// One container's statements filed by type, and its containers.
struct Filed {
  std::unordered_map<unsigned char, std::vector<Obj**>> byType;
  std::vector<Obj**> containers;
};

struct Index {
  uint64_t generation = UINT64_MAX;
  std::unordered_map<Obj**, Filed> containers;
  // The last container asked about: the simplifier asks about the same one over and over.
  Obj** lastContainer = nullptr;
  Filed* last = nullptr;
};

Index& TheIndex() {
  static Index index;
  return index;
}

const std::vector<Obj**>& NoStatements() {
  static const std::vector<Obj**> none;
  return none;
}

// Container c's lists, filed by one walk of its statements the first time they are asked for.
const Filed& FiledStatements(Obj** c) {
  Index& index = TheIndex();
  if (index.generation != StatementListGeneration()) {
    index.containers.clear();
    index.last = nullptr;
    index.generation = StatementListGeneration();
  }
  if (index.last && index.lastContainer == c) return *index.last;
  auto [it, fresh] = index.containers.try_emplace(c);
  if (fresh)
    for (int i = FirstProp(c); i < (*c)->count; ++i) {
      if (i + kPrefetchAhead < (*c)->count) PrefetchObj(SubObj(c, i + kPrefetchAhead));
      Obj** s = SubObj(c, i);
      if (!s) continue;
      it->second.byType[(*s)->type].push_back(s);
      if (IsTheory(s)) it->second.containers.push_back(s);
    }
  index.lastContainer = c;
  index.last = &it->second;
  return it->second;
}

}  // namespace

const std::vector<Obj**>& StatementsOfType(Obj** c, unsigned char type) {
  const Filed& filed = FiledStatements(c);
  const auto it = filed.byType.find(type);
  return it == filed.byType.end() ? NoStatements() : it->second;
}

const std::vector<Obj**>& ContainersIn(Obj** c) { return FiledStatements(c).containers; }
