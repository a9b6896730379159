// Copy and Paste of notebook text: the selected statements with their blocks and premises, parts
// as typed text, the expression encoding and pictures; Paste by what the clipboard's text is.
#include "notebook/comments/copy_paste.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/encoding/math_to_editor.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/ufo.h"
#include "engine/conclusions/conclusions.h"
#include "engine/algebra/matrices.h"
#include "foundation/interaction/clipboard.h"
#include "foundation/objects/constructors.h"
#include "foundation/objects/errors.h"
#include "foundation/graph_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/notebook_services.h"
#include "foundation/interaction/selection.h"
#include "foundation/shell_services.h"
#include "foundation/streams/streams.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/pictures/ufo.h"
#include "graphics/pictures/ufo_clipboard.h"
#include "notebook/comments/comments.h"
#include "notebook/file/enciphered.h"
#include "notebook/file/file_format.h"
#include "notebook/outline/file_view.h"
#include "notebook/file/notebook.h"
#include "notebook/file/prefs.h"
#include "notebook/tables/table_commands.h"
#include "notebook/comments/text_resemblance.h"
#include "notebook/file/text_writer.h"

namespace {

// Deletes a detached tree when the scope ends unless released.
struct Owned {
  Obj** h;
  ~Owned() {
    if (h) DisposeObj(h);
  }
  Obj** release() {
    Obj** r = h;
    h = nullptr;
    return r;
  }
};

std::vector<Sel> Entries() {
  std::vector<Sel> entries;
  for (int i = 0; i < SelCount(TheSelection); ++i) entries.push_back(TheSelection[i]);
  return entries;
}

bool WholeStatement(const Sel& e) { return e.object && IsProp(e.object) && e.position == kSelWhole; }

// The entries in notebook order, however they were clicked; parts of one object keep their order.
std::vector<Sel> InNotebookOrder(std::vector<Sel> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Sel& a, const Sel& b) { return WayDown(a.object) < WayDown(b.object); });
  return entries;
}

// The copy of a selected part; the empty placeholder when none can be made.
Obj** PartCopy(const Sel& e) {
  Obj** part = ExtrSel(e.object, e.position, false);
  return part ? part : NewUnk();
}

// Records (source, copy) for s and every statement inside it when it is a theory.
void Pair(Obj** source, Obj** copy, std::map<Obj**, Obj**>* pairs) {
  (*pairs)[source] = copy;
  if (!IsTheory(source)) return;
  for (int i = FirstProp(source); i < (*source)->count && i < (*copy)->count; ++i)
    Pair(SubObj(source, i), SubObj(copy, i), pairs);
}

// Premises of the copies point at the copied statements; a conclusion whose premise was left
// behind becomes an assumption.
void MapContingencies(Obj** container, const std::map<Obj**, Obj**>& pairs) {
  for (int i = FirstProp(container); i < (*container)->count; ++i) {
    Obj** s = SubObj(container, i);
    if (IsTheory(s)) MapContingencies(s, pairs);
    if (!ContingsOf(s)) continue;
    NoteContingencyChange();
    bool whole = true;
    for (int k = 0; k < ContingCount(s) && whole; ++k) {
      const auto found = pairs.find(ContingAt(s, k));
      if (found == pairs.end()) whole = false;
      else ContingBody(ContingsOf(s))->items[k] = found->second;
    }
    if (whole) continue;
    if ((*s)->type == 'C') DeContingentConclusion(s);
    else ZeroContings(s);
  }
}

// The writer's flags while a copy is written, put back after: the notebook's records with the steps
// of conclusions, or typed text with integrals in their typed arguments; reals with the digits the
// notebook shows when its copy-digits switch is on, graph caches when bit 1 of its cache switch is.
class CopyFlags {
 public:
  explicit CopyFlags(bool records)
      : steps_(SavingConclusionSteps), typed_(WritingTypedText), digits_(CopyDisplayedDigits),
        caches_(SavingGraphCaches), precision_(gDisplayPrecision) {
    SavingConclusionSteps = records;
    WritingTypedText = !records;
    CopyDisplayedDigits = ThePrefs && ThePrefs->switch8;
    SavingGraphCaches = ThePrefs && (ThePrefs->cacheSwitch & kCopyGraphCaches);
    if (ThePrefs) gDisplayPrecision = ThePrefs->digits;
  }
  ~CopyFlags() {
    SavingConclusionSteps = steps_;
    WritingTypedText = typed_;
    CopyDisplayedDigits = digits_;
    SavingGraphCaches = caches_;
    gDisplayPrecision = precision_;
  }
  CopyFlags(const CopyFlags&) = delete;
  CopyFlags& operator=(const CopyFlags&) = delete;

 private:
  bool steps_, typed_, digits_, caches_;
  int precision_;
};

// A selected statement and the statements of its outline block (its conclusions among them).
std::vector<Obj**> BlockOf(Obj** s) {
  Obj** container = (*s)->parent;
  if (!container) return {s};
  std::vector<Obj**> block;
  for (int i = (*s)->index, end = PropAndKids(container, (*s)->index); i < end; ++i) block.push_back(SubObj(container, i));
  return block;
}

// The text of the selected statements with their blocks, levels counted from each block's first.
std::string ScrapeUpProps(const std::vector<Sel>& entries) {
  Owned theory{NewMainTheory(nullptr)};
  std::map<Obj**, Obj**> pairs;
  for (const Sel& e : InNotebookOrder(entries)) {
    if (!WholeStatement(e)) {
      AppendProp(NewAssumptionOf(PartCopy(e)), theory.h);
      continue;
    }
    Obj** s = e.object;
    const int base = (*s)->level == kObjSameRowLevel ? 0 : (*s)->level;
    for (Obj** source : BlockOf(s)) {
      Obj** copy = DupObj(source);
      const uint8_t level = (*source)->level;
      AppendProp(copy, theory.h);
      (*copy)->level = level == kObjSameRowLevel ? level : static_cast<uint8_t>(std::max(0, level - base));
      Pair(source, copy, &pairs);
    }
  }
  MapContingencies(theory.h, pairs);
  const CopyFlags flags(true);
  OpenMemoryStream();
  const short code = oCatchError([&] {
    txAllProps(theory.h);
    txAllConc(theory.h);
  });
  std::string text = CloseMemoryStream();
  oCheck(code);
  return text;
}

// Several parts: one row of a matrix of their copies.
std::string PartsAsText(const std::vector<Sel>& entries) {
  const CopyFlags flags(false);
  if (entries.size() == 1) {
    Owned part{PartCopy(entries[0])};
    return ObjectAsText(part.h);
  }
  Owned row{NewMatrix(1, static_cast<int32_t>(entries.size()))};
  for (size_t i = 0; i < entries.size(); ++i) SetObj(row.h, static_cast<int>(i), PartCopy(entries[i]));
  return ObjectAsText(row.h);
}

void RequireCopyable(const std::vector<Sel>& entries, bool single) {
  CheckForEnkryptedNotebook(nullptr);
  if (single && entries.size() > 1) oError(kErrOnePartOnly);
}

void Relayout() {
  if (!MainTheory) return;
  if (gNotebookServices.ResizeToBirddog) gNotebookServices.ResizeToBirddog(MainTheory);
  if (gNotebookServices.ScrollToCurrentSel) gNotebookServices.ScrollToCurrentSel();
  ChangeNotebook();
}

// A new comment holding an encoded expression, after the selection.
void PasteExpressionComment(eExpr* tree) {
  Obj** anchor = SelCount(TheSelection) > 0 ? GetObjProp(TheSelection[0].object) : nullptr;
  Obj** comment = NewCommentFromExpr(tree, 'c');
  InsertProp(comment, anchor);
  ZeroTheSel();
  Select(comment, kSelWhole);
  Relayout();
}

// A paste into a matrix: the block it fills, and the matrix's first element, kept aside while the
// text is read in its place.
struct MatrixPaste {
  Obj** matrix = nullptr;
  SelBlock block{};
  bool whole = false;
  Obj** first = nullptr;
};

// The matrix the entry lies in (a block of it, or one of its elements selected whole).
bool FindMatrixPaste(const Sel& e, MatrixPaste* p) {
  Obj** obj = e.object;
  if (!obj) return false;
  if ((*obj)->type == 'm' && (*obj)->count > FirstSubObj(obj)) {
    p->matrix = obj;
    p->block = GetSelMat(obj, e.position);
  } else if (Obj** parent = (*obj)->parent; parent && (*parent)->type == 'm' && e.position == kSelWhole) {
    int rows = 0, cols = 0;
    GetDimensions(parent, &rows, &cols);
    const int k = (*obj)->index - FirstSubObj(parent);
    p->matrix = parent;
    p->block = {k % std::max(cols, 1), k / std::max(cols, 1), k % std::max(cols, 1) + 1, k / std::max(cols, 1) + 1};
  } else {
    return false;
  }
  int rows = 0, cols = 0;
  GetDimensions(p->matrix, &rows, &cols);
  p->whole = p->block.left == 0 && p->block.top == 0 && p->block.right == cols && p->block.bottom == rows;
  return true;
}

// Text that scores as numbers in rows and columns is written as matrix text: line ends separate
// rows, tabs columns, and separators at the end are dropped.
std::string AsMatrixText(std::string text) {
  if (text.size() < 3) return text;
  int score = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E') ++score;
    else if (c == '\r' || c == '\t') score += 3;
    else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '#' || c == 0xA2 || c == 0xD2) --score;
  }
  if (score < 0) return text;
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ';';
    else if (c == '\t') c = ',';
  }
  for (size_t i = text.size(); i > 0 && (text[i - 1] == ';' || text[i - 1] == ',' || text[i - 1] == ' '); --i) text[i - 1] = ' ';
  return text;
}

// The first element's place takes the text; the matrix gets its element back and the result goes
// into the block (or becomes the matrix when the block was all of it).
void BeginMatrixPaste(MatrixPaste* p) {
  Obj** first = SubObj(p->matrix, FirstSubObj(p->matrix));
  p->first = DupObj(first);
  ZeroTheSel();
  Select(first, kSelWhole);
}

void EndMatrixPaste(MatrixPaste* p) {
  const int at = FirstSubObj(p->matrix);
  Obj** result = SmoothObj(TakeObj(p->matrix, at));
  SetObj(p->matrix, at, p->first);
  p->first = nullptr;
  Obj** m = p->matrix;
  if (p->whole && (*m)->parent) {
    Obj** parent = (*m)->parent;
    const int index = (*m)->index;
    DisposeObj(TakeObj(parent, index));
    SetObj(parent, index, result);
    m = SubObj(parent, index);
  } else {
    InsertMatrix(m, &p->block, result);
  }
  ZeroTheSel();
  Select(m, kSelWhole);
}

// The declarations of container and of the containers inside it.
std::set<Obj**> DeclarationsWithin(Obj** container) {
  std::set<Obj**> out;
  for (Obj** s : StatementsWithin(container))
    if ((*s)->type == 'V') out.insert(s);
  return out;
}

// Two declarations of one name, of one kind and standing for the same.
bool SameDeclaration(Obj** a, Obj** b) {
  Obj** x = VarDefName(a);
  Obj** y = VarDefName(b);
  return x && y && (*x)->type == '\'' && (*y)->type == '\'' && std::strcmp(ObjText(x), ObjText(y)) == 0 &&
         DeclKind(a) == DeclKind(b) && DeclBehavior(a) == DeclBehavior(b);
}

// Whether a declaration other than the fresh ones, in decl's container or one around it, declares
// the same.
bool AlreadyDeclared(Obj** decl, const std::set<Obj**>& fresh) {
  for (Obj** c = (*decl)->parent; c; c = (*c)->parent) {
    if (!IsTheory(c)) continue;
    for (int i = FirstProp(c); i < (*c)->count; ++i) {
      Obj** s = SubObj(c, i);
      if ((*s)->type == 'V' && !fresh.contains(s) && SameDeclaration(s, decl)) return true;
    }
  }
  return false;
}

// A pasted declaration that its theory already holds adds nothing: it is taken out again, before
// the declaration check would see the name declared twice.
void DropRedeclarations(const std::set<Obj**>& before) {
  if (!MainTheory) return;
  const std::set<Obj**> after = DeclarationsWithin(MainTheory);
  std::set<Obj**> fresh;
  for (Obj** d : after)
    if (!before.contains(d)) fresh.insert(d);
  std::vector<Obj**> dropped;
  for (Obj** d : fresh)
    if (AlreadyDeclared(d, fresh)) dropped.push_back(d);
  for (Obj** d : dropped) {
    Obj** parent = (*d)->parent;
    const int i = (*d)->index;
    const int kidsEnd = PropAndKids(parent, i);
    // A statement on the dropped declaration's row starts the row in its place.
    if (Obj** next = i + 1 < (*parent)->count ? SubObj(parent, i + 1) : nullptr;
        next && (*next)->level == kInlineLevel && (*d)->level != kInlineLevel)
      (*next)->level = (*d)->level;
    DeleteObj(parent, i, i + 1);
    // Its outline kids stand under the statement before it now (the first of a case at level 0).
    FitOutlineLevels(parent, i, kidsEnd - 1);
  }
}

// The statements of the main theory that are not among those listed before a paste read its text.
std::unordered_set<Obj**> ReadIn(const std::vector<Obj**>& listed) {
  const std::unordered_set<Obj**> before(listed.begin(), listed.end());
  std::unordered_set<Obj**> read;
  for (Obj** s : StatementsWithin(MainTheory))
    if (!before.contains(s)) read.insert(s);
  return read;
}

}  // namespace

std::string ClipboardText(int kind) {
  char* text = nullptr;
  long size = 0;
  oGetClipboardText(&text, &size, kind);
  std::string out(text ? text : "", text && size > 0 ? static_cast<size_t>(size) : 0);
  if (text) _oDisposeMem(reinterpret_cast<unsigned char*>(text));
  return out;
}

std::string CopyText() {
  const std::vector<Sel> entries = Entries();
  if (entries.empty()) return {};
  for (const Sel& e : entries)
    if (WholeStatement(e)) return ScrapeUpProps(entries);
  return PartsAsText(entries);
}

std::string ReadableText() {
  const std::vector<Sel> entries = Entries();
  bool statements = false;
  for (const Sel& e : entries) statements = statements || WholeStatement(e);
  // Parts are typed text already.
  if (!statements) return entries.empty() ? std::string() : PartsAsText(entries);
  const CopyFlags flags(false);
  std::string text;
  auto addLine = [&text](Obj** part) {
    Owned copy{part};
    if (!text.empty()) text += '\r';
    text += ObjectAsText(copy.h);
  };
  std::set<Obj**> written;
  // A case gives the lines of its statements; a graph keeps no expression in its first slot and
  // has no line of its own.
  const std::function<void(Obj**)> addStatement = [&](Obj** s) {
    if (!written.insert(s).second || (*s)->type == 'Q') return;
    if ((*s)->type == 'T') {
      for (int i = FirstProp(s); i < (*s)->count; ++i) addStatement(SubObj(s, i));
      return;
    }
    if (FirstSubObj(s) != 0 || (*s)->count == 0 || !SubObj(s, 0)) return;
    addLine(DupObj(SubObj(s, 0)));
  };
  for (const Sel& e : InNotebookOrder(entries)) {
    if (!WholeStatement(e)) addLine(PartCopy(e));
    else
      for (Obj** s : BlockOf(e.object)) addStatement(s);
  }
  return text;
}

std::string PastedText() { return oTheClipboard().has(kNotebookFlavour) ? ClipboardText(2) : ClipboardText(0); }

void CopySel() {
  const std::vector<Sel> entries = Entries();
  if (entries.empty()) return;
  RequireCopyable(entries, false);
  const std::string text = CopyText();
  const std::string readable = ReadableText();
  if (!oStartToCopy()) return;
  // Other programs read the statements as text; the notebook's records go beside it.
  const bool records = text != readable;
  oSetClipboardText(records ? readable.data() : text.data(), static_cast<long>(records ? readable.size() : text.size()), 0);
  if (records) {
    DontClearClipHack = 1;
    oSetClipboardText(text.data(), static_cast<long>(text.size()), 2);
    DontClearClipHack = 0;
  }
  // The expression flavour is added when the selection has one part; its failure is dropped.
  DontClearClipHack = 1;
  oCatchError([] { CopySelAsExpr(); });
  DontClearClipHack = 0;
}

void CopySelAsExpr() {
  const std::vector<Sel> entries = Entries();
  if (entries.empty()) return;
  if (std::any_of(entries.begin(), entries.end(), WholeStatement)) {
    // Whole statements have no expression encoding: Copy as Text gives their readable text (a
    // message when they hold none: comments and empty cases), and Copy, which adds the encoding of
    // a single part beside its own text, adds nothing.
    if (DontClearClipHack) return;
    RequireCopyable(entries, false);
    const std::string readable = ReadableText();
    if (readable.empty()) oError(kErrNoTextToCopy);
    oSetClipboardText(readable.data(), static_cast<long>(readable.size()), 0);
    return;
  }
  RequireCopyable(entries, true);
  Owned part{PartCopy(entries[0])};
  std::unique_ptr<eExpr> tree(VandToExpr(part.h));
  auto out = oNewOMemoryStream(256);
  const oColor white{255, 255, 255, 0xFF};
  WriteEncoding(out.get(), tree.get(), "\n", &white, 0, 1, 1, 0);
  const std::string text = out->finish();
  oSetClipboardText(text.data(), static_cast<long>(text.size()), 1);
  // Copy as Text: the readable text beside the encoding, for other programs.
  const std::string readable = ReadableText();
  const bool adding = DontClearClipHack != 0;
  DontClearClipHack = 1;
  oSetClipboardText(readable.data(), static_cast<long>(readable.size()), 0);
  DontClearClipHack = adding ? 1 : 0;
}

void CopySelAsPict() {
  const std::vector<Sel> entries = Entries();
  if (entries.empty()) return;
  RequireCopyable(entries, true);
  Obj** object = entries[0].object;
  // A graph gives its own picture, with its PostScript as the notebook's options ask.
  void* picture = IsGraph(object) && gGraphServices.GraphPict ? gGraphServices.GraphPict(object)
                                                              : QuilletPict(object, static_cast<int>(entries[0].position));
  if (picture) oSetClipboardUFO(static_cast<mUFO*>(picture));
}

void PasteSel(void (*beforeInsert)()) {
  if (!ActiveNotebook) return;
  unsigned char hasText = 0, hasPict = 0, hasRTF = 0, hasExpr = 0;
  oGetClipboardInfo(&hasText, &hasPict, &hasRTF, nullptr, &hasExpr, nullptr, nullptr);
  if (hasText) {
    const std::string text = PastedText();
    if (text.empty()) return;
    if (text[0] != '~') {
      if (eExpr* tree = TextToTree(text.data(), static_cast<long>(text.size()))) return PasteExpressionComment(tree);
    }
    MatrixPaste matrix;
    const bool intoMatrix = FindMatrixPaste(TheSelection[0], &matrix);
    if (!intoMatrix && TextResemblance(text) == kTextNumbers) {
      PasteNewTable(text);
      return;
    }
    if (intoMatrix) BeginMatrixPaste(&matrix);
    const std::set<Obj**> declarations = MainTheory ? DeclarationsWithin(MainTheory) : std::set<Obj**>{};
    const std::vector<Obj**> listed = MainTheory ? StatementsWithin(MainTheory) : std::vector<Obj**>{};
    short code = oCatchError([&] {
      if (beforeInsert) beforeInsert();
      ReadPastedText(intoMatrix ? AsMatrixText(text) : text);
    });
    if (!code) code = oCatchError([&] { DropRedeclarations(declarations); });
    if (intoMatrix && !code) code = oCatchError([&] { EndMatrixPaste(&matrix); });
    if (intoMatrix && matrix.first) {
      // After an error the first element is put back as it was.
      const int at = FirstSubObj(matrix.matrix);
      DisposeObj(TakeObj(matrix.matrix, at));
      SetObj(matrix.matrix, at, matrix.first);
    }
    if (MainTheory) VirginCompile(MainTheory, ReadIn(listed));
    Relayout();
    oCheck(code);
    return;
  }
  if (hasPict && !hasRTF) {
    if (mUFO* ufo = oGetClipboardUFO()) {
      PasteExpressionComment(NewParagraph({eNewUFO(ufo, nullptr, 0)}, ThePrefs ? ThePrefs->pageWidth : kDefaultCommentWidth));
    }
    return;
  }
  if (hasExpr && !hasRTF) {
    const std::string text = ClipboardText(1);
    eExpr* tree = TextToTree(text.data(), static_cast<long>(text.size()));
    if (!tree) oError(kErrBadInput);
    PasteExpressionComment(tree);
  }
}

bool ClipboardCanBePasted() {
  unsigned char hasText = 0, hasPict = 0, hasExpr = 0;
  if (oCatchError([&] { oGetClipboardInfo(&hasText, &hasPict, nullptr, nullptr, &hasExpr, nullptr, nullptr); })) {
    oDropError();
    return true;
  }
  return hasText || hasPict || hasExpr;
}
