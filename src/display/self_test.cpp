// Self-test mode: the access code typed in a notebook and the numbered tests it unlocks.
#include "display/self_test.h"

#include <cstdlib>

#include "engine/take.h"
#include "foundation/shell_services.h"

unsigned char testmode = 0;

namespace {

// The code keeps the developer tests out of the way of ordinary typing. It is a setting
// (ORVANTA_SELF_TEST_CODE) rather than a fixed word, with the customary word when unset.
const char* AccessCode() {
  static const char* code = [] {
    const char* set = std::getenv("ORVANTA_SELF_TEST_CODE");
    return set && *set ? set : "quorbenix";
  }();
  return code;
}

const char* passptr = nullptr;

}  // namespace

void ResetTestMode() {
  testmode = 0;
  passptr = AccessCode();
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
  if (!passptr) passptr = AccessCode();
  if (key != static_cast<unsigned char>(*passptr)) {
    passptr = AccessCode();
    return false;
  }
  if (*++passptr == 0) {
    passptr = AccessCode();
    oBeep();
    oBeep();
    testmode = 1;
  }
  return false;
}
