// Knowledge tables: building, copying and freeing them, the current theory, and finding a variable's element.
#include "foundation/knowledge/knowledge.h"

#include <cmath>
#include <vector>

#include "foundation/knowledge/declarations.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/statement_index.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/objects/tree.h"

Obj** TheTheory = nullptr;

namespace {

constexpr int kFirstSubTableSize = 2;

knowlist*& TableSlot(Obj** container) {
  return *reinterpret_cast<knowlist**>(&Slot(container, kTheoryKnowledgeSlot).ptr);
}

// The container that holds container c, or null for a root.
Obj** ParentContainer(Obj** c) {
  Obj** p = (*c)->parent;
  while (p && !IsTheory(p)) p = (*p)->parent;
  return p;
}

bool IsOwnElement(Obj** s) { return s && (*s)->type == 'V' && DeclBehavior(s) == 0; }

void FreeSubTables(knowlist* table) {
  for (knowledge& k : table->elements) k.subTable.reset();
}

std::unique_ptr<knowlist> CopyTable(const knowlist& source, knowledge* owner, knowlist* parent);

// Copies everything of source into target except its key; target gets its own sub-table.
void CopyElement(const knowledge& source, knowledge* target, knowlist* targetTable) {
  target->definition = source.definition;
  target->lower = source.lower;
  target->upper = source.upper;
  target->differential = source.differential;
  target->independence = source.independence;
  target->order = source.order;
  target->flags = source.flags;
  target->temporary = source.temporary;
  target->subTable = source.subTable ? CopyTable(*source.subTable, target, targetTable) : nullptr;
}

std::unique_ptr<knowlist> CopyTable(const knowlist& source, knowledge* owner, knowlist* parent) {
  auto copy = std::make_unique<knowlist>();
  copy->owner = owner;
  copy->parent = parent;
  for (const knowledge& k : source.elements) {
    knowledge& element = copy->elements.emplace_back();
    element.key = k.key;
    CopyElement(k, &element, copy.get());
  }
  return copy;
}

// The element of a subscript code in the sub-table of owner, made when missing.
knowledge* SubElement(knowledge* owner, knowlist* ownerTable, intptr_t code) {
  if (!owner->subTable) {
    owner->subTable = std::make_unique<knowlist>();
    owner->subTable->owner = owner;
    owner->subTable->parent = ownerTable;
    owner->subTable->elements.resize(kFirstSubTableSize);
  }
  knowlist* sub = owner->subTable.get();
  for (knowledge& k : sub->elements)
    if (k.key == code) return &k;
  for (knowledge& k : sub->elements)
    if (k.key == 0) {
      k.key = code;
      return &k;
    }
  const size_t first = sub->elements.size();
  sub->elements.resize(first * 2);  // a deque keeps the existing elements where they are
  sub->elements[first].key = code;
  return &sub->elements[first];
}

// The declarations of container c that take an element, in statement order; the predefined ones
// get index -1 and the names' sizes are filled where missing.
std::vector<Obj**> OwnDeclarations(Obj** c) {
  std::vector<Obj**> own;
  for (int i = FirstProp(c); i < (*c)->count; ++i) {
    Obj** s = SubObj(c, i);
    if (!s || (*s)->type != 'V') continue;
    if (!VarFields(s).sizesValid) SetVarSizes(s);
    if (IsOwnElement(s)) {
      own.push_back(s);
    } else {
      VarFields(s).knowledgeIndex = -1;
    }
  }
  return own;
}

bool IntegerValue(double x, int32_t* value) {
  if (!(std::fabs(x) <= 2147483647.0) || x != std::floor(x)) return false;
  *value = static_cast<int32_t>(x);
  return true;
}

// The integer value of a subscript leaf (a negation over one included).
bool SubscriptInteger(Obj** h, int32_t* value) {
  bool negative = false;
  while (h && (*h)->type == '-' && (*h)->count == 1) {
    negative = !negative;
    h = SubObj(h, 0);
  }
  if (!h) return false;
  double x = 0;
  if ((*h)->type == 'i') {
    x = ObjInt(h);
  } else if ((*h)->type == 'r') {
    x = ObjReal(h);
  } else {
    return false;
  }
  return IntegerValue(negative ? -x : x, value);
}

}  // namespace

// ---- Subscript codes ----

intptr_t SubscriptCode(Obj** subscript) {
  if (!subscript) return kNotASubscript;
  EncodeOneObj(subscript);
  int32_t value = 0;
  if (SubscriptInteger(subscript, &value)) return kSubscriptInteger | static_cast<intptr_t>(static_cast<uint32_t>(value));
  if ((*subscript)->type == 'v') {
    const int32_t index = VarFields(GetVarDef(subscript)).knowledgeIndex;
    if (index >= 0) return kSubscriptVariable | index;
  }
  return kNotASubscript;
}

// ---- Tables ----

knowlist* KnowledgeOf(Obj** container) { return TableSlot(container); }

void ForgetKnow(knowledge* k) {
  k->definition = k->lower = k->upper = k->differential = k->order = kNotLookedUp;
  k->independence = nullptr;
  k->flags &= ~kHasTemporaryValue;
}

void ForgetTheoryKnow(knowlist* table, bool forget, bool dropSubTables) {
  for (knowledge& k : table->elements) {
    if (forget) ForgetKnow(&k);
    if (dropSubTables) k.subTable.reset();
  }
}

void freetk(Obj** container) {
  knowlist* table = TableSlot(container);
  if (!table) return;
  if (TheTheory == container) ResetTheory();
  TableSlot(container) = nullptr;
  FreeSubTables(table);
  delete table;
}

void AllocKnowledge(Obj** container) {
  const std::vector<Obj**> own = OwnDeclarations(container);
  Obj** parent = ParentContainer(container);
  if (parent && !TableSlot(parent)) AllocKnowledge(parent);
  const knowlist* parentTable = parent ? TableSlot(parent) : nullptr;

  auto table = std::make_unique<knowlist>();
  if (parentTable)
    for (const knowledge& k : parentTable->elements) table->elements.emplace_back().key = k.key;
  for (Obj** decl : own) {
    VarFields(decl).knowledgeIndex = table->count();
    table->elements.emplace_back().key = reinterpret_cast<intptr_t>(decl);
  }
  const int32_t expected = (parentTable ? parentTable->count() : 0) + static_cast<int32_t>(own.size());
  if (table->count() != expected) oAssertionFailure("AllocKnowledge");
  freetk(container);
  ForgetTheoryKnow(table.get(), true, true);
  TableSlot(container) = table.release();
}

namespace {

// The containers among container's statements, copied: the index's lists do not outlive an edit of
// a statement list, which the work on each nested container might make.
std::vector<Obj**> NestedContainers(Obj** container) { return ContainersIn(container); }

}  // namespace

void ReallocAllKnowledge(Obj** container) {
  freetk(container);
  AllocKnowledge(container);
  for (Obj** s : NestedContainers(container)) ReallocAllKnowledge(s);
}

namespace {

// True when container's table no longer lists its own declarations, in order, after its parent's
// elements: a declaration inserted or taken out since the table was built (a mini compile keeps
// the tables), so that a look-up of a newly declared variable would find no element.
bool TableIsStale(Obj** container) {
  const knowlist* table = TableSlot(container);
  if (!table) return true;
  Obj** parent = ParentContainer(container);
  const knowlist* parentTable = parent ? TableSlot(parent) : nullptr;
  if (parent && !parentTable) return true;
  int32_t next = parentTable ? parentTable->count() : 0;
  for (Obj** decl : StatementsOfType(container, 'V')) {
    if (!IsOwnElement(decl)) continue;
    if (VarFields(decl).knowledgeIndex != next || next >= table->count() ||
        table->elements[static_cast<size_t>(next)].key != reinterpret_cast<intptr_t>(decl))
      return true;
    ++next;
  }
  return next != table->count();
}

}  // namespace

void AcquireAllKnowledge(Obj** container) {
  if (TableIsStale(container)) ReallocAllKnowledge(container);
  ForgetTheoryKnow(TableSlot(container), true, true);
  AcquireKnowledge(container);
  for (Obj** s : NestedContainers(container)) AcquireAllKnowledge(s);
}

namespace {

// Copies the parent's elements over the first elements of a container's table.
void InheritParentKnowledge(Obj** container) {
  Obj** parent = ParentContainer(container);
  knowlist* parentTable = parent ? TableSlot(parent) : nullptr;
  knowlist* table = TableSlot(container);
  if (!parentTable || !table) return;
  const size_t n = std::min(parentTable->elements.size(), table->elements.size());
  for (size_t i = 0; i < n; ++i) CopyElement(parentTable->elements[i], &table->elements[i], table);
}

bool TabulationMarked(Obj** table) {
  return gNotebookServices.TabulationMark && gNotebookServices.TabulationMark(table);
}

// Records what one statement of a container says (only what MayGiveKnowledge lets through).
void AcquireStatement(Obj** s) {
  if (!s) return;
  if (IsEquation(s) && HasDefinitionBit(s)) {
    Obj** e = SubObj(s, 0);
    if (e && IsRelational(e))
      for (const char rel : {'=', '<', '>', '[', ']', 'd', 'f', 'o'})
        if (RecordDefinition(s, nullptr, rel) == 0) return;
    SetDefinitionBit(s, false);
  } else if ((*s)->type == 'I') {
    RecordIndependence(s);
  } else if ((*s)->type == 'N' && TabulationMarked(s)) {
    RecordTabulation(s, nullptr);
  }
}

// The statements of container that the encoding pass just before noted, when it noted them for the
// statement lists as they stand; null otherwise.
const std::vector<Obj**>* NotedIn(Obj** container) {
  if (!gNotedStatements || gNotedStatements->generation != StatementListGeneration()) return nullptr;
  const auto it = gNotedStatements->byContainer.find(container);
  return it == gNotedStatements->byContainer.end() ? nullptr : &it->second;
}

}  // namespace

NotedStatements* gNotedStatements = nullptr;

bool MayGiveKnowledge(Obj** s) {
  if (IsEquation(s)) return HasDefinitionBit(s);
  return (*s)->type == 'I' || (*s)->type == 'N';
}

void AcquireKnowledge(Obj** container) {
  // The caller's current theory is put back afterwards: a compile may run in the middle of a
  // manipulation that keeps asking questions of its theory.
  TheoryScope keep;
  const short code = oCatchError([&] {
    SetTheory(container);
    InheritParentKnowledge(container);
    if (const std::vector<Obj**>* noted = NotedIn(container)) {
      for (Obj** s : *noted) AcquireStatement(s);
      return;
    }
    for (int i = FirstProp(container); i < (*container)->count; ++i) {
      if (i + kPrefetchAhead < (*container)->count) PrefetchObj(SubObj(container, i + kPrefetchAhead));
      AcquireStatement(SubObj(container, i));
    }
  });
  if (code == kErrNotCompiled) {
    ResetErrorNObj();
  } else if (code) {
    oErrorDialog(code);
    ResetErrorNObj();
  }
}

// ---- The current theory ----

knowlist* TheTheoryKnowledge() { return TheTheory ? TableSlot(TheTheory) : nullptr; }

void SetTheory(Obj** t) {
  if (t && !TableSlot(t)) oAssertionFailure("SetTheoryImmature");
  TheTheory = t;
}

void ResetTheory() { TheTheory = nullptr; }

TheoryScope::TheoryScope() : saved_(TheTheory) {}

TheoryScope::~TheoryScope() {
  // A theory that lost its table meanwhile (its compile failed) is not made current again.
  TheTheory = saved_ && TableSlot(saved_) ? saved_ : nullptr;
}

// ---- Finding an element ----

bool IsKnowable(Obj** h) {
  if (!h) return false;
  EncodeOneObj(h);
  // A reference to a declaration whose name is emptied (a placeholder while a new one is typed) is
  // no variable yet: a file holds it as a placeholder, which a graph cannot draw through either.
  if ((*h)->type == 'v') {
    Obj** name = VarDefName(GetVarDef(h));
    return name && (*name)->type == '\'';
  }
  if ((*h)->type != '_' || (*h)->count != 2) return false;
  return IsKnowable(SubObj(h, 0)) && SubscriptCode(SubObj(h, 1)) != kNotASubscript;
}

knowledge* GetVarKnowledge(Obj** h) {
  if (!h) oAssertionFailure("GVK_NotElement");
  if (!IsKnowable(h)) ErrorNObj(kErrNotKnowable, h);
  if (!TheTheory) {
    Obj** theory = GetObjTheory(h);
    // A theory that was never compiled has nothing to answer with yet.
    if (!theory || !TableSlot(theory)) ErrorNObj(kErrNotCompiled, h);
    SetTheory(theory);
  }
  std::vector<Obj**> subscripts;
  Obj** base = h;
  while ((*base)->type == '_') {
    subscripts.push_back(SubObj(base, 1));
    base = SubObj(base, 0);
  }
  Obj** decl = GetVarDef(base);
  const int32_t index = VarFields(decl).knowledgeIndex;
  if (index == kUncompiled) ErrorNObj(kErrNotCompiled, h);
  knowlist* table = TheTheoryKnowledge();
  if (!table) oAssertionFailure("GVK_NoKnowledge");
  // The element must belong to this very declaration: a variable of a sibling theory has an
  // index that may fall inside this table too.
  if (index < 0 || index >= table->count() || table->elements[static_cast<size_t>(index)].key != reinterpret_cast<intptr_t>(decl))
    ErrorNObj(kErrNotInTheory, (*h)->parent ? (*h)->parent : h);
  knowledge* k = &table->elements[static_cast<size_t>(index)];
  for (auto it = subscripts.rbegin(); it != subscripts.rend(); ++it) {
    const intptr_t code = SubscriptCode(*it);
    if (code == kNotASubscript) oAssertionFailure("Bad Subscript");
    knowledge* owner = k;
    k = SubElement(owner, table, code);
    table = owner->subTable.get();
  }
  return k;
}

Obj** GetVarIndependence(Obj** variable) { return GetVarKnowledge(variable)->independence; }
