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
    // Rules 401 to 900.
    {450, {449}}, {462, {461}}, {509, {249}}, {546, {545}}, {595, {589}}, {596, {590}},
    {741, {738}}, {777, {64}}, {778, {63}}, {784, {66}}, {785, {65}}, {792, {78}},
    {798, {111}}, {799, {110}}, {812, {115}}, {816, {113}}, {820, {99}}, {821, {99}},
    {823, {99}}, {824, {99}}, {858, {441}}, {873, {492}}, {874, {492}}, {875, {493}},
    {876, {493}}, {877, {494}}, {878, {494}}, {879, {495}}, {880, {495}}, {882, {881}},
    {885, {884}}, {887, {886}}, {888, {511}}, {889, {512}},
};

}  // namespace integraltest
