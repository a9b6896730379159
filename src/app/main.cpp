// Placeholder start of the orvanta executable until the shell gives it windows.
#include <cstdio>

#include "foundation/errors.h"

int main(int argc, char** argv) {
  mInitErrors();
  std::printf("Orvanta: the notebook window is not built yet.%s%s\n", argc > 1 ? " Asked to open: " : "",
              argc > 1 ? argv[1] : "");
  return 0;
}
