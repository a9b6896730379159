// Term lists: a sum or a product flattened into weighted terms plus one numeric constant, sorted
// into canonical order, with equal terms combined, ready to be rebuilt.
//
// In a sum an entry's weight p/q is the term's coefficient; in a product it is the factor's
// exponent. The constant starts at 0/1 for a sum and 1/1 for a product and absorbs every number
// met on the way; integer overflow turns it into a real for good. The list grows as terms arrive,
// so a term that flattens into many more than counted never overflows it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/obj.h"

class ClassMemo;

struct TermEntry {
  int32_t p;    // weight numerator; 0 marks a dead entry, dropped at recovery
  int32_t q;    // weight denominator, positive
  Obj** term;   // owned by the list
  int cls = 0;  // GetClass(term) once known (SetTermClasses, FactorSort); 0 while unknown
  // In a sum of many terms, until it is sorted: the index of the first entry whose term is the same
  // monomial as this one (its own index when it is the first), -1 for a term of another kind
  // (found by GatherIdenticalTerms).
  int32_t firstIdentical = -1;
  // A product's factor that came as a power of an integer: that power node, emptied of its base
  // and still holding its exponent leaf, kept so that the factor's power is rebuilt in it (owned).
  Obj** spare = nullptr;
};

// The class of an entry's term, worked out once and kept with the entry.
int EntryClass(TermEntry& e);

struct TermList {
  TermList() = default;
  TermList(const TermList&) = delete;
  TermList& operator=(const TermList&) = delete;
  // Frees the terms still held (a list abandoned by an error).
  ~TermList();
  void DisposeHeld();

  int32_t num = 0;       // the exact constant num/den
  int32_t den = 1;
  double real = 0;       // the constant once it is no longer exact
  bool exact = true;
  unsigned char op = '+';      // '+' or '*'
  unsigned char invop = '-';   // '-' or '/'
  unsigned char powop = '*';   // '*' (sums carry coefficients) or '^' (products carry exponents)
  bool noSimplifyRules = false;  // made while no simplify rule exists: plain terms skip the handlers
  std::vector<TermEntry> entries;
  // Nodes of a product's own that the rebuilt product can be made in (owned): the emptied product
  // the list was made from, and an integer leaf folded into the constant.
  Obj** hull = nullptr;
  Obj** spareInt = nullptr;
  // A sum's distinct monomial terms by hash, once it has many terms: each slot a hash, an entry
  // (-1: a free slot) and where the term's signature starts in `signatures` (-1: it has none).
  struct MonomialSlot {
    uint32_t hash;
    int32_t entry;
    int32_t signature;
  };
  std::vector<MonomialSlot> monomials;
  std::vector<uint64_t> signatures;
  int32_t indexed = 0;  // entries [0, indexed) have their firstIdentical
  // A sum of monomials that GatherIdenticalTerms found in strict order, its classes recorded:
  // SortTerms leaves it as it is. Cleared when an entry is added or the list is sorted.
  bool inOrder = false;

  int count() const { return static_cast<int>(entries.size()); }
  bool isSum() const { return op == '+'; }
};

// Lists are used once for every sum and product simplified: a few that are given back keep their
// room for the next ones.
struct TermListRecycler {
  void operator()(TermList* list) const;
};
using TermListPtr = std::unique_ptr<TermList, TermListRecycler>;

// A list of e (consumed): the factors of a product one by one, anything else as one term.
TermListPtr NewTermList(Obj** e, unsigned char op, unsigned char invop, unsigned char powop);
// The product's emptied node with n empty slots, made to look new, or a new node.
Obj** ProductNodeFrom(TermList* list, int n);
// The integer leaf v >= 0, in the list's spare leaf where it has one.
Obj** IntLeafFrom(TermList* list, int32_t v);
// Appends any expression, flattening, simplifying and folding numbers (consumes x).
void AppAnyTerm(TermList* list, Obj** x, long sign);
// Appends a simplified non-numeric term, taking out an integer or rational weight (consumes x);
// cls is x's class when known, else 0.
void AppLiveTerm(TermList* list, Obj** x, long sign, int cls = 0);
// Folds a number (integer, real or infinity) into the constant (consumes n).
void AppConstant(TermList* list, Obj** n, long sign);
// Multiplies the constant of a product list by -1.
void NegateConstant(TermList* list);
// An order of two terms given their classes (1: first argument first, 2: second first, 3: tie).
using ClassedOrder = int (*)(Obj** a, int classA, Obj** b, int classB);
// Records the class of every entry for TermSort (an entry whose class the simplifier reported
// keeps it); a list of fewer than two entries needs no comparison and is left alone.
void SetTermClasses(TermList* list);
// SetTermClasses and TermSort of the whole list, with the classes of the terms' subtrees worked out
// while classing them remembered for the comparisons.
void SortTerms(TermList* list, ClassedOrder cmp);
// Sorts entries [from, to) by cmp, reading each entry's class from its cls field, with the classes
// of subtrees remembered in memo, which may already hold some; no term may change while memo is in
// use.
// A list of monomials with no two tied is merged from its ordered runs (one pass when it is in
// order already); any other list goes to QuickTermSort, whose order it keeps.
void TermSort(TermList* list, int from, int to, ClassedOrder cmp, ClassMemo& memo);
// The quicksort with a middle pivot that decides where tied terms go, whatever the list.
void QuickTermSort(TermList* list, int from, int to, ClassedOrder cmp, ClassMemo& memo);
// Identical terms of a sum of monomials (variables, their integer powers and products of these)
// gathered before it is sorted: each run of identical monomials with integer weights becomes one
// entry carrying the summed weight, so the sort and the merge see each distinct monomial once.
// The entries as they were are kept, so that the list can be put back when the reduced sort meets
// a tie (the full sort could then order the tied terms otherwise).
struct IdenticalTerms {
  IdenticalTerms() = default;
  IdenticalTerms(const IdenticalTerms&) = delete;
  IdenticalTerms& operator=(const IdenticalTerms&) = delete;
  // Frees the duplicates still held.
  ~IdenticalTerms();
  std::vector<TermEntry> before;  // the entries before gathering (empty: nothing was gathered)
  std::vector<Obj**> duplicates;  // terms folded into another entry, owned here
};
// Gathers identical terms of a sum list of monomials; false (and the list unchanged) when some
// term is not a monomial or no two are identical. A list of monomials already in strict order has
// no two identical: it is only marked inOrder.
bool GatherIdenticalTerms(TermList* list, IdenticalTerms* gathered);
// True when two neighbours of the sorted entries [from, to) tie under cmp.
bool HasTies(TermList* list, int from, int to, ClassedOrder cmp);
// Puts the entries back as they were before gathering; the duplicates go back to the list.
void UngatherTerms(TermList* list, IdenticalTerms* gathered);
// Merges adjacent equal terms; in a sum also terms differing only by a real leading factor, in a
// product factors with a common base or exponent. Entries that change forget their class.
void TermCombine(TermList* list, unsigned char op);
// Rebuilds a sum from the list and disposes of it.
Obj** RecoverAdd(TermListPtr list);
// Terms of e under op, inv and negation (1 for anything else).
int CountTerms(Obj** e, unsigned char op, unsigned char inv);
// p/q·x, with the weight as first factor; x itself for 1/1.
Obj** NewRatProd(Obj** x, long p, long q);
// Puts the constant just appended at position n-1 in front of an imaginary term at n-2.
void FlipForI(Obj** sum, int n);

// The simplifier's handler of '+' and '-'.
void siAdd(Obj** e, Obj*** result);

// The product side of TermCombine: merges entries k-1 and k when their bases or exponents agree;
// true when merged (products.cpp).
bool MergeFactors(TermList* list, int k);
// Whether u^a·u^b = u^(a + b) (opposite: (-u)^a·u^b = (-1)^a·u^(a + b)) for every real u under the
// evaluator's powers, whose odd roots of negative numbers are real (products.cpp).
bool WeightsAdd(Obj** u, double a, double b, bool opposite);
