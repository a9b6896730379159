// eUFO: a leaf that owns an embedded picture or movie, measured, drawn and copied through services
// that the platform layer installs (the payload lives there).
#pragma once

#include "editor/char.h"

class oGraphPort;

struct eUFOInfo {
  int32_t width, height, baseline;
};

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

class eUFO : public eChar {
 public:
  void* object = nullptr;  // owned

  oObject* dupBytes() const override;
  ~eUFO() override;
  eExpr* dupExpr() const override;
  void encodeText() override;
  void size() override;
  void draw() override;
  void click(oPoint* press, oPoint* release, esel* sel) override;
  bool isUFO() const override;
  int32_t whereChar(char ch) override;
  void putText() override;
};

// An eUFO owning object; a null style means the zero type style.
eUFO* eNewUFO(void* object, const tsts* style, unsigned char colour);
