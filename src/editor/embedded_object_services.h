// What embedded pictures and movies inside expressions need of the layer that holds their payload.
#pragma once

#include <cstdint>

class eExpr;
class oGraphPort;
struct oPoint;

struct eUFOInfo {
  int32_t width, height, baseline;
};

// An empty entry: nothing is copied, freed, measured (zero size), drawn or clicked.
struct eUFOServices {
  void* (*duplicate)(void* object) = nullptr;
  void (*dispose)(void* object) = nullptr;
  eUFOInfo (*info)(void* object) = nullptr;
  void (*draw)(void* object, oGraphPort* port, int32_t left, int32_t top) = nullptr;
  // Offers a click to the object; true when the object took it (a movie controller).
  bool (*click)(void* object, oGraphPort* widget, int32_t left, int32_t top, oPoint* press,
                void (*changed)(eExpr*), eExpr* node) = nullptr;
};

extern eUFOServices gEmbeddedObjectServices;
