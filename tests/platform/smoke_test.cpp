// Placeholder.
#include <gtest/gtest.h>

#include "qt_test_app.h"

// Starting the shared application without a crash is the whole check.
TEST(Smoke, Starts) { mEnsureTestApp(); }
