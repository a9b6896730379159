// Dialog layouts of the program's resources (items by number with kind, rectangle, text), compiled at build time.
#pragma once

// Item kinds as layouts store them; kDialogItemDisabled is added for an item disabled in the layout.
enum : short {
  kDialogUserItem = 0,
  kDialogButton = 4,
  kDialogCheckBox = 5,
  kDialogRadio = 6,
  kDialogStaticText = 8,
  kDialogEditText = 16,
  kDialogItemDisabled = 128,
};

struct oDialogRect {
  int left, top, right, bottom;
};

struct oDialogItemLayout {
  short kind;
  const char* text;
  oDialogRect rect;
};

struct oDialogLayout {
  short id;
  const char* title;
  oDialogRect bounds;
  int itemCount;
  const oDialogItemLayout* items;  // item n is items[n - 1]
};

// The generated table, sorted by id.
extern const oDialogLayout kDialogLayouts[];
extern const int kDialogLayoutCount;

// The layout of dialog `id`, or null when the resources have none.
const oDialogLayout* oFindDialogLayout(int id);
