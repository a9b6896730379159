// The palette and the built-in macros made at start-up from compiled-in tables, and the dropping
// of every cached image when the screens change.
#pragma once

// A built-in macro: its command code, the saved pixels of its palette icon, and its expression
// in the expression text encoding. The table ends with a record whose expression is null.
struct oBuiltInMacro {
  long code;
  const unsigned char* picture;
  const char* expression;
};

// The built-in macros: this program has none, so the table holds only its end record.
extern const oBuiltInMacro MacroData[];

// Palette start-up (its designs and default icons), then one macro per record of MacroData.
void ReadPrefs();
// Drops every cached image: the palette is redrawn, and each open notebook's graph, comment and
// table images are dropped.
void oInvalidatePixMaps();
