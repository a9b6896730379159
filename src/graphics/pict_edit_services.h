// What editing a picture in another program needs of the platform and the files layer.
#pragma once

#include <cstdint>

#include "graphics/pictures/picture_editing.h"

// How requests reach other programs; filled by a platform that can address a program by its
// signature. Without send nothing is sent and the double click goes on to the movie.
struct oPictEditServices {
  // 0 when sent, kErrProgramNotRunning, or another failure code.
  int (*send)(const oPictEditRequest& request) = nullptr;
  // Asks whether to launch the program; true to launch.
  bool (*askLaunch)(uint32_t signature) = nullptr;
  // Launches the program by its signature; 0 or an error code.
  short (*launch)(uint32_t signature) = nullptr;
};

extern oPictEditServices gPictEditServices;
