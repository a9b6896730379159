// A notebook without windows for typing and clicking: keystroke scripts, a dump of the tree and
// of the selection, and layout on an off-screen pixel map.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "display/commands/commands.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/input/hit_test.h"
#include "display/window/notebook_view.h"
#include "display/math/size_draw.h"
#include "display/input/typing.h"
#include "editor/embedded_object_services.h"
#include "engine/conclusions/conclusions.h"
#include "engine/manip_host_services.h"
#include "engine/conclusions/replay.h"
#include "engine/conclusions/replay_queue.h"
#include "engine/simplify_fixture.h"
#include "foundation/objects/active_notebook.h"
#include "graphics/pictures/ufo.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/interaction/selection.h"
#include "foundation/knowledge/theories.h"
#include "notebook/file/notebook.h"
#include "notebook_fixture.h"
#include "platform/pixel_map.h"
#include "platform/qt_test_app.h"
#include "shell/menus/menus.h"

namespace typingtest {

// The tree in prefix form: leaves as their text, '(' as (x), matrices as mRxC[...], other nodes
// as type[operands]; bytes above 0x7F as \xNN and the exponent mark as E.
inline std::string Dump(Obj** h) {
  if (!h) return "null";
  auto text = [](const char* s) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
      if (*p == 0x90) out += 'E';
      else if (*p >= 0x80) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", *p);
        out += hex;
      } else out += static_cast<char>(*p);
    }
    return out;
  };
  char buf[64];
  switch ((*h)->type) {
    case '\'': case 'n': return text(ObjText(h));
    case 'v': return ObjDecl(h) ? Dump(VarDefName(ObjDecl(h))) : "v?";
    case 'i': std::snprintf(buf, sizeof buf, "%u", ObjInt(h)); return buf;
    case 'r': std::snprintf(buf, sizeof buf, "%g", ObjReal(h)); return buf;
    case '?': return "?";
    case '`': return std::string("?") + ObjWild(h);
    case '(': return "(" + Dump(SubObj(h, 0)) + ")";
    default: break;
  }
  std::string out(1, static_cast<char>((*h)->type));
  if ((*h)->type == 'm') {
    int r = 0, c = 0;
    GetDimensions(h, &r, &c);
    out += std::to_string(r) + "x" + std::to_string(c);
  }
  if ((*h)->type == 'l') {
    const intptr_t d = SlotWord(h, (*h)->count);
    if (d && d != ' ') out += static_cast<char>(d);
  }
  out += "[";
  for (int i = FirstSubObj(h); i < (*h)->count; ++i) out += (i > FirstSubObj(h) ? "," : "") + Dump(SubObj(h, i));
  return out + "]";
}

inline std::string Position(uint32_t p) {
  switch (static_cast<int32_t>(p)) {
    case -1: return "W";
    case -2: return "P";
    case -3: return "B";
    case -4: return "A";
    default: break;
  }
  std::string s = std::to_string(p >> 16) + ":" + std::to_string(p & 0x7FFF);
  return (p & 0x8000) ? s + "c" : s;
}

// An Edit menu item's text as the menu shows it, with " (off)" when it is disabled.
inline std::string EditItemText(short item) {
  mMenu* edit = mGetPopupHandle(mEditMenuID);
  mMenuItem* it = edit ? edit->item(item) : nullptr;
  return it ? it->text + (it->enabled ? "" : " (off)") : "none";
}

class TypingTest : public ActiveNotebookTest {
 protected:
  std::unique_ptr<oPixMap> screen;
  eUFOServices keptEmbedded_{};

  void SetUp() override {
    ActiveNotebookTest::SetUp();
    // A picture node frees its picture through the embedded-object services, as in the program.
    keptEmbedded_ = gEmbeddedObjectServices;
    if (!gEmbeddedObjectServices.dispose)
      gEmbeddedObjectServices.dispose = [](void* o) { oDisposeUFO(static_cast<mUFO*>(o)); };
    gNotebookClickTracking = false;
    gMinusSubtracts = false;
    const oZone zone{0, 0, 900, 900, 0, 0};
    screen.reset(oNewPixMap(&zone, 16, kPixMap32));
  }
  void TearDown() override {
    gNotebookClickTracking = true;
    ActiveNotebookTest::TearDown();
    gEmbeddedObjectServices = keptEmbedded_;
  }

  // Types a script: characters as they are; {esc} {tab} {bs} {clr} {ret} {L} {R} {U} {D} are
  // keys, {in} {out} {all} Select In, Out and All; {W} selects the current object whole, {A} puts
  // the caret after it, {P} after its parent, {S} selects its statement.
  void keys(const std::string& script) {
    static const std::pair<const char*, int> kKeys[] = {{"esc", 0x6305}, {"tab", 0x6304}, {"bs", 0x6602},
                                                        {"clr", 0x6116}, {"ret", 0x6641}, {"L", 0x6310},
                                                        {"R", 0x6311},   {"U", 0x6312},   {"D", 0x6313},
                                                        {"in", 0x6300},  {"out", 0x6301}, {"all", 0x6302}};
    for (size_t i = 0; i < script.size(); ++i) {
      if (script[i] != '{') {
        tUserCommand(0x0F00 | static_cast<unsigned char>(script[i]), 1);
        continue;
      }
      const size_t close = script.find('}', i);
      const std::string name = script.substr(i + 1, close - i - 1);
      i = close;
      Sel& s = TheSelection[0];
      if (name == "W") s.position = kSelWhole;
      else if (name == "A") s.position = kSelRightParen;
      else if (name == "P") s = {(*s.object)->parent, kSelRightParen};
      else if (name == "S") s = {GetObjProp(s.object), kSelWhole};
      else
        for (const auto& [key, code] : kKeys)
          if (name == key) tUserCommand(code, 1);
    }
  }
  Obj** lastStatement() { return SubObj(main, (*main)->count - 1); }
  std::string tree() { return Dump(SubObj(lastStatement(), 0)); }
  // The first entry: its object's dump and position.
  std::string sel() {
    const Sel& s = TheSelection[0];
    return s.object ? Dump(s.object) + "@" + Position(s.position) : "none";
  }
  // Lays the notebook out on the off-screen map.
  // Lays the notebook out on the off-screen map, which stays the measuring port.
  void layout() {
    oZone z{};
    SizeNotebookTheory(main, screen.get(), &z);
    SetUpdatePrefs(NotebookDisplayPrefs(nb));
    SetSizePort(screen.get());
  }
  // The absolute zone of a laid-out object.
  oZone zoneOf(Obj** h) {
    SettWhere(h);
    return tWhere;
  }
};

}  // namespace typingtest
