// Self-test mode: the access code typed in a notebook and the numbered tests it unlocks.
#include "display/self_test.h"

#include "engine/take.h"
#include "foundation/shell_services.h"

unsigned char testmode = 0;

namespace {

// Not a secret: it only keeps the developer tests out of the way of ordinary typing.
constexpr char kAccessCode[] = "quorbenix";
const char* passptr = kAccessCode;

}  // namespace

void ResetTestMode() {
  testmode = 0;
  passptr = kAccessCode;
}

void RunTest(int n) {
  switch (n) {
    case 6: sCanTake = 1; break;
    default: break;
  }
}

bool TestKeystrokeFilter(int key) {
  if (testmode && (key & 0xFE0) == 0x160) {
    RunTest(key - 0x170);
    return true;
  }
  if (testmode && (key & 0xFE0) == 0x180) {
    RunTest(key - 0x180);
    return true;
  }
  if (key != static_cast<unsigned char>(*passptr)) {
    passptr = kAccessCode;
    return false;
  }
  if (*++passptr == 0) {
    passptr = kAccessCode;
    oBeep();
    oBeep();
    testmode = 1;
  }
  return false;
}
