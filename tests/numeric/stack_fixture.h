// A fresh value stack for each test, and helpers that push and read entries.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "foundation/objects/errors.h"
#include "numeric/evaluator/value_stack.h"

namespace numerictest {

class StackTest : public ::testing::Test {
 protected:
  void SetUp() override { InitNumStack(); }
  void TearDown() override { FreeNumStack(); }

  // Pushes a real (or integer, when isInt) matrix of the given shape, elements row by row.
  static void PushMatrix(int rows, int cols, std::vector<double> v, bool isInt = false) {
    unsigned char* e = PushMatrixEntry(isInt ? kStackInt : kStackReal, rows, cols, nullptr);
    for (size_t k = 0; k < v.size(); ++k) {
      if (isInt) WriteInt(EntryElement(e, static_cast<long>(k)), static_cast<int32_t>(v[k]));
      else WriteReal(EntryElement(e, static_cast<long>(k)), v[k]);
    }
  }
  static void PushComplexMatrix(int rows, int cols, std::vector<cx> v) {
    unsigned char* e = PushMatrixEntry(kStackComplex, rows, cols, nullptr);
    for (size_t k = 0; k < v.size(); ++k) WriteComplex(EntryElement(e, static_cast<long>(k)), v[k]);
  }
  // The top entry's elements as complex numbers (without popping).
  static std::vector<cx> TopElements() {
    unsigned char* e = GetEntry(0);
    std::vector<cx> out;
    for (long k = 0; k < ElementCount(e); ++k) {
      const unsigned char* p = EntryElement(e, k);
      if (e[0] == kStackInt) out.push_back({static_cast<double>(ReadInt(p)), 0});
      else if (e[0] == kStackReal) out.push_back({ReadReal(p), 0});
      else out.push_back(ReadComplex(p));
    }
    return out;
  }
  static std::vector<double> TopReals() {
    std::vector<double> out;
    for (cx z : TopElements()) out.push_back(z.re);
    return out;
  }
  static int Depth() {
    int n = 0;
    for (unsigned char* e = cStackLevel; e < cStackEnd; e += ValLength(e)) ++n;
    return n;
  }
  static void StartOver() { cStackLevel = cStackEnd; }
  // Exact for tolerance 0 (NaN equals NaN), else within tolerance part by part.
  static void ExpectNear(cx actual, cx expected, double tolerance, const char* what) {
    for (auto [a, e] : {std::pair{actual.re, expected.re}, std::pair{actual.im, expected.im}}) {
      if (std::isnan(e)) {
        EXPECT_TRUE(std::isnan(a)) << what;
      } else if (tolerance == 0) {
        EXPECT_EQ(a, e) << what;
      } else {
        EXPECT_NEAR(a, e, tolerance) << what;
      }
    }
  }
  // The error a body raises (0 for none).
  template <class Body>
  static short ErrorOf(Body&& body) {
    return oCatchError(body);
  }
};

}  // namespace numerictest
