// The compiled menus, cursors and images: what the shell looks up by number is there.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/knowledge/predefined_table.h"
#include "shell/files/cursor_resources.h"
#include "shell/files/image_resources.h"
#include "shell/menus/menu_resources.h"

// Checks the built-in resource tables through their lookup functions. Menus are fetched by number,
// or found from a command key that yields a menu and an item. The bounds menu is compared with the
// predefined-name table that refers to it, and images are compared with the PNG files on disk.
// Item numbers start at 1 while the item arrays start at 0, so item n sits at index n - 1. A
// lookup that finds nothing gives null or false.
TEST(Resources, MenusCountSeparatorsAndAnswerCommandKeys) {
  EXPECT_EQ(mMenuBarMenus(), (std::vector<short>{128, 129, 130, 136, 144, 156, 163, -16490}));
  const oMenuResource* file = oFindMenuResource(129);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->items[1].separator);  // item 2
  EXPECT_STREQ(file->items[16].text, "Quit");
  struct Case {
    int key;
    // Item 17 for 'q' is the entry at items[16], "Quit", checked above. The upper-case 'Q' must
    // find the same item.
    short menu, item;
  } cases[] = {{'q', 129, 17}, {'Q', 129, 17}, {'n', 129, 3}, {'v', 130, 8}};
  for (const Case& c : cases) {
    short menu = 0, item = 0;
    ASSERT_TRUE(mFindMenuKey(c.key, &menu, &item)) << char(c.key);
    EXPECT_EQ(menu, c.menu);
    EXPECT_EQ(item, c.item);
  }
  short menu = 0, item = 0;
  EXPECT_FALSE(mFindMenuKey('.', &menu, &item));
  EXPECT_EQ(oFindMenuResource(999), nullptr);
}

// The graph bounds pop-up names each constant as it is typed and read back from a notebook.
TEST(Resources, TheBoundsPopUpNamesItsConstantsAsTheyAreTyped) {
  // The rows of IntrinTable are read below, so the table is set up first and freed at the end.
  InitPredefTable();
  const oMenuResource* bounds = oFindMenuResource(220);
  ASSERT_NE(bounds, nullptr);
  int rows = 0;
  for (const PredefRow& row : IntrinTable) {
    if (row.menu != 220) continue;
    ++rows;
    // Stops before the next line would index past the menu's items; row.item counts from 1.
    ASSERT_LE(row.item, bounds->itemCount);
    EXPECT_STREQ(bounds->items[row.item - 1].text, row.shortName) << row.id;
  }
  // Without this count the test would also pass if no row named menu 220.
  EXPECT_EQ(rows, 9);
  FreePredefTable();
}

TEST(Resources, EveryCursorAndTheNotificationIcon) {
  for (int id = 776; id <= 805; ++id) {
    const oCursorResource* c = oFindCursorResource(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(std::strlen(c->rows[15]), 16u);
  }
  const oImageResource* icon = oFindImageResource("ICON", 1056);
  ASSERT_NE(icon, nullptr);
  // The size is checked before memcmp reads the first four bytes.
  ASSERT_GT(icon->size, 8u);
  EXPECT_EQ(std::memcmp(icon->bytes, "\x89PNG", 4), 0);
  EXPECT_EQ(oFindImageResource("ICON", 1), nullptr);
}

// Every image file of the resource folder is compiled in, byte for byte, under its type and number,
// so the program draws without the folder.
TEST(Resources, EveryImageFileIsCompiledIn) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVANTA_RESOURCE_DIR) + "/images")) {
    const std::string name = entry.path().filename().string();
    const size_t bar = name.find('_');
    if (bar == std::string::npos || entry.path().extension() != ".png") continue;
    std::string type = name.substr(0, bar);
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A file called pict_1000.png would give the type "PICT" and the number 1000, as stoi stops at
    // the point.
    const int number = std::stoi(name.substr(bar + 1));
    const oImageResource* image = oFindImageResource(type.c_str(), number);
    ASSERT_NE(image, nullptr) << name;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Equal sizes are required first, since memcmp then reads that many bytes from both sides.
    ASSERT_EQ(image->size, bytes.size()) << name;
    EXPECT_EQ(std::memcmp(image->bytes, bytes.data(), bytes.size()), 0) << name;
    ++files;
  }
  // The extra one is the icon that has no file in this folder. An image compiled in without a file
  // would also break the sum.
  EXPECT_EQ(files + 1, kImageResourceCount) << "the files and the notification icon";
  EXPECT_NE(oFindImageResource("PICT", 1000), nullptr);
}
