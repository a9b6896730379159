// The record of the files layer's services for the animation writers, and its checked use.
#include "graphics/animation_services.h"

#include "foundation/objects/errors.h"
#include "foundation/service_call.h"

oAnimationServices gAnimationServices;

std::string oAnimationPath(const oFilename* file) {
  oRequireService(gAnimationServices.pathOf);
  if (!file) oAssertionFailure("oAnimationPath");
  return gAnimationServices.pathOf(file);
}

bool oAskAnimationPath(const char* name, const char* prompt, std::string* path) {
  return oCallService(gAnimationServices.askSavePath, name, prompt, path);
}
