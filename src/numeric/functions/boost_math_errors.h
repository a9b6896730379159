// How Boost.Math reports trouble in our special functions: a domain error or a pole gives NaN, an
// overflow an infinity, an underflow 0, and nothing throws; doubles are computed as doubles
// (promoting them to long double costs up to 17 times the time for a last unit in the place).
#pragma once

#include <boost/math/policies/policy.hpp>

namespace boost_math_errors {

using namespace boost::math::policies;
using Quiet = policy<domain_error<ignore_error>, pole_error<ignore_error>, overflow_error<ignore_error>,
                     underflow_error<ignore_error>, denorm_error<ignore_error>, evaluation_error<ignore_error>,
                     rounding_error<ignore_error>, indeterminate_result_error<ignore_error>,
                     promote_double<false>>;

}  // namespace boost_math_errors

using QuietBoostMath = boost_math_errors::Quiet;
