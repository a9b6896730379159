// The animation writer interface: frames of an animation go one by one to a file.
//
// The animation export sets file, size and rate, calls Begin, adds the frames and calls Finish.
// Deleting a writer before Finish leaves no file behind and the old file whole.
#pragma once

#include "graphics/animation_services.h"

class oPixMap;

class oAnimator {
 public:
  virtual ~oAnimator() = default;
  // 1 when done (a writer over a library may return that library's negative error code).
  virtual int Begin() = 0;
  virtual int Finish() = 0;
  virtual const oFilename* getFilename() = 0;
  virtual int AddFrame(const oPixMap* frame) = 0;
  virtual int AddPause(long ms) = 0;
  virtual int getWidth() = 0;
  virtual int getHeight() = 0;
  virtual float getFramerate() = 0;
  // 1 when accepted, else 0.
  virtual int SetSize(int width, int height) = 0;
  virtual int SetFramerate(float rate) = 0;
  virtual int SetFilename(const oFilename* file) = 0;
};
