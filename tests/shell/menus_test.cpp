// Live menus, pop-up menus with their value tables, ad-hoc items, and command keys reaching genMenu.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "foundation/dialog_item_services.h"
#include "foundation/shell_services.h"
#include "graphics/fonts/fonts.h"
#include "shell/install.h"
#include "shell/menus/dialog_items.h"
#include "shell/loop/dispatch.h"
#include "shell/menus/menus.h"
#include "shell/neighbour_services.h"

namespace {

// The menus, the repaint flag and the neighbour hooks are global, and these tests disable, check
// and add items. Resetting the menus on both sides keeps one test's changes from reaching the
// next.
class Menus : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    mResetMenus();
    mMenuBarRepaint = 0;
  }
  void TearDown() override {
    mResetMenus();
    gNeighbours = oShellNeighbours{};
    ShellTest::TearDown();
  }
};

// A menu code keeps the item in the low byte and the menu above it: menu 210, item 4 is 0xD204.
// Items count from 1.
long code(long menu, long item) { return (menu << 8) | item; }

}  // namespace

TEST(MenuTables, ValuesAsTranscribed) {
  int tables = 0;
  // Entry i belongs to menu i + kFirstTableMenu. Gaps are allowed only below menu 174, so a table
  // lost further up fails here.
  for (int i = 0; i < kMenuTableCount; ++i) {
    if (!mMenuTables[i]) {
      EXPECT_LT(i + kFirstTableMenu, 174) << "menus 128-173 have no table";
      continue;
    }
    ++tables;
    // Items count from 1, so slot 0 is a filler that keeps the item number usable as the index.
    EXPECT_EQ(mMenuTables[i][0], 0);
  }
  EXPECT_EQ(tables, 69);
  // A stored value can be -1, as for item 19 of menu 210, so a missing entry has to be reported by
  // the return value and not by a special number.
  struct Case {
    long menu, item;
    int32_t value;
  } cases[] = {{210, 1, 0xFFFFFF}, {210, 19, -1},          {210, 5, kMenuTableSeparator}, {211, 3, kMenuTableSubmenu},
               {196, 8, 120},      {215, 13, 0x116},       {226, 11, 43},                 {242, 5, 0x266},
               {221, 3, 0x6603},   {193, 11, 33},          {174, 4, 2}};
  for (const Case& c : cases) {
    int32_t v = 0;
    ASSERT_TRUE(mMenuTableValue(c.menu, c.item, &v)) << c.menu << "/" << c.item;
    EXPECT_EQ(v, c.value) << c.menu << "/" << c.item;
  }
  int32_t v = 0;
  EXPECT_FALSE(mMenuTableValue(210, 20, &v));  // past the end
  EXPECT_FALSE(mMenuTableValue(130, 1, &v));   // no table
  EXPECT_FALSE(mMenuTableValue(300, 1, &v));
}

TEST_F(Menus, LookupFindsTheFirstItemAndSearchesSubmenus) {
  EXPECT_EQ(oLookupPopupValue(210, 0), code(210, 4));  // black, not white
  EXPECT_EQ(oLookupPopupValue(210, -1), code(210, 19));
  EXPECT_EQ(oLookupPopupValue(211, 0), code(211, 1));
  // Menu 211 itself does not hold 0x101. The code that comes back names submenu 215 and its item,
  // not the item of 211 that opens it.
  EXPECT_EQ(oLookupPopupValue(211, 0x101), code(215, 2));  // only in a submenu
  EXPECT_EQ(oLookupPopupValue(211, 144), code(219, 1));
  EXPECT_EQ(oLookupPopupValue(211, 9999), 0);
  EXPECT_EQ(oLookupPopupValue(130, 1), 0);  // a menu without a table
  // Item 5 of menu 210 stores this marker, yet a search must not offer a separator as a choice.
  EXPECT_EQ(oLookupPopupValue(210, kMenuTableSeparator), 0);
}

TEST_F(Menus, InitPopupTakesTheValueOfItsCodeAndRefusesUnknownCodes) {
  popm p;
  oInitPopupValue(&p, 211, 0x101);
  // menu stays the top menu that was asked for, while code may point into one of its submenus.
  EXPECT_EQ(p.menu, 211);
  EXPECT_EQ(p.code, code(215, 2));
  EXPECT_EQ(p.value, 0x101);
  EXPECT_DEATH(oInitPopupValue(&p, 210, 12345), "oInitPopup");
  EXPECT_DEATH(oInitPopup(&p, 130, code(130, 3)), "oInitPopup");  // no value table: no wild read
  // Item 40 lies past the end of the table, which has no item 20 either, so the program stops
  // instead of reading beyond it.
  EXPECT_DEATH(oInitPopup(&p, 210, code(210, 40)), "oInitPopup");
}

TEST_F(Menus, AStoredValueMissingFromItsTableTakesTheFirstItem) {
  popm p;
  // oInitPopupValue stops the program on this same value. Here the pop-up falls back to item 1
  // with its value 0xFFFFFF, while a value found in a submenu is still taken as usual.
  oInitPopupStoredValue(&p, 210, 12345);  // from a damaged file: no stop
  EXPECT_EQ(p.code, code(210, 1));
  EXPECT_EQ(p.value, 0xFFFFFF);
  oInitPopupStoredValue(&p, 211, 0x101);
  EXPECT_EQ(p.code, code(215, 2));
  EXPECT_EQ(p.value, 0x101);
}

TEST_F(Menus, ClickingAPopupShowsTheCurrentChoiceUnderThePointer) {
  popm p;
  oInitPopupValue(&p, 211, 0x101);
  p.zone = oZone{10, 20, 110, 40, 0, 0};
  // x = 5 lies left of the zone, which starts at 10, so the result is 0 and no menu is shown.
  EXPECT_EQ(mClickPopup(&p, oPoint{5, 25}, 0, 0, nullptr), 0);  // outside
  EXPECT_TRUE(fake.popups.empty());

  fake.popupChoice = {215, 2};  // the current item again
  // 1 means the click was in the pop-up but the choice did not change, whether the same item was
  // picked or the menu was dismissed. 2 means a new choice was stored.
  EXPECT_EQ(mClickPopup(&p, oPoint{50, 25}, 0, 0, nullptr), 1);
  ASSERT_EQ(fake.popups.size(), 1u);
  EXPECT_EQ(fake.popups[0].menu, 211);
  EXPECT_EQ(fake.popups[0].under, 6);  // the item opening submenu 215
  EXPECT_EQ(fake.popups[0].global.x, 11);
  EXPECT_EQ(fake.popups[0].global.y, 21);

  fake.popupChoice = {};  // dismissed
  EXPECT_EQ(mClickPopup(&p, oPoint{50, 25}, 0, 0, nullptr), 1);
  EXPECT_EQ(p.value, 0x101);

  fake.popupChoice = {216, 3};
  // The offset moves the zone to 15,30,115,50, so y = 45 is inside. Without it the zone would end
  // at 40 and the click would miss.
  EXPECT_EQ(mClickPopup(&p, oPoint{60, 45}, 5, 10, nullptr), 2);  // zone moved by (5, 10)
  EXPECT_EQ(p.code, code(216, 3));
  EXPECT_EQ(p.value, 0x122);
}

namespace {

// A port that draws nothing and writes each call to a log. Every character is 6 wide whatever the
// font, so expected positions can be worked out by hand.
struct PopupPort : oGraphPort {
  int32_t stringWidth(const char* s, int) override { return 6 * static_cast<int32_t>(std::strlen(s)); }
  void setPort() override {}
  void unsetPort() override {}
  void drawString(const char* s, int, int32_t x, int32_t y) override { log.push_back("text " + std::string(s) + at(x, y)); }
  void startLine(int32_t w) override { log.push_back("line " + std::to_string(w)); }
  void moveTo(int32_t x, int32_t y) override { log.push_back("move" + at(x, y)); }
  void lineTo(int32_t x, int32_t y) override { log.push_back("to" + at(x, y)); }
  void endLine() override { log.push_back("end"); }
  void paintPolygon(int n, const oPoint* p, const oColor*, unsigned char, int32_t, int) override {
    std::string s = "poly";
    for (int i = 0; i < n; ++i) s += at(p[i].x, p[i].y);
    log.push_back(s);
  }
  static std::string at(int32_t x, int32_t y) { return " " + std::to_string(x) + "," + std::to_string(y); }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(Menus, APopupIsSizedAndDrawnFromItsFontMetrics) {
  oInitFontTable();
  const oFontID id{kHelveticaFamily, 12, 0};
  const int font = oGetFontIndex(&id, 12);
  const oFontMetrics* m = oGetMetrics(font, 16);
  PopupPort port;
  popm p;
  oInitPopupValue(&p, 210, 0);  // "Black"
  p.zone.left = 10, p.zone.top = 20;
  oSizePopup(&p, &port, font);
  // All spacing derives from the text height. If ascent and descent add up to 16, q is 4 and u is
  // 1, and the right edge is 10 + 7 + 20 + 30 = 67. The lower limit of 1 keeps the lines visible
  // with a small font.
  const int32_t q = (m->ascent + m->descent) / 4, u = std::max<int32_t>(1, q / 4);
  EXPECT_EQ(p.zone.right, 10 + 7 * u + 5 * q + 6 * 5);
  // The baseline is measured from the top of the zone, while right and bottom are port
  // coordinates; that is why the drawing check below adds 20 to it.
  EXPECT_EQ(p.zone.baseline, 3 * u + m->ascent);
  EXPECT_EQ(p.zone.axis, p.zone.baseline - q);
  EXPECT_EQ(p.zone.bottom, 20 + p.zone.baseline + m->descent + 4 * u);
  EXPECT_EQ(p.font, font);

  oDrawPopup(&p, &port, font, 100, 0);
  ASSERT_EQ(port.log.size(), 12u);
  EXPECT_EQ(port.log[0], "text Black" + PopupPort::at(110 + 4 * u, 20 + p.zone.baseline));
  EXPECT_EQ(port.log[1], "line " + std::to_string(u));
  EXPECT_EQ(port.log[6], "line " + std::to_string(2 * u));
  // With q = 4 and u = 1, drawing 100 to the right puts right at 67 + 100 - 1 = 166 and x0 at 146.
  // The triangle then has its corners at x 146, 154 and 162, with the middle one lowest, so it
  // points down.
  const int32_t right = p.zone.right + 100 - u, x0 = right - 4 * q - 4 * u;
  const int32_t mid = (p.zone.top + u + p.zone.bottom - u) / 2;
  EXPECT_EQ(port.log[11], "poly" + PopupPort::at(x0, mid - q) + PopupPort::at(x0 + 2 * q, mid + q) +
                             PopupPort::at(x0 + 4 * q, mid - q));
}

TEST_F(Menus, TheErrorAlertsTextAndADrawnItemsTextSitCentred) {
  oInitFontTable();
  mInstallDialogItemServices();
  ASSERT_NE(gShellHooks.drawErrorText, nullptr);
  ASSERT_NE(gDialogItemServices.DrawText, nullptr);
  PopupPort port;
  port.zone = oZone{0, 0, 100, 40, 0, 0};
  oZone item{10, 10, 70, 30, 0, 0};
  gShellHooks.drawErrorText("abcd", &port, &item);  // 24 wide in a 60-wide item
  gDialogItemServices.DrawText(&port, "ab");          // 12 wide in the whole 100-wide port
  ASSERT_EQ(port.log.size(), 2u);
  // Only the start of the entry is compared. The text begins at 10 + (60 - 24) / 2 = 28 in the
  // item, and at (100 - 12) / 2 = 44 in the whole port; the height depends on the font.
  EXPECT_EQ(port.log[0].rfind("text abcd 28,", 0), 0u) << port.log[0];
  EXPECT_EQ(port.log[1].rfind("text ab 44,", 0), 0u) << port.log[1];
}

TEST_F(Menus, EnablingAnItemOrAWholeMenuAndCheckMarks) {
  oEnableMenu(code(130, 3), 0);
  EXPECT_FALSE(mGetPopupHandle(130)->item(3)->enabled);
  EXPECT_TRUE(mGetPopupHandle(130)->item(4)->enabled);
  EXPECT_TRUE(mGetPopupHandle(130)->enabled);
  EXPECT_EQ(mMenuBarRepaint, 0);
  short menu = 0, item = 0;
  EXPECT_FALSE(mMenuKey('x', &menu, &item));  // a disabled item has no command key

  // A bare menu number with no item part switches the whole menu. That changes its title in the
  // bar, so a repaint is asked for, which disabling a single item does not do.
  oEnableMenu(129, 0);
  EXPECT_FALSE(mGetPopupHandle(129)->enabled);
  EXPECT_EQ(mMenuBarRepaint, 1);
  EXPECT_FALSE(mMenuKey('n', &menu, &item));

  oCheckMenu(code(129, 10), 1);
  EXPECT_TRUE(mGetPopupHandle(129)->item(10)->checked);
  EXPECT_EQ(oGetMenuTitle(code(129, 10)), "Auto Save");
  // Each of the three changes sends one notice to the platform, and the check mark does so
  // although its menu is disabled.
  EXPECT_EQ(fake.changedMenus, (std::vector<short>{130, 129, 129}));

  oEnableMenu(code(130, 19), 0);
  mEnableMostMenus();  // after a dialog: the Edit menu but its last item; the others as they were
  EXPECT_FALSE(mGetPopupHandle(129)->enabled);
  // Item 3 was switched off by hand and still comes back on, because the Edit menu is enabled item
  // by item and not put back as it was.
  EXPECT_TRUE(mGetPopupHandle(130)->item(3)->enabled);
  EXPECT_FALSE(mGetPopupHandle(130)->item(10)->enabled);  // a separator
  EXPECT_FALSE(mGetPopupHandle(130)->item(19)->enabled);
  EXPECT_TRUE(mMenuKey('x', &menu, &item));
}

TEST_F(Menus, TitleHighlightWaitsWhileInTheBackground) {
  mHiliteMenu(130);
  EXPECT_EQ(mHilitedMenu, 130);
  mWeAreInFront = 0;
  mHiliteMenu(129);
  EXPECT_EQ(mHilitedMenu, 130);
  EXPECT_EQ(mDeferredHiliteMenu, 129);
  EXPECT_EQ(fake.hilites, (std::vector<short>{130}));  // shown at once only in front

  mTheEvent = mEvent{};
  mTheEvent.what = kOSEvent;
  // The kind of message sits in the top byte and the resume flag in the low bits. Coming to the
  // front applies the highlight that was waiting.
  mTheEvent.message = (kSuspendResumeMessage << 24) | kResumeFlag;
  mOSEvent();
  EXPECT_EQ(mHilitedMenu, 129);
  // -1 stands for "nothing waiting", because 0 is itself a valid request, to highlight no title.
  EXPECT_EQ(mDeferredHiliteMenu, -1);
  EXPECT_EQ(fake.hilites, (std::vector<short>{130, 129}));
  mHiliteMenu(0);
}

TEST_F(Menus, ADialogLeavesOnlyTheEditMenusClipboardItemsAndCloseRestoresTheRest) {
  mDisableMenusForDialog(true);
  EXPECT_FALSE(mGetPopupHandle(128)->enabled);
  EXPECT_FALSE(mGetPopupHandle(129)->enabled);
  mMenu* edit = mGetPopupHandle(mEditMenuID);
  EXPECT_TRUE(edit->enabled);
  // Each item is checked, so anything enabled besides Cut, Copy and Paste fails with its number.
  for (long n = 1; n <= static_cast<long>(edit->items.size()); ++n)
    EXPECT_EQ(edit->item(n)->enabled, n == mEditMenuCut || n == mEditMenuCopy || n == mEditMenuPaste) << n;
  short menu = 0, item = 0;
  EXPECT_FALSE(mMenuKey('n', &menu, &item));

  mDisableMenusForDialog(false);  // no field: nothing to cut or paste
  EXPECT_FALSE(edit->enabled);

  mEnableMostMenus();
  // The menus were disabled twice in a row and enabled once. The second call must not take the
  // already disabled state for the one to bring back.
  EXPECT_TRUE(mGetPopupHandle(129)->enabled);
  EXPECT_TRUE(edit->enabled);
  EXPECT_TRUE(edit->item(1)->enabled);
  EXPECT_FALSE(edit->item(static_cast<long>(edit->items.size()))->enabled);
}

TEST_F(Menus, AMenuDisabledBeforeADialogIsStillDisabledAfterIt) {
  oEnableMenu(129, 0);
  // The second round starts from what the first one left, so menu 129 has to stay off through two
  // dialogs, with and without a field.
  for (bool withField : {true, false}) {
    mDisableMenusForDialog(withField);
    mEnableMostMenus();
    EXPECT_FALSE(mGetPopupHandle(129)->enabled) << withField;
    EXPECT_TRUE(mGetPopupHandle(128)->enabled) << withField;
    EXPECT_TRUE(mGetPopupHandle(mEditMenuID)->enabled) << withField;
  }
  short menu = 0, item = 0;
  EXPECT_FALSE(mMenuKey('n', &menu, &item));  // File's command keys stay off
}

namespace {

std::vector<std::string> gChosen;
// The callback gets back the data pointer given when the item was made, so the log shows which
// item ran.
void remember(void* data, long) { gChosen.push_back(static_cast<const char*>(data)); }

}  // namespace

TEST_F(Menus, DeletingAnAdHocItemRenumbersTheOnesAfterIt) {
  // The items are found again by the address of their data, so each needs an array of its own.
  static char a[] = "a", b[] = "b", c[] = "c";
  gChosen.clear();
  oNewMenuItemUnicode(128, -1, "First", remember, a);
  oNewMenuItemUnicode(128, -1, "Second", remember, b);
  oNewMenuItemUnicode(128, -1, "Third", remember, c);
  // The items are appended as 2, 3 and 4. Deleting the second moves "Third" from 4 to 3, and its
  // callback and data have to move with it, or choosing item 3 would run the wrong one.
  EXPECT_EQ(oGetMenuTitle(code(128, 4)), "Third");
  oDeleteMenuItem(0, b);
  EXPECT_EQ(oGetMenuTitle(code(128, 3)), "Third");
  EXPECT_TRUE(mDoAdHocMenu(128, 3));
  EXPECT_FALSE(mDoAdHocMenu(128, 4));
  EXPECT_EQ(gChosen, (std::vector<std::string>{"c"}));
  oSetCheckMenuItem(0, remember, c, 1);
  EXPECT_TRUE(mGetPopupHandle(128)->item(3)->checked);
  // The item for b is already gone, and deleting an unknown item stops the program.
  EXPECT_DEATH(oDeleteMenuItem(0, b), "oDeleteMenuItem");
}

TEST_F(Menus, ACommandKeyAndAMenuChoiceReachGenMenu) {
  static std::vector<std::pair<short, short>> routed;
  routed.clear();
  gNeighbours.genMenu = [](short menu, short item) -> long {
    routed.push_back({menu, item});
    return 0;
  };
  mTheEvent = mEvent{};
  mTheEvent.what = kKeyDown;
  // The key event carries 'n' with its virtual key 0x2D, and the command key is looked up in the
  // menus, which gives menu 129, item 3.
  mTheEvent.message = 'n' | (0x2D << 8);
  mTheEvent.modifiers = kCommandKey;
  mDoEvent();
  mTheEvent.what = kMenuChoiceEvent;
  // A menu choice event keeps the menu in the upper 16 bits and the item in the lower 16, unlike
  // the menu codes above, which shift the menu by 8.
  mTheEvent.message = (130L << 16) | 8;
  mDoEvent();
  EXPECT_EQ(routed, (std::vector<std::pair<short, short>>{{129, 3}, {130, 8}}));
}
