// Right-click context menus: the descent to the object under the mouse, the menu it opens, and the
// table of what each context-menu item does.
#include "display/commands/context_menus.h"

#include <algorithm>

#include "display/commands/commands.h"
#include "display/commands/menu_state.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/hit_test.h"
#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "display/statement_body_services.h"
#include "display/input/statement_clicks.h"
#include "display/statements/table_view.h"
#include "foundation/interaction/selection.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/file/notebook.h"
#include "notebook/notebook_display_services.h"
#include "shell/loop/events.h"
#include "shell/menus/menus.h"
#include "shell/windows/pane.h"

namespace {

bool Inside(const oPoint* p, const oZone& z) {
  return p->x >= z.left && p->x < z.right && p->y >= z.top && p->y < z.bottom;
}

bool TryChild(Obj** obj, int i, oPoint* press, oPoint* now, Sel* result) {
  return i < (*obj)->count && SubObj(obj, i) && RClickIsIn(SubObj(obj, i), press, now, result);
}

bool TryChildren(Obj** obj, int from, oPoint* press, oPoint* now, Sel* result) {
  for (int i = from; i < (*obj)->count; ++i)
    if (TryChild(obj, i, press, now, result)) return true;
  return false;
}

// The menu the descent chose, opened once the descent is over (0: none), and the object it is for.
int gPendingMenu = 0;
Obj** gPendingObject = nullptr;

void Open(int menu, Obj** object) {
  gPendingMenu = menu;
  gPendingObject = object;
}

// ---- Handlers ----

void rcNothing(Obj**, oPoint*, oPoint*, Sel*) {}

void rcAllProps(Obj** s, oPoint*, oPoint*, Sel*) { Open(kCtxMenu, s); }

void rcExpr(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  if (!TryChildren(obj, FirstSubObj(obj), press, now, result)) Open(kCtxMenu, obj);
}

// As an expression; a double click on an operand of a negated term of a sum names the sum.
void rcNegate(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  rcExpr(obj, press, now, result);
  if (!oDoubleClick || !result->object) return;
  if (Obj** sum = (*result->object)->parent; sum && (*sum)->type == '+') *result = {sum, kSelWhole};
}

// A number or a name opens the menu for itself.
void rcLeaf(Obj** obj, oPoint*, oPoint*, Sel*) { Open(kCtxMenu, obj); }

void rcMat(Obj** m, oPoint* press, oPoint* now, Sel* result) { TryChildren(m, 0, press, now, result); }

void rcComment(Obj** c, oPoint*, oPoint*, Sel*) { Open(kCtxCommentMenu, c); }

void rcTheory(Obj** t, oPoint* press, oPoint* now, Sel* result) {
  if (!TryChildren(t, FirstSubObj(t), press, now, result)) rcAllProps(t, press, now, result);
}

void rcEquation(Obj** s, oPoint* pressIn, oPoint* nowIn, Sel* result) {
  if (QueueClickedReplay(s, pressIn)) return;
  oPoint press = *pressIn, now = *nowIn;
  Obj** e = (*s)->count > 0 ? SubObj(s, 0) : nullptr;
  if (e && RClickIsIn(e, &press, &now, result)) return;
  const int32_t x0 = tWhere.left + dIconSize + dTwo;
  if (e && press.x > x0) {
    // Pulled into the expression's span, a press beside it still reaches the expression.
    const int32_t lo = tWhere.left + (*e)->zone.left + dTwo, hi = std::max(lo, tWhere.left + (*e)->zone.right - dOne);
    press.x = std::clamp(press.x, lo, hi);
    now.x = std::clamp(now.x, lo, hi);
    if (RClickIsIn(e, &press, &now, result)) return;
  }
  rcAllProps(s, pressIn, nowIn, result);
}

// The table's expression, then its triangle, buttons and fields as a click takes them.
void rcTable(Obj** s, oPoint* press, oPoint* now, Sel* result) {
  if (TryChild(s, FirstSubObj(s), press, now, result)) return;
  if (ClickTable(s, press, now, result)) return;
  rcAllProps(s, press, now, result);
}

// Statements that draw pop-ups: their children, then their pop-ups run as a click runs them (at
// the place they are drawn); anything else opens the context menu. The selection never changes.
void rcPopupStatement(Obj** s, oPoint* press, oPoint* now, Sel* result) {
  if (TryChildren(s, FirstSubObj(s), press, now, result)) return;
  Sel ignored{};
  if (ClickMsg.HasOwnHandler((*s)->type) && RunClickHandler(s, press, now, &ignored)) return;
  rcAllProps(s, press, now, result);
}

// A declaration's pop-ups run as a click runs them, but a changed class lays out only the
// declaration and the names palette, not the whole notebook.
void rcVarDef(Obj** s, oPoint* press, oPoint* now, Sel* result) {
  if (TryChild(s, 0, press, now, result)) return;
  Sel ignored{};
  const auto popups = [](Obj** d, oPoint* p, oPoint* n, Sel* r) { ClickVarDef(d, p, n, r, false); };
  if (!RunClickWith(popups, s, press, now, &ignored)) rcAllProps(s, press, now, result);
}

// A graph's rows and pop-ups as a click takes them; its icon square opens the statement menu; a
// press on its buttons, grow box or plot area is the graph's, as a click; its margin opens 228.
void rcGraph(Obj** g, oPoint* press, oPoint* now, Sel* result) {
  Sel ignored{};
  if (ClickGraphRows(g, press, now, &ignored)) return;
  if (InGraphIcon(press)) return rcAllProps(g, press, now, result);
  if (gStatementBodyServices.ClickGraph && gStatementBodyServices.ClickGraph(g, press)) {
    *result = {nullptr, 0};
    return;
  }
  Open(kCtxMenu, g);
}

struct CtxRow {
  short menu, item;
  oMenuAction action;
};

constexpr oMenuAction Cmd(int code) { return {oMenuKind::kCommand, code, nullptr, 0, 0}; }
constexpr oMenuAction Call(const char* name, long a = 0) { return {oMenuKind::kCall, 0, name, a, 0}; }
constexpr oMenuAction Colour(long r, long g, long b) { return Call("SetComColor", (r << 16) | (g << 8) | b); }

// The comment menu's Color submenu is the plot colour menu: its values are the background colours.
constexpr short kCommentBackgroundMenu = 210;
constexpr int32_t kOtherColourValue = -1;

// What each context-menu item does; items not listed do nothing.
constexpr CtxRow kCtxRows[] = {
    // The top menu: its two own items (the other items open submenus).
    {228, 1, Cmd(0x6113)}, {228, 2, Cmd(0x6114)},
    // Edit, in the expression menu (229) and the comment menu (237).
    {229, 1, Cmd(0x6113)}, {229, 2, Cmd(0x6114)}, {229, 3, Cmd(0x6124)}, {229, 4, Cmd(0x6125)},
    {229, 5, Cmd(0x6115)}, {229, 6, Cmd(0x6116)},
    {237, 1, Cmd(0x6113)}, {237, 2, Cmd(0x6114)}, {237, 3, Cmd(0x6124)}, {237, 4, Cmd(0x6125)},
    {237, 5, Cmd(0x6115)}, {237, 6, Cmd(0x6116)},
    // Insert.
    {230, 1, Cmd(0x4203)}, {230, 2, Cmd(0x4202)}, {230, 3, Cmd(0x4304)}, {230, 4, Cmd(0x4303)},
    {230, 5, Cmd(0x4004)}, {230, 7, Cmd(0x4801)}, {230, 8, Cmd(0x4608)},
    // Insert calculus.
    {231, 1, Cmd(0x4809)}, {231, 2, Cmd(0x4813)}, {231, 4, Cmd(0x4600)}, {231, 5, Cmd(0x4800)},
    {231, 7, Cmd(0x480E)}, {231, 8, Cmd(0x4811)}, {231, 9, Cmd(0x4812)}, {231, 11, Cmd(0x4806)},
    {231, 12, Cmd(0x4805)}, {231, 14, Cmd(0x480A)}, {231, 15, Cmd(0x480B)},
    // Compute.
    {233, 1, Call("DoCalculate")}, {233, 2, Call("DoUnCalculate")}, {233, 3, Call("DoSimplify")},
    {233, 4, Call("DoExpand")}, {233, 6, Call("DoFactor")}, {233, 7, Call("DoCollect")},
    {233, 9, Call("DoIsolate")}, {233, 10, Call("DoTransform")}, {233, 11, Call("DoMoveOver")},
    {234, 10, Call("DoCalculate")}, {234, 11, Call("DoSimplify")}, {234, 12, Call("DoExpand")},
    {235, 10, Call("DoCalculate")}, {235, 11, Call("DoSimplify")}, {235, 12, Call("DoExpand")},
    {235, 14, Call("DoCollect")}, {235, 15, Call("DoFactor")}, {235, 16, Call("DoIsolate")},
    {235, 17, Call("DoApply")}, {235, 18, Call("DoTransform")},
    // Comments: font, size and style; styles; colours.
    {236, 4, Cmd(0x6400)},
    {238, 1, Call("SetComStyle", 3)}, {238, 3, Call("SetComStyle", 4)}, {238, 4, Call("SetComStyle", 5)},
    {238, 5, Call("SetComStyle", 12)},
    {239, 1, Colour(255, 255, 255)}, {239, 2, Colour(182, 182, 182)}, {239, 3, Colour(73, 73, 73)},
    {239, 4, Colour(0, 0, 0)}, {239, 6, Colour(255, 0, 0)}, {239, 7, Colour(255, 109, 0)},
    {239, 8, Colour(255, 255, 0)}, {239, 9, Colour(0, 255, 0)}, {239, 10, Colour(0, 255, 255)},
    {239, 11, Colour(0, 0, 255)}, {239, 12, Colour(145, 0, 255)}, {239, 13, Colour(255, 0, 255)},
    {239, 15, Colour(255, 182, 36)}, {239, 16, Colour(109, 36, 0)}, {239, 18, Call("SetOtherComColor")},
    // Math insertion.
    {240, 1, Cmd(0x4304)}, {240, 2, Cmd(0x4303)},
};

// Whether the entry covers x: x is the entry's object selected whole or over a range (a caret
// covers nothing), or lies inside it, within the entry's operands when it names a range of them.
bool Covers(const Sel& entry, Obj** x) {
  Obj** below = nullptr;
  for (Obj** p = x; p; below = p, p = (*p)->parent) {
    if (p != entry.object) continue;
    const uint32_t pos = entry.position;
    if (IsSpecialPosition(pos)) return pos == kSelWhole || pos == kSelWholeParens;
    if (!below) return GetSelStart(&entry, 0x7FFF) != GetSelEnd(&entry, 0x7FFF);
    if (IsLeaf(p) || (*p)->type == 'm') return true;
    const int n = (*p)->count;
    for (int i = std::max(GetSelStart(&entry, n), 0); i < std::min(GetSelEnd(&entry, n), n); ++i)
      if (SubObj(p, i) == below) return true;
    return false;
  }
  return false;
}

bool InsideSelection(Obj** x) {
  for (int i = 0; TheSelection && TheSelection[i].object; ++i)
    if (Covers(TheSelection[i], x)) return true;
  return false;
}

// What the menu opens for becomes the selection, unless it lies inside the selection already, so
// that the menu's commands act on what the user pointed at.
void SelectForMenu(Obj** x) {
  if (!x || InsideSelection(x)) return;
  HiliteSel(false);
  ZeroTheSel();
  Select(x, kSelWhole);
  HiliteSel(true);
}

// The Compute menu's manipulations act on expressions and equations: over a graph, a page break
// or a declaration they are greyed.
constexpr long kCtxComputeMenu = 233;

bool Manipulable(Obj** x) {
  Obj** s = x ? GetObjProp(x) : nullptr;
  return s && IsEquation(s);
}

void EnableComputeItems(bool on) {
  if (mMenu* m = mGetPopupHandle(kCtxComputeMenu))
    for (mMenuItem& it : m->items)
      if (!it.separator) it.enabled = on;
}

// The menu at the point, for the object pointed at: no item is current, so every item chosen
// counts.
void RunContextMenu(int menu, const oPoint* p, Obj** pointed) {
  if (!ActiveView) return;
  AdjustMenusToSelection();
  EnableComputeItems(Manipulable(pointed));
  for (long m = kFirstCtxMenu; m <= kLastCtxMenu; ++m) GreyInertContextItems(m);
  popm pop{};
  oInitPopup(&pop, menu, (menu << 8) | 1);
  pop.code = menu << 8;
  pop.zone = oZone{p->x - 1, p->y - 1, p->x + 1, p->y + 1, 0, 0};
  // The highlight of what the menu acts on is painted before the menu takes over the loop.
  RefreshBeforeDialog();
  oPoint at = *p;
  if (oClickPopup(&pop, &at, ActiveView, dSmallFont, 0, 0) == 2) ForwardCtxMessage(ActiveView, pop.code);
}

}  // namespace

constinit ObjMsgTable<void(Obj**, oPoint*, oPoint*, Sel*)> RClickMsg("UnRClick", rcNothing);

bool RClickIsIn(Obj** obj, oPoint* press, oPoint* now, Sel* result) {
  if (!obj || ((*obj)->flags & kObjHidden)) return false;
  const oZone saved = tWhere;
  oZone z = (*obj)->zone;
  oOffsetZone(&z, saved.left, saved.top);
  tWhere = z;
  bool in = false;
  if (Inside(press, z) && Inside(now, z)) {
    *result = {nullptr, 0};
    RClickMsg[(*obj)->type](obj, press, now, result);
    in = true;
  } else if (Obj** parent = (*obj)->parent; parent && NeedsParens(parent, obj)) {
    // A press on the parentheses around obj opens the menu for what they enclose.
    const int32_t w = (z.bottom - z.top) / 16 + dFour;
    const oZone wide{z.left - w, z.top, z.right + w, z.bottom, 0, 0};
    in = Inside(press, wide) && Inside(now, wide);
    if (in) {
      *result = {nullptr, 0};
      Open(kCtxMenu, obj);
    }
  }
  tWhere = saved;
  return in;
}

bool RClickSel(Obj** root, oPoint* press, oPoint* now, Sel* result) {
  tWhere = oZone{};
  return RClickIsIn(root, press, now, result);
}

oMenuAction CtxAction(long code) {
  const short menu = static_cast<short>(code >> 8), item = static_cast<short>(code & 0xFF);
  if (int32_t rgb = 0; menu == kCommentBackgroundMenu && mMenuTableValue(menu, item, &rgb)) {
    if (rgb == kOtherColourValue) return Call("SetOtherComBGColor");
    return rgb >= 0 ? Call("SetComBGColor", rgb) : oMenuAction{};
  }
  for (const CtxRow& row : kCtxRows)
    if (row.menu == menu && row.item == item) return row.action;
  return {};
}

bool GreyInertContextItems(long menu, int depth) {
  mMenu* m = mGetPopupHandle(menu);
  if (!m || depth > 4) return false;
  bool anyActs = false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    mMenuItem& it = m->items[i];
    if (it.separator) continue;
    const long code = (menu << 8) | static_cast<long>(i + 1);
    const bool acts = it.submenu ? GreyInertContextItems(it.submenu, depth + 1) : CtxAction(code).kind != oMenuKind::kNone;
    // Items that act keep the state the selection gave them.
    if (!acts) it.enabled = false;
    anyActs = anyActs || acts;
  }
  return anyActs;
}

void ForwardCtxMessage(oPane*, long code) {
  const oMenuAction a = CtxAction(code);
  if (a.kind == oMenuKind::kCommand) tUserCommand(a.code, 0);
  else if (a.kind == oMenuKind::kCall) RunCommandAction(a.name, a.a, a.b);
}

int ContextMenuAt(Obj** root, oPoint p, Obj*** object) {
  oPoint press = p, now = p;
  Sel result{};
  gPendingMenu = 0;
  gPendingObject = nullptr;
  const bool hit = RClickSel(root, &press, &now, &result);
  const int menu = gPendingMenu;
  if (object) *object = menu > 0 ? gPendingObject : nullptr;
  gPendingMenu = 0;
  gPendingObject = nullptr;
  return hit ? menu : -1;
}

bool NotebookRClick(Notebook* nb, oGraphPort* view, oPoint* p) {
  if (!nb || !view || !nb->mainTheory) return false;
  int menu;
  Obj** pointed = nullptr;
  {
    oDisplayStateGuard guard;
    PrepareNotebookForHits(nb, view);
    menu = ContextMenuAt(nb->mainTheory, *p, &pointed);
  }
  // The menu runs, and its command, with the display as the command expects to find it.
  if (menu > 0) {
    SelectForMenu(pointed);
    RunContextMenu(menu, p, pointed);
  }
  return menu >= 0;
}

void InstallContextMenus() {
  // A sum or product answers for an operand under the mouse as any expression does.
  RClickMsg.Register("!#$%()/:;<=>?[\\]^_acdfjlpsx{|`*+", rcExpr);
  RClickMsg.Register('-', rcNegate);
  RClickMsg.Register("'nirv", rcLeaf);
  RClickMsg.Register('m', rcMat);
  RClickMsg.Register("AC", rcEquation);
  RClickMsg.Register('B', rcAllProps);
  RClickMsg.Register("GZ", rcGraph);
  RClickMsg.Register("MT", rcTheory);
  RClickMsg.Register('N', rcTable);
  RClickMsg.Register('Q', rcComment);
  RClickMsg.Register('V', rcVarDef);
  RClickMsg.Register("IHLDOSFRXY", rcPopupStatement);
}
