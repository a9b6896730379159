// The per-container lists of statements by type, rebuilt after any change of a statement list.
#include "foundation/knowledge/statement_index.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "foundation/knowledge/theories.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/objects/tree.h"

namespace {

struct Key {
  Obj** container;
  unsigned char type;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    return std::hash<const void*>()(k.container) * 31 + k.type;
  }
};

struct Index {
  uint64_t generation = UINT64_MAX;
  std::unordered_map<Key, std::vector<Obj**>, KeyHash> lists;
  // The last list asked for: the simplifier asks for the same one over and over.
  Key lastKey{nullptr, 0};
  const std::vector<Obj**>* last = nullptr;
};

Index& TheIndex() {
  static Index index;
  return index;
}

}  // namespace

const std::vector<Obj**>& StatementsOfType(Obj** c, unsigned char type) {
  Index& index = TheIndex();
  if (index.generation != StatementListGeneration()) {
    index.lists.clear();
    index.last = nullptr;
    index.generation = StatementListGeneration();
  }
  const Key key{c, type};
  if (index.last && index.lastKey == key) return *index.last;
  auto [it, fresh] = index.lists.try_emplace(key);
  if (fresh)
    for (int i = FirstProp(c); i < (*c)->count; ++i)
      if (Obj** s = SubObj(c, i); s && (*s)->type == type) it->second.push_back(s);
  index.lastKey = key;
  index.last = &it->second;
  return it->second;
}
