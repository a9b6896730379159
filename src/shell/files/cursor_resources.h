// The program's cursors (16 by 16, drawn in text), compiled from resources/cursors at build time.
#pragma once

struct oCursorResource {
  short id;
  int hotX, hotY;
  const char* rows[16];  // 'X' black, 'o' white, '.' clear
};

extern const oCursorResource kCursorResources[];
extern const int kCursorResourceCount;

const oCursorResource* oFindCursorResource(int id);
