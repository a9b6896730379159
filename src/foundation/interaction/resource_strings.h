// Numbered string lists of the program's resources, compiled from resources/strings at build time.
#pragma once

struct oStringList {
  int id;
  int count;
  const char* const* items;
};

// The generated table, sorted by list id.
extern const oStringList kStringLists[];
extern const int kStringListCount;

// Item `item` (counted from 0) of list `list`, or null when the list or the item does not exist.
const char* oFindResourceString(int list, int item);
