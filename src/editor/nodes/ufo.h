// eUFO: a leaf that owns an embedded picture or movie, measured, drawn and copied through services
// that the platform layer installs (the payload lives there).
#pragma once

#include "editor/nodes/char.h"
#include "editor/embedded_object_services.h"

class oGraphPort;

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
