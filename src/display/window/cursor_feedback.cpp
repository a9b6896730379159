// Cursor feedback: the descent to the innermost object under the mouse, the help number of each
// kind of object, and the zone in which the answer stays true.
#include "display/window/cursor_feedback.h"

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/window/drag_tracking.h"
#include "display/window/notebook_view.h"
#include "display/statement_body_services.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/loop/events.h"

// Finds what lies under the mouse and how far that answer holds. NotebookCursor prepares the
// display state and starts CursorIn at the main theory; CursorIn goes down to the innermost object
// hit and calls the handler CursorMsg has for its type. During the descent tWhere holds the
// enclosing object's zone, and for a handler the object's own, so each step puts it back.
// InstallCursorFeedback must have run first, as a type without a handler answers 0.
constinit ObjMsgTable<void(Obj**, oPoint*, int*, long*, oZone*)> CursorMsg(
    "UnCursor", [](Obj**, oPoint*, int*, long* help, oZone*) { *help = 0; });

namespace {

// Right and bottom are excluded, so a point on the border of two adjoining zones belongs to just
// one of them.
bool Inside(const oPoint* p, const oZone& z) {
  return p->x >= z.left && p->x < z.right && p->y >= z.top && p->y < z.bottom;
}

Obj** ParentOf(Obj** h) { return (*h)->parent; }
unsigned char TypeOf(Obj** h) { return h ? (*h)->type : 0; }

// Statements answer 411 over their icon, with the icon square as the zone.
void IconRule(oPoint* p, long* help, oZone* zone) {
  // The axis counts from the top of the statement. With a top of 100, an axis of 12 and a half
  // icon of 8, the icon covers y from 104 to 120.
  const int32_t y0 = tWhere.top + tWhere.axis;
  if (p->x > tWhere.left + dIconSize || p->y < y0 - dIconHalf || p->y > y0 + dIconHalf) return;
  *help = kHelpIcon;
  zone->right = tWhere.left + dIconSize;
  zone->top = y0 - dIconHalf;
  zone->bottom = y0 + dIconHalf;
}

template <long Help>
void cuFixed(Obj**, oPoint*, int*, long* help, oZone*) {
  *help = Help;
}

template <long Help>
void cuStatement(Obj**, oPoint* p, int*, long* help, oZone* zone) {
  *help = Help;
  // Comes last in the statement handlers, so that the icon's number replaces the statement's own.
  IconRule(p, help, zone);
}

// The count is checked first, because StateOf may only be read where the conclusion slots exist.
bool IsDefinition(Obj** s) { return (*s)->count >= kConclusionSlots && (StateOf(s).flags & kConclusionDefinition); }

void cuAssumption(Obj** s, oPoint* p, int*, long* help, oZone* zone) {
  *help = IsDefinition(s) ? 415 : 412;
  IconRule(p, help, zone);
}

void cuConclusion(Obj** s, oPoint* p, int*, long* help, oZone* zone) {
  *help = IsDefinition(s) ? 415 : 413;
  Obj** e = (*s)->count > 0 ? SubObj(s, 0) : nullptr;
  // The entry's zone is relative to the statement, hence the added left edge: with a left of 40
  // and an entry ending at 200, a point beyond 240 answers 414.
  if (e && p->x > tWhere.left + (*e)->zone.right) *help = 414;
  IconRule(p, help, zone);
}

void cuVarDef(Obj** s, oPoint* p, int*, long* help, oZone* zone) {
  *help = DeclBehavior(s) != 0 ? 418 : 419;
  IconRule(p, help, zone);
}

// A graph's own help number, then the graph's answer for its buttons, frame and rows.
template <long Help>
void cuGraph(Obj** g, oPoint* p, int* cursor, long* help, oZone* zone) {
  *help = Help;
  // The hook is optional; without it the graph keeps its general number.
  if (gStatementBodyServices.CursorGraph) gStatementBodyServices.CursorGraph(g, p, cursor, help, zone);
}

// A matrix directly inside a '{' object answers with that object's number.
void cuMat(Obj** m, oPoint*, int*, long* help, oZone*) { *help = TypeOf(ParentOf(m)) == '{' ? 395 : 399; }

// The help of a name: its declaration is looked up where it stands, and the tree is left alone.
void cuName(Obj** h, oPoint*, int*, long* help, oZone*) {
  Obj** decl = nullptr;
  if (TypeOf(h) == 'v') {
    decl = ObjDecl(h);
  } else {
    // A name standing directly in a 'V' object is the one being declared, so it answers 401
    // without a lookup. Elsewhere the lookup starts from the name's theory, and a name not found
    // answers 400.
    Obj** parent = ParentOf(h);
    if (TypeOf(parent) == 'V') return void(*help = 401);
    Obj** theory = GetObjTheory(h);
    decl = theory ? VarLookup(theory, h) : nullptr;
    if (!decl || decl == parent) return void(*help = 400);
  }
  if (!decl || TypeOf(decl) != 'V') return void(*help = 400);
  const int k = DeclKind(decl);
  // A declaration with a behavior is answered before its kind is considered, apart from the
  // separate number for kind 5.
  if (DeclBehavior(decl) != 0) return void(*help = k == 5 ? 409 : 408);
  switch (k) {
    case 1: *help = 402; break;
    case 2: *help = 403; break;
    case 3: case 4: *help = 404; break;
    case 5: *help = TypeOf(GetObjProp(h)) == 'N' ? 406 : 405; break;
    default: break;
  }
}

// Reached when the point is in the call but in none of its parts. It follows the first parts down
// to a name and answers for that, so a call of a call still reports the innermost name.
void cuFCall(Obj** call, oPoint* p, int* cursor, long* help, oZone* zone) {
  if (TypeOf(ParentOf(call)) == 'N') return void(*help = 407);
  for (Obj** h = call; h; h = (*h)->count > 0 ? SubObj(h, 0) : nullptr) {
    if (TypeOf(h) == 'v' || TypeOf(h) == '\'') return cuName(h, p, cursor, help, zone);
    if ((*h)->count == 0) break;
  }
  *help = 0;
}

}  // namespace

bool CursorIn(Obj** obj, oPoint* p, int* cursor, long* help, oZone* zone) {
  // Hidden objects never answer, and neither do their parts.
  if (!obj || ((*obj)->flags & kObjHidden)) return false;
  oZone z = (*obj)->zone;
  // Zones are stored relative to the parent, whose place tWhere holds at this point.
  oOffsetZone(&z, tWhere.left, tWhere.top);
  z.axis = (*obj)->zone.axis;
  if (!Inside(p, z)) return false;
  oZone around = z;
  if (!IsLeaf(obj))
    for (int i = FirstSubObj(obj); i < (*obj)->count; ++i) {
      Obj** child = SubObj(obj, i);
      if (!child) continue;
      const oZone saved = tWhere;
      tWhere = z;
      // The first part that contains the point settles the answer, including its own zone; what
      // was trimmed from around so far is then dropped.
      if (CursorIn(child, p, cursor, help, zone)) {
        tWhere = saved;
        return true;
      }
      tWhere = saved;
      if ((*child)->flags & kObjHidden) continue;
      oZone cz = (*child)->zone;
      oOffsetZone(&cz, z.left, z.top);
      // A visible part that was missed would give another answer, so its area is cut from the zone
      // in which this one holds. Hidden parts were skipped above, as they cannot answer.
      oTrimZone(&around, p, &cz);
    }
  const oZone saved = tWhere;
  tWhere = z;
  *zone = around;
  *cursor = 0;
  CursorMsg[(*obj)->type](obj, p, cursor, help, zone);
  tWhere = saved;
  return true;
}

void NotebookCursor(Notebook* nb, oGraphPort* view, oPoint* p, int* cursor, long* help, oZone* zone, int32_t right,
                    int32_t bottom) {
  *cursor = 0;
  *help = 0;
  *zone = oZone{0, 0, right, bottom, 0, 0};
  if (!nb || !view || !nb->mainTheory) return;
  // SelEntryAt looks only at the active notebook's selection, so another notebook must not get
  // this far. A hit shows the drag cursor in place of the ordinary help.
  if (mCommandModifier && nb == ActiveNotebook) {
    oZone hz{};
    if (const Sel* entry = SelEntryAt(view, *p, &hz)) {
      *cursor = kDragCursor;
      *help = entry->position == kSelWhole && IsProp(entry->object) ? 445 : 444;
      *zone = hz;
      return;
    }
  }
  // Restores the drawing globals on every return below; the preferences and port set next are
  // needed for the icon sizes.
  oDisplayStateGuard guard;
  SetUpdatePrefs(NotebookDisplayPrefs(nb));
  SetSizePort(view);
  // An outdated layout is not rebuilt for a mouse move: the answer stays 0 for the whole view
  // until the notebook is sized again.
  if (!((*nb->mainTheory)->flags & kObjSizeValid)) return;
  // The descent starts from the origin, since the main theory's zone is in document coordinates.
  tWhere = oZone{};
  if (CursorIn(nb->mainTheory, p, cursor, help, zone)) return;
  *cursor = 0;
  *help = 0;
  *zone = oZone{0, 0, right, bottom, 0, 0};
  oZone main = (*nb->mainTheory)->zone;
  // Beside the theory the answer is 0, but the zone must leave the theory out, or entering it
  // would go unnoticed.
  oTrimZone(zone, p, &main);
}

void InstallCursorFeedback() {
  struct Row {
    const char* types;
    void (*handler)(Obj**, oPoint*, int*, long*, oZone*);
  };
  // Each character in types is one object type, and all of a row's types share its handler. A new
  // type needs an entry here to get a number other than 0.
  static constexpr Row kRows[] = {
      {"!#$%(*/:^_acdp|", cuFixed<386>}, {"=", cuFixed<387>},    {"<>[\\]", cuFixed<388>},
      {"+", cuFixed<389>},               {"j", cuFixed<390>},    {"s", cuFixed<391>},
      {"x", cuFixed<392>},               {"-", cuFixed<393>},    {"?", cuFixed<394>},
      {"{", cuFixed<395>},               {"`", cuFixed<396>},    {")", cuFixed<397>},
      {"l", cuFixed<398>},               {"m", cuMat},           {"'v", cuName},
      {";", cuFCall},                    {"inr", cuFixed<410>},  {"A", cuAssumption},
      {"C", cuConclusion},               {"B", cuStatement<416>}, {"T", cuFixed<417>},
      {"M", cuFixed<0>},                 {"V", cuVarDef},        {"I", cuStatement<420>},
      {"H", cuStatement<421>},           {"N", cuStatement<422>}, {"Q", cuStatement<423>},
      {"D", cuStatement<424>},           {"O", cuStatement<425>}, {"S", cuStatement<426>},
      {"F", cuStatement<427>},           {"L", cuStatement<428>}, {"X", cuStatement<429>},
      {"Y", cuStatement<430>},           {"R", cuStatement<431>}, {"G", cuGraph<432>},
      {"Z", cuGraph<433>},
  };
  for (const Row& r : kRows) CursorMsg.Register(r.types, r.handler);
}
