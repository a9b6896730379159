// Compiling a theory: the encoding handlers, the compile entry points and the declaration check.
#include "foundation/knowledge/knowledge_compile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/undo.h"
#include "foundation/display_services.h"
#include "foundation/engine_services.h"
#include "foundation/graph_services.h"
#include "foundation/objects/errors.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/statement_index.h"
#include "foundation/notebook_services.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/shell_services.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/node_kinds.h"
#include "foundation/objects/statement_lists.h"
#include "foundation/objects/tree.h"
#include "foundation/undo_services.h"

bool ReCompile = true;
bool ReMiniCompile = true;
bool StrongCompile = false;
bool CheckTheoryValidity = true;
bool GroupDeSize = false;
bool KeepParentheses = false;

constinit ObjMsgTable<void(Obj**)> EncodeMsg("UnEncode");

namespace {

constexpr int kFunctionClass = kKindFunction;

// A bool that holds a value for a scope and is restored on the way out, error or not.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag = value; }
  ~FlagScope() { flag_ = saved_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// h was rewritten: its layout is dropped, or only its size flag while a whole notebook is compiled.
void DropLayout(Obj** h) {
  (*h)->flags &= static_cast<uint16_t>(~kObjSizeValid);
  if (!GroupDeSize && gDisplayServices.LiteDeSize) gDisplayServices.LiteDeSize(h);
}

// The statement the encoding pass is in, and whether its image before the pass was journalled.
struct EncodingStatement {
  Obj** statement = nullptr;
  bool journalled = false;
  bool rescanned = false;  // its dependants were told it changed
};
EncodingStatement gEncoding;

// The statement being encoded is about to be rewritten (parentheses dropped, a product become a
// call or back): the statement as it was goes with the journal of the step the compile follows, so
// that Undo gives it back as the user left it.
void JournalRewrite() {
  if (!gEncoding.statement || gEncoding.journalled) return;
  gEncoding.journalled = true;
  // The expression, not the statement: premises, references and the replay queue name the statement.
  if ((*gEncoding.statement)->count > 0) UndoSaveFollowing(gEncoding.statement, 0);
}

// The same before node h changes shape; journal entries that name h as their parent move up to h's.
void BeforeRewrite(Obj** h) {
  JournalRewrite();
  if (gUndoServices.ElevateUndo) gUndoServices.ElevateUndo(h);
}

// A mini compile leaves a conclusion that waits for its replay as it is: it was encoded when it was
// made, nothing edits a conclusion in place, and its replay puts a freshly encoded expression in
// its place. After an edit at the head of a long chain, the compile then reads only the records of
// the conclusions that the replay is about to rewrite.
bool AwaitsReplay(Obj** s) {
  return (*s)->type == kNodeConclusion && (StateOf(s).flags & kConclusionPending) && !StrongCompile;
}

void EncodeChildren(Obj** h) {
  // The count is read again each time: a child may splice operands into h.
  for (int i = FirstSubObj(h); i < (*h)->count; ++i)
    if (SubObj(h, i)) EncodeObj(SubObj(h, i));
}

// A container's statements, the next few loaded ahead; those the knowledge pass will read are
// noted for it when a compile notes them.
void EncodeStatements(Obj** h) {
  std::vector<Obj**>* noted = nullptr;
  if (gNotedStatements) {
    noted = &gNotedStatements->byContainer[h];
    noted->clear();
  }
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) {
    if (i + kPrefetchAhead < (*h)->count) PrefetchObj(SubObj(h, i + kPrefetchAhead));
    Obj** s = SubObj(h, i);
    if (!s) continue;
    if (noted && MayGiveKnowledge(s)) noted->push_back(s);
    if (AwaitsReplay(s)) continue;
    const EncodingStatement outer = gEncoding;
    gEncoding = {s, false, false};
    EncodeObj(s);
    gEncoding = outer;
  }
}

void enAll(Obj** h) {
  if (ObjMapBits((*h)->type) & kMapContainer) EncodeStatements(h);
  else EncodeChildren(h);
}

// The statements a paste has just read in, while it compiles them.
const std::unordered_set<Obj**>* gReadIn = nullptr;

// Statements outside graphs in which the compile bound a plain name to a declaration (one the user
// has just declared): a graph drawn from one of them, or holding the name itself, is drawn again
// from what it now says.
std::vector<Obj**> gBoundAnew;

void enSym(Obj** h) {
  EEncodeVar(h, StrongCompile, !GroupDeSize);
  if ((*h)->type != 'v' || (*TreeRoot(h))->type != 'M') return;
  // Graphs waiting for a value of that name may find it now.
  if (gGraphServices.NameBound) gGraphServices.NameBound(h, nullptr);
  if (Obj** graph = EnclosingGraph(h)) {
    if (gGraphServices.DeQualifyGraph) gGraphServices.DeQualifyGraph(graph);
    return;
  }
  if (Obj** s = GetObjProp(h); s && (gBoundAnew.empty() || gBoundAnew.back() != s)) gBoundAnew.push_back(s);
  // The statement now says something else: what was concluded from it replays, as it does when the
  // declaration goes again. Statements a paste has just read in are bound as written.
  Obj** s = gEncoding.statement;
  if (!s || !(*s)->parent || gEncoding.rescanned || !gEngineServices.DQScan) return;
  if (gReadIn && gReadIn->contains(s)) return;
  gEncoding.rescanned = true;
  gEngineServices.DQScan((*s)->parent, s, 0);
}

void DeQualifyGraphsDrawnFrom(Obj** container, const std::vector<Obj**>& changed) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (!s) continue;
    if (IsGraph(s)) {
      const auto drawnFrom = [s](Obj** m) { return gEngineServices.DependsOn(s, m); };
      if (std::any_of(changed.begin(), changed.end(), drawnFrom)) gGraphServices.DeQualifyGraph(s);
    } else if (IsTheory(s)) {
      DeQualifyGraphsDrawnFrom(s, changed);
    }
  }
}

// The graphs of theory's notebook drawn from a statement whose names the compile bound anew.
void RedrawGraphsOfBoundNames(Obj** theory) {
  std::vector<Obj**> changed;
  changed.swap(gBoundAnew);
  if (changed.empty() || !gEngineServices.DependsOn || !gGraphServices.DeQualifyGraph) return;
  Obj** root = TreeRoot(theory);
  if ((*root)->type == 'M') DeQualifyGraphsDrawnFrom(root, changed);
}

// The declared name of a declaration, or null when it is no symbol (empty, a number).
const char* DeclaredSymbol(Obj** decl) {
  Obj** name = VarDefName(decl);
  return name && (*name)->type == '\'' ? ObjText(name) : nullptr;
}

// True when a name is declared twice along one chain of containers from c down, with the names
// declared above c in above (given back as they came).
bool DeclaresANameTwice(Obj** c, std::unordered_set<std::string>* above) {
  std::vector<std::string> own;
  bool twice = false;
  for (Obj** s : StatementsOfType(c, 'V')) {
    const char* text = DeclaredSymbol(s);
    if (!text) continue;
    std::string name(text, strnlen(text, kObjTextSize));
    if (!above->insert(name).second) {
      twice = true;
      break;
    }
    own.push_back(std::move(name));
  }
  for (Obj** inner : ContainersIn(c))
    if (!twice) twice = DeclaresANameTwice(inner, above);
  for (const std::string& name : own) above->erase(name);
  return twice;
}

// Set for an encoding pass over a notebook that declares some name twice along one chain: only there
// can a reference in sight of its declaration find another declaration by its name.
bool gNamesDeclaredTwice = false;

// A reference stays bound while its declaration is in sight and is the one its name finds where it
// stands, as reading the notebook from its file binds the name: with a name declared twice, a
// reference bound to the later declaration while the earlier one was out of its sight (New Case took
// it into a case) goes back to the earlier one when that comes back (Undo of the New Case).
bool StaysBound(Obj** h, Obj** decl) {
  if (!(*decl)->parent || !IsInside(h, (*decl)->parent)) return false;
  const char* name = gNamesDeclaredTwice ? DeclaredSymbol(decl) : nullptr;
  Obj** found = name ? NameLookup(GetObjTheory(h), name) : nullptr;
  return !found || found == decl;
}

// A reference that can no longer see its declaration (a command moved the declaration into a case,
// or took it out of the notebook), or whose name now finds another, becomes its name again and is
// bound anew from where it stands. A graph holding it is drawn again from what it now says; what
// depends on another statement holding it (a graph that drew it as a definition, a conclusion)
// learns that the statement changed. Outside a graph, the statement as it was goes with the step's
// journal: with a name declared twice, Undo then gives the name back to be bound as a notebook read
// from its file binds it, not left bound to the declaration the command's compile chose.
void enRef(Obj** h) {
  Obj** decl = ObjDecl(h);
  if (!decl || (*decl)->type != 'V' || StaysBound(h, decl)) return;
  if ((*TreeRoot(h))->type != 'M') return;
  Obj** const graph = EnclosingGraph(h);
  if (!graph) JournalRewrite();
  DecodeVar(h);
  if ((*h)->type == '\'') enSym(h);
  if (graph) {
    if (gGraphServices.DeQualifyGraph) gGraphServices.DeQualifyGraph(graph);
    return;
  }
  Obj** s = GetObjProp(h);
  if (s && (*s)->parent && gEngineServices.DQScan) gEngineServices.DQScan((*s)->parent, s, 0);
}

// True when number text h, encoded, reads back as the same text: its encoding loses nothing typed.
bool ReadsBackAsTyped(Obj** h) {
  Obj** copy = DupObj(h);
  const int type = EncodeNum(copy);
  if (type == 'i') DecodeInt(copy);
  else if (type == 'r') DecodeReal(copy, nullptr);
  const bool same = std::strcmp(ObjText(copy), ObjText(h)) == 0;
  DisposeObjSilently(copy);
  return same;
}

void enNum(Obj** h) {
  if (!StrongCompile || KeepParentheses) return;
  // A number as typed that its encoding changes goes with the journal of the command this compile
  // opens (not with the step before, whose journal may keep references bound that this statement's
  // encoding has changed).
  if (gEncoding.statement && (*gEncoding.statement)->count > 0 && !ReadsBackAsTyped(h))
    UndoSaveLeading(gEncoding.statement, 0);
  EncodeNum(h);
  DropLayout(h);
  oTakeABreath();
}

void enParen(Obj** h) {
  if (!StrongCompile) return;
  Obj** content = (*h)->count > 0 ? SubObj(h, 0) : nullptr;
  if (!content) return;
  EncodeObj(content);
  content = SubObj(h, 0);
  if (!(*h)->parent || KeepParentheses) return;  // a detached parenthesis has no place for its content
  JournalRewrite();
  SetMe(h, content);
  DropLayout(content);
}

void enVarDef(Obj** h) {
  for (Obj** name = SubObj(h, 0); name && (*name)->type == '(' && (*name)->count > 0 && SubObj(name, 0);
       name = SubObj(h, 0)) {
    JournalRewrite();
    SetObj0(h, TakeObj0(name));
  }
}

int ClassOf(Obj** h) { return AlgebraicClass(h); }

void enFcall(Obj** h) {
  EncodeChildren(h);
  if ((*h)->count != 2) return;
  Obj** function = SubObj(h, 0);
  Obj** argument = SubObj(h, 1);
  if (!function || !argument) return;
  if (ClassOf(function) == kFunctionClass && ClassOf(argument) < kFunctionClass) return;
  BeforeRewrite(h);
  (*h)->type = '*';
  DropLayout(h);
  Obj** parent = (*h)->parent;
  if (!parent || (*parent)->type != '*') return;
  // f·x inside a product: the two factors take the product node's place among its operands.
  const int at = (*h)->index;
  BeforeRewrite(parent);
  Obj** second = TakeObj1(h);
  Obj** first = TakeObj0(h);
  DeleteObj(parent, at, at + 1);
  InsertObj(parent, at, second);
  InsertObj(parent, at, first);
  DropLayout(parent);
}

void enMult(Obj** h) {
  EncodeChildren(h);
  bool changed = false;
  for (int i = (*h)->count - 2; i >= 0; --i) {
    Obj** a = SubObj(h, i);
    Obj** b = SubObj(h, i + 1);
    if (!a || !b || ClassOf(a) != kFunctionClass || ClassOf(b) >= kFunctionClass) continue;
    BeforeRewrite(h);
    changed = true;
    if ((*h)->count == 2) {
      (*h)->type = ';';
      break;
    }
    Obj** argument = TakeObj(h, i + 1);
    DeleteObj(h, i + 1, i + 2);
    Obj** function = TakeObj(h, i);
    Obj** call = NewBin(';', function, argument);
    SetObj(h, i, call);
  }
  if (changed) DropLayout(h);
}

void enTable(Obj** h) {
  Obj** header = (*h)->count > 0 ? SubObj(h, 0) : nullptr;
  if (header) {
    if ((*header)->type == '*' && (*header)->count == 2) {
      JournalRewrite();
      (*header)->type = ';';
      (*header)->flags &= static_cast<uint16_t>(~kObjSizeValid);
    }
    if ((*header)->type == ';' && (*header)->count == 2) {
      if (SubObj(header, 0)) EncodeObj(SubObj(header, 0));
      header = SubObj(header, 1);
    }
    if (header) EncodeObj(header);
  }
  if (gNotebookServices.RefreshTable) gNotebookServices.RefreshTable(h);
}

const bool kEncodeHandlersRegistered = [] {
  EncodeMsg.Register('\'', enSym);
  EncodeMsg.Register('n', enNum);
  EncodeMsg.Register('(', enParen);
  EncodeMsg.Register('_', enAll);  // the base, then the subscript
  EncodeMsg.Register('V', enVarDef);
  EncodeMsg.Register('N', enTable);
  EncodeMsg.Register(';', enFcall);
  EncodeMsg.Register('*', enMult);
  EncodeMsg.Register('v', enRef);
  EncodeMsg.Register("ABCDFGHILMOPQRSTXYZ", enAll);
  EncodeMsg.Register("?irm`", enAll);
  EncodeMsg.Register("!$%)+,-/:<=>[\\]^acdfjlpsx{|", enAll);
  return true;
}();

// ---- Selection fix-ups around the encoding pass ----

// Parentheses are about to disappear: a selected parenthesis becomes its selected content.
void SelectParenContent(Obj*** object, long* position) {
  if (*object && (**object)->type == '(' && (**object)->count > 0 && SubObj(*object, 0)) {
    *object = SubObj(*object, 0);
    *position = -1;
  }
}

// A product may have become a call: a range of a call's operands becomes the whole call.
void WidenCallRange(Obj*** object, long* position) {
  if (*object && (**object)->type == ';' && *position >= 0) *position = -1;
}

void FixSelection(void (*fix)(Obj***, long*)) {
  if (gNotebookServices.ForEachSelEntry) gNotebookServices.ForEachSelEntry(fix);
}

// The outermost container above t.
Obj** Outermost(Obj** t) {
  Obj** root = t;
  for (Obj** p = (*t)->parent; p; p = (*p)->parent)
    if (IsTheory(p)) root = p;
  return root;
}

void Highlight(bool on) {
  if (gDisplayServices.HiliteSel) gDisplayServices.HiliteSel(on);
}

// ---- Declaration check ----

Obj** ParentContainerOf(Obj** c) {
  Obj** p = (*c)->parent;
  while (p && !IsTheory(p)) p = (*p)->parent;
  return p;
}

void SelectAndShow(Obj** h) {
  if (gNotebookServices.SelectOnly) gNotebookServices.SelectOnly(h);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
}

// One check of a theory shows at most one name declared twice: a notebook holding many shows the
// first, rather than a dialog for each.
int gCheckDepth = 0;
bool gDeclaredTwiceShown = false;

void CheckDeclaration(Obj** container, Obj** decl) {
  Obj** name = SubObj(decl, 0);
  if (!name || (*name)->type == '?') return;
  if ((*name)->type != '\'') {
    SelectAndShow(name);
    ErrorNObj(kErrNotAName, name);
  }
  Obj** found = VarLookup(container, name);
  Obj** parent = ParentContainerOf(container);
  Obj** other = found != decl ? found : parent ? VarLookup(parent, name) : nullptr;
  if (!other || gDeclaredTwiceShown) return;
  gDeclaredTwiceShown = true;
  // The other declaration is shown first, then this one, so both have been scrolled into view.
  SelectAndShow(decl);
  SelectAndShow(other && (*other)->parent ? other : decl);
  ErrorNObjDialog(kErrDeclaredTwice, name);
}

}  // namespace

void EncodeObj(Obj** h) {
  if (!h) oAssertionFailure("EncodeObj1");
  const unsigned type = (*h)->type;
  if (type < 32 || type > 126) oAssertionFailure("EncodeObj2");
  EncodeMsg[type](h);
}

void EncodeOneObj(Obj** h) {
  if (!h) return;
  if ((*h)->type == '\'') {
    EncodeVar(h);
  } else if ((*h)->type == 'n') {
    EncodeNum(h);
  }
}

void RequestReCompile() {
  ReCompile = true;
  ReMiniCompile = true;
}

void Compile(Obj** theory) {
  // Whatever theory the caller was asking questions of stays current (its table is rebuilt).
  TheoryScope keep;
  // Every name of the pass is looked up in one table per container, not in a scan of it.
  NameTableScope names;
  QueryForNewNames = true;
  for (;;) {
    ReCompile = false;
    ReallocAllKnowledge(theory);
    MiniCompile(theory, true);
    if (!ReCompile) break;
    // A name was declared meanwhile (at the top of the main theory): compile everything again.
    theory = Outermost(theory);
  }
  ckTheory(theory);
}

void MiniCompile(Obj** theory, bool strong) {
  TheoryScope keep;
  NameTableScope names;
  if (strong) FixSelection(SelectParenContent);
  {
    FlagScope scope(StrongCompile, strong);
    // The encoding pass notes what the knowledge pass needs to read; the notes hold only when no
    // statement list changed meanwhile (a strong compile may declare names as it goes).
    NotedStatements noted;
    struct Noting {
      explicit Noting(NotedStatements* n) : outer(gNotedStatements) { gNotedStatements = n; }
      ~Noting() { gNotedStatements = outer; }
      NotedStatements* outer;
    } noting(&noted);
    const uint64_t before = StatementListGeneration();
    gBoundAnew.clear();
    std::unordered_set<std::string> above;
    Obj** root = TreeRoot(theory);
    FlagScope twice(gNamesDeclaredTwice, (*root)->type == 'M' && DeclaresANameTwice(root, &above));
    EncodeObj(theory);
    noted.generation = StatementListGeneration() == before ? before : UINT64_MAX;
    FixSelection(WidenCallRange);
    AcquireAllKnowledge(theory);
  }
  RedrawGraphsOfBoundNames(theory);
}

void VirginCompile(Obj** theory, const std::unordered_set<Obj**>& readIn) {
  {
    FlagScope group(GroupDeSize, true);
    struct ReadIn {
      explicit ReadIn(const std::unordered_set<Obj**>* statements) : outer(gReadIn) { gReadIn = statements; }
      ~ReadIn() { gReadIn = outer; }
      const std::unordered_set<Obj**>* outer;
    } reading(&readIn);
    Compile(theory);
  }
  ReCompile = ReMiniCompile = false;
}

void CheckReCompile() {
  if (!MainTheory) return;
  struct ClearFlags {
    ~ClearFlags() { ReCompile = ReMiniCompile = false; }
  } clear;
  if (ReCompile) {
    Compile(MainTheory);
  } else if (ReMiniCompile) {
    MiniCompile(MainTheory, false);
  }
}

void CheckReMiniCompile() {
  if (!MainTheory || !ReMiniCompile) return;
  Highlight(false);
  const short code = oCatchError([] {
    FlagScope group(GroupDeSize, false);
    MiniCompile(MainTheory, false);
  });
  ReMiniCompile = false;
  Highlight(true);
  oCheck(code);
}

void ForceReCompile() {
  if (!MainTheory) return;
  Highlight(false);
  const short code = oCatchError([] {
    FlagScope group(GroupDeSize, true);
    Compile(MainTheory);
  });
  ReCompile = ReMiniCompile = false;
  if (!code && gNotebookServices.ResizeToBirddog) gNotebookServices.ResizeToBirddog(MainTheory);
  Highlight(true);
  oCheck(code);
}

void ckTheory(Obj** container) {
  if (!CheckTheoryValidity) return;
  if (gCheckDepth == 0) gDeclaredTwiceShown = false;
  ++gCheckDepth;
  struct Leave {
    ~Leave() { --gCheckDepth; }
  } leave;
  // The declarations and nested containers in slot order, found through the statement index
  // rather than by reading every statement (copied: a check may raise a dialog).
  std::vector<Obj**> checked = StatementsOfType(container, 'V');
  const std::vector<Obj**>& nested = ContainersIn(container);
  checked.insert(checked.end(), nested.begin(), nested.end());
  std::sort(checked.begin(), checked.end(), [](Obj** a, Obj** b) { return (*a)->index < (*b)->index; });
  for (Obj** s : checked) {
    if (IsTheory(s)) ckTheory(s);
    else CheckDeclaration(container, s);
  }
}
