// The record of the files layer's services for the animation writers, and its checked use.
#include "graphics/animation_services.h"

#include "foundation/errors.h"

namespace {
constexpr short kErrNotAvailable = 13373;
}

oAnimationServices gAnimationServices;

std::string oAnimationPath(const oFilename* file) {
  if (!gAnimationServices.pathOf) oError(kErrNotAvailable);
  if (!file) oAssertionFailure("oAnimationPath");
  return gAnimationServices.pathOf(file);
}

bool oAskAnimationPath(const char* name, const char* prompt, std::string* path) {
  if (!gAnimationServices.askSavePath) oError(kErrNotAvailable);
  return gAnimationServices.askSavePath(name, prompt, path);
}
