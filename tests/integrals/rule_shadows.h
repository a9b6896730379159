// Rules whose own integrand, written with distinct constants (a = 2, b = 3, c = 5, d = 7, m = 5,
// n = 4), is taken by an earlier rule: the earlier numbers that may fire instead.
#pragma once

#include <initializer_list>

namespace integraltest {

struct RuleShadow {
  int number;
  std::initializer_list<int> earlier;
};

inline const RuleShadow kRuleShadows[] = {
    {1301, {1293}},       {1302, {1294}},       {1303, {451}},  {1305, {1304}},       {1325, {909}},
    {1340, {225}},        {1349, {451, 1303}},  {1350, {1290, 1304}}, {1351, {26}}, {1352, {26}},
    {59, {57}},  {116, {27}},  {117, {28}},  {118, {29}},  {291, {267}}, {292, {266}}, {355, {353}}, {359, {354}},
    {400, {322}},
};

}  // namespace integraltest
