// The convergence rule of the Newton-Raphson loop, judged from step-norm histories alone.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "numerics/CREATE.h"
#include "solvers/PosNewtonRaphson.h"

namespace Qor {
namespace {

struct HistoryCase {
    const char* name;
    size_t iterMax;
    std::vector<double> dxNorms;
    // The verdict after each iteration, from iterNo 0 on.
    std::vector<bool> converged;
};

class NumericalLimit : public testing::TestWithParam<HistoryCase> {};

TEST_P(NumericalLimit, FollowsTheStepHistory) {
    const auto& c = GetParam();
    auto nr = CREATE<PosKineNewtonRaphson>::With();
    nr->initializeLocally();
    nr->iterMax = c.iterMax;
    for (size_t k = 0; k < c.dxNorms.size(); k++) {
        nr->dxNormHistory->push_back(c.dxNorms[k]);
        nr->iterNo = k;
        EXPECT_EQ(nr->isConvergedToNumericalLimit(), c.converged[k]) << "iterNo " << k;
    }
}

const double eps = 2.220446049250313e-16;

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericalLimit,
    testing::Values(
        // A start that is already a root, and one that is not.
        HistoryCase{"ZeroFirstStep", 100, {0.0}, {true}},
        HistoryCase{"FirstStepAboveEpsilon", 100, {2 * eps}, {false}},
        // Quadratic convergence down to the resolution of the numbers.
        HistoryCase{"Quadratic",
                    100,
                    {1.0, 1e-2, 1e-4, 1e-8, 1e-15, 1e-30},
                    {false, false, false, false, false, true}},
        // Steps that stop shrinking: the fourth step that is not halved ends the iteration.
        HistoryCase{"Stagnation", 100, {1e-3, 1e-3, 1e-3, 1e-3, 1e-3}, {false, false, false, false, true}},
        // A step above 0.01 is never accepted, however often the steps grew before.
        HistoryCase{"FarTooLarge",
                    100,
                    {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
                    {false, false, false, false, false, false, false}},
        // At iterMax the accepted step widens to 0.01.
        HistoryCase{"WidenedAtTheLimit", 3, {1.0, 0.4, 0.1, 0.005}, {false, false, false, true}}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

} // namespace
} // namespace Qor
