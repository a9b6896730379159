// What each theory knows about its variables: knowledge tables, the current theory, lookups and recording.
//
// Every container ('M', 'T', 'G', 'Z') owns a knowledge table in its raw slot 0. A container's
// table starts with its parent's elements, in the same order, so a declaration has the same
// knowledge index in every table below the container that declares it. Each element says which
// statement defines the variable, bounds it, gives its differential or order, and which
// independence declaration names it. Subscripted variables (x_1, x_i) live in a sub-table of
// their base variable's element.
//
// Elements live in a std::deque, which never moves an element when it grows, so a `knowledge*`
// stays valid until its table is freed (by a full compile or by disposing of its container).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/objects/cx.h"

struct Obj;
struct knowlist;

// A fact field: a statement, none (null) or not looked up yet.
inline Obj** const kNotLookedUp = reinterpret_cast<Obj**>(intptr_t{-1});

// Flag bits of an element.
constexpr uint32_t kLowerInclusive = 0x80000000u;
constexpr uint32_t kUpperInclusive = 0x40000000u;
constexpr uint32_t kHasTemporaryValue = 0x20000000u;
constexpr int kTemporaryKindShift = 16;  // the byte at bits 23-16: '1' integer, '2' real, '3' complex

struct knowledge {
  // In a container's table the declaration 'V' (as a word); in a sub-table a subscript code;
  // 0 for a free element.
  intptr_t key = 0;
  std::unique_ptr<knowlist> subTable;
  Obj** definition = kNotLookedUp;
  Obj** lower = kNotLookedUp;
  Obj** upper = kNotLookedUp;
  Obj** differential = kNotLookedUp;
  Obj** independence = nullptr;
  Obj** order = kNotLookedUp;
  uint32_t flags = 0;
  union {
    int32_t i;
    double r;
    cx c;
  } temporary{};
};

struct knowlist {
  std::deque<knowledge> elements;
  knowledge* owner = nullptr;  // the element that owns a sub-table; null for a container's table
  knowlist* parent = nullptr;  // the table holding the owner; null for a container's table
  int32_t count() const { return static_cast<int32_t>(elements.size()); }
};

// Subscript codes: the kind in the high word, the value in the low 32 bits. Integers keep their
// full 32-bit value, so x_1 and x_65537 never share an element.
constexpr intptr_t kSubscriptInteger = intptr_t{1} << 32;
constexpr intptr_t kSubscriptVariable = intptr_t{2} << 32;
constexpr intptr_t kNotASubscript = intptr_t{3} << 32;
// The code of a subscript (encoded in place first): an integer, a real with a 32-bit integer
// value, or a reference to a compiled declaration; kNotASubscript otherwise.
intptr_t SubscriptCode(Obj** subscript);

// ---- Tables ----
// The table of a container, or null before its first compile.
knowlist* KnowledgeOf(Obj** container);
// Sets definition, bounds, differential and order to not looked up, independence to none, and
// clears the temporary value.
void ForgetKnow(knowledge* k);
void ForgetTheoryKnow(knowlist* table, bool forget, bool dropSubTables);
// Frees a container's table with its sub-tables; the current theory is reset when it is c.
void freetk(Obj** container);
void AllocKnowledge(Obj** container);
void ReallocAllKnowledge(Obj** container);
void AcquireKnowledge(Obj** container);
void AcquireAllKnowledge(Obj** container);

// True when the knowledge pass may record something of statement s: an equation marked as a
// definition, an independence declaration or a table.
bool MayGiveKnowledge(Obj** s);
// The statements of each container that MayGiveKnowledge, noted by a compile's encoding pass, which
// reads every statement just before the knowledge pass: that pass then reads only these instead of
// every statement once more. MiniCompile sets gNotedStatements for its two passes.
struct NotedStatements {
  uint64_t generation = 0;  // the statement-list generation they were noted at
  std::unordered_map<Obj**, std::vector<Obj**>> byContainer;
};
extern NotedStatements* gNotedStatements;

// ---- The current theory ----
// The theory whose knowledge the current series of questions reads; null when none.
extern Obj** TheTheory;
// The current theory's table, read afresh from the theory on every call (never a stale pointer).
knowlist* TheTheoryKnowledge();
// Makes t current (null clears); fatal "SetTheoryImmature" when t has no table.
void SetTheory(Obj** t);
void ResetTheory();
// Keeps the current theory for a scope and puts it back afterwards (cleared when it has lost its
// table meanwhile).
class TheoryScope {
 public:
  TheoryScope();
  ~TheoryScope();
  TheoryScope(const TheoryScope&) = delete;
  TheoryScope& operator=(const TheoryScope&) = delete;

 private:
  Obj** saved_;
};

// ---- Questions ----
// Flags of the queries. While GetVarDiffCheat is set a variable without a differential gets a
// small default one; while CalcHack is set a variable without a definition answers '?'.
extern int32_t GetVarDiffCheat;
extern bool CalcHack;

// True for a variable reference, and for x_s with x knowable and s a subscript; encodes h first.
bool IsKnowable(Obj** h);
// The element of a variable expression in the current theory (made current from h when none is).
// 13179 not knowable, 13180 not compiled yet, 13181 not in this theory's table.
knowledge* GetVarKnowledge(Obj** h);
// The independence declaration 'I' that the knowledge of a variable records, or null. Raises
// the errors of GetVarKnowledge.
Obj** GetVarIndependence(Obj** variable);
// The definition's right side (not a copy), the table itself, or null; and the temporary value.
// 13212 when the definition is not an equation; a failed conclusion raises its error number.
void GetVarValue(Obj** var, Obj*** expr, char* kind, cx* complexValue, double* realValue, int32_t* intValue,
                 bool lookUp, bool noTable);
// Right sides of the bound statements (null where none); inclusive gets 2 for an inclusive lower
// and 1 for an inclusive upper bound.
void GetVarBounds(Obj** var, Obj*** lower, Obj*** upper, unsigned char* inclusive);
// True when d var = 0 is known.
bool GetVarConstant(Obj** var, unsigned char* isConstant);
// n of var^n = 0; -1 when none.
int GetVarOrder(Obj** var);
// Pushes the variable's differential on the value stack; 13247 when it has none.
void GetVarDiff(Obj** var);
// Marks an unmarked statement of t or an enclosing theory that gives one of the facts in rels
// ("=fn", "d", ">]", "<[", "o"); only with the automatic-definitions preference on, and not while
// an Undo stands (UndoStands).
bool DigUpVarKnowledge(Obj** t, Obj** var, const char* rels);

// ---- Recording ----
// Mathematical equivalence through the engine; without it, the same structure leaf by leaf.
bool EquivalentObjs(Obj** a, Obj** b);
// Records s as a fact of kind rel ('=' 'f' '<' '[' '>' ']' 'd' 'o'), about var when given (a
// reference to var's own declaration, not to another of the same name).
// Returns 0, or the reason code why s is no such fact (an order outside 2..250 included: 13206).
// Errors of the lookup itself (13180, 13181) are raised; all but 13180 first remove s's mark.
short RecordDefinition(Obj** s, Obj** var, char rel);
bool RecordTabulation(Obj** table, Obj** var);
void RecordIndependence(Obj** indep);

// ---- Definition marks ----
bool HasDefinitionBit(Obj** s);
void SetDefinitionBit(Obj** s, bool on);
// Marks or unmarks one statement; with check (and on) a statement that is no fact shows the
// reason in a dialog and stays unmarked. Returns 0 or that reason. Never raises.
short MakeDefinition(Obj** s, bool on, bool check, bool flag);
// The Make Definition (on) and Unmake Definition (off) commands on the selected statements.
void DoMakeDefinition(bool on);

// Reason and error codes.
enum : short {
  kErrNotKnowable = 13179,
  kErrNotCompiled = 13180,
  kErrNotInTheory = 13181,
  kErrNotAFact = 13185,
  kErrNotADifferential = 13186,
  kErrBadArguments = 13188,
  kErrRepeatedWildcard = 13189,
  kErrNotAFunction = 13190,
  kErrBadOrder = 13191,
  kErrOrderNotZero = 13192,
  kErrNotAVariable = 13193,
  kErrIsAFunction = 13194,
  kErrSameSides = 13195,
  kErrDeclaredTwice = 13201,
  kErrNotAName = 13202,
  kErrBadIndependence = 13204,
  kErrIndependentTwice = 13205,
  kErrOrderRange = 13206,
  kErrNotAnEquation = 13212,
  kErrNoDifferential = 13247,
  kErrBadTableHeading = 13293,
};
