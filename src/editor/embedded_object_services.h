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
  // Filled by InstallShell with oDuplicateEmbedded (shell/windows/ufo_click.cpp).
  void* (*duplicate)(void* object) = nullptr;
  // Filled by InstallShell with oDisposeEmbedded (shell/windows/ufo_click.cpp).
  void (*dispose)(void* object) = nullptr;
  // Filled by InstallShell with oEmbeddedInfo (shell/windows/ufo_click.cpp).
  eUFOInfo (*info)(void* object) = nullptr;
  // Filled by InstallShell with oDrawEmbedded (shell/windows/ufo_click.cpp).
  void (*draw)(void* object, oGraphPort* port, int32_t left, int32_t top) = nullptr;
  // Offers a click to the object; true when the object took it (a movie controller).
  // Filled by InstallShell with oClickEmbedded (shell/windows/ufo_click.cpp).
  bool (*click)(void* object, oGraphPort* widget, int32_t left, int32_t top, oPoint* press,
                void (*changed)(eExpr*), eExpr* node) = nullptr;
};

extern eUFOServices gEmbeddedObjectServices;
