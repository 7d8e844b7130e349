// The convergence rule of the Newton-Raphson loop, judged from step-norm histories alone.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "numerics/CREATE.h"
#include "numerics/FullColumn.h"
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

// A solve whose unknowns and residuals are set by hand: the first rows of x are coordinates, the
// rows from firstRow on hold the constraint residuals in y (and multipliers in x).
class ResidualProbe : public SystemNewtonRaphson {
public:
    ResidualProbe(std::vector<double> unknowns, std::vector<double> residuals, size_t firstRow) {
        x = std::make_shared<FullColumn<double>>(unknowns);
        y = std::make_shared<FullColumn<double>>(residuals);
        n = unknowns.size();
        firstConstraintRow = firstRow;
    }
    void fillY() override {}
    void fillPyPx() override {}
    void passRootToSystem() override {}
};

struct ResidualCase {
    const char* name;
    std::vector<double> x, y;
    size_t firstRow;
    bool satisfied;
};

class ResidualCheck : public testing::TestWithParam<ResidualCase> {};

// The accepted residual is 1e-6 times the size of the coordinates, never of the multipliers: a
// reaction of 1e7 does not excuse a constraint missed by 1e-4, while a model in millimetres is
// judged as one in metres.
TEST_P(ResidualCheck, ScalesWithTheCoordinates) {
    const auto& c = GetParam();
    ResidualProbe probe(c.x, c.y, c.firstRow);
    probe.stepTolerance = 1e-10;
    EXPECT_EQ(probe.residualsSatisfied(), c.satisfied);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResidualCheck,
    testing::Values(ResidualCase{"LargeMultiplier", {0.5, 0.0, 1.0e7}, {0.0, 0.0, 1.0e-4}, 2, false},
                    ResidualCase{
                        "LargeMultiplierResidualMet", {0.5, 0.0, 1.0e7}, {0.0, 0.0, 5.0e-7}, 2, true},
                    ResidualCase{"Millimetres", {1000.0, 250.0, 3.0e9}, {0.0, 0.0, 5.0e-4}, 2, true},
                    ResidualCase{"MillimetresMissed", {1000.0, 250.0, 3.0e9}, {0.0, 0.0, 2.0e-3}, 2, false},
                    // Constraint rows from row 0: every unknown is a coordinate.
                    ResidualCase{"AllCoordinates", {1000.0, 0.5}, {5.0e-4, 0.0}, 0, true},
                    ResidualCase{"AllCoordinatesMissed", {1000.0, 0.5}, {0.0, 2.0e-3}, 0, false}),
    [](const testing::TestParamInfo<ResidualCase>& info) { return info.param.name; });

} // namespace
} // namespace Qor
