// Image files of the program's resources (icons, pictures) by type and number, embedded at build time.
#pragma once

#include <cstddef>

struct oImageResource {
  const char* type;  // four letters, such as "ICON"
  int id;
  const unsigned char* bytes;  // the file's bytes (PNG)
  size_t size;
};

extern const oImageResource kImageResources[];
extern const int kImageResourceCount;

const oImageResource* oFindImageResource(const char* type, int id);
