// Number leaves: integers and the small constants.
#pragma once

#include <cstdint>

struct Obj;

// For n >= 0 an 'i' leaf holding n; for n < 0 a negation over the leaf holding -n.
Obj** NewInt(int32_t n);
// New integers 0, 1, 2, 3 and -1; a new object on every call.
Obj** nZero();
Obj** nOne();
Obj** nTwo();
Obj** nThree();
Obj** nMOne();
