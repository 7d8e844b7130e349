// Backward-difference operators against the textbook formulas and against polynomials, whose
// derivatives they reproduce exactly up to their order.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/DifferenceOperator.h"

using namespace Qor;

namespace {

using Columns = LinearMultiStepMethod::Columns;

// Builds a ready operator whose order equals the number of past nodes, so the Taylor matrix is
// square and can be inverted. Order, step, time and nodes must all be set before
// calcOperatorMatrix, which reads them. Nodes are listed from the latest to the earliest, and past
// columns must follow the same order.
std::shared_ptr<StableBackwardDifference> operatorAt(double time, std::vector<double> nodes) {
    auto op = CREATE<StableBackwardDifference>::With();
    op->timeNodes = std::make_shared<std::vector<double>>(nodes);
    op->setorder(nodes.size());
    op->setiStep(nodes.size());
    op->settime(time);
    op->calcOperatorMatrix();
    return op;
}

std::shared_ptr<FullColumn<double>> column(std::vector<double> values) {
    return std::make_shared<FullColumn<double>>(values);
}

// Two quantities: y0(t) = 1 + 2t - t² + 0.5t³ and y1(t) = sin-free cubic -3 + t³, with derivatives.
std::vector<double> values(double t) {
    return {1 + 2 * t - t * t + 0.5 * t * t * t, -3 + t * t * t};
}
// Entry k is the nth derivative of entry k of values(t). At t = 2 the first derivative is (2 - 4 +
// 6, 12) = (4, 12). Past the third, a cubic's derivatives vanish, hence the zero default.
std::vector<double> derivative(double t, size_t n) {
    switch (n) {
    case 1:
        return {2 - 2 * t + 1.5 * t * t, 3 * t * t};
    case 2:
        return {-2 + 3 * t, 6 * t};
    case 3:
        return {3.0, 6.0};
    default:
        return {0.0, 0.0};
    }
}

} // namespace

TEST(DifferenceOperator, ReciprocalFactorials) {
    const FullRow<double>& table = *DifferenceOperator::OneOverFactorials;
    // An assertion rather than an expectation, because the loop below indexes ten entries.
    ASSERT_EQ(table.size(), 10u);
    double factorial = 1.0;
    for (size_t i = 0; i < 10; i++) {
        // Step 0 multiplies by 1 instead of 0, which gives 0! = 1 and keeps the running product
        // from collapsing to zero.
        factorial *= (i == 0 ? 1.0 : static_cast<double>(i));
        EXPECT_DOUBLE_EQ(table[i], 1.0 / factorial) << i;
    }
    EXPECT_DOUBLE_EQ(table[9], 1.0 / 362880.0);
}

TEST(DifferenceOperator, FirstOrderIsTheBackwardQuotient) {
    const double h = 0.25;
    // With h = 0.25 the node is 1.75, exact in binary. The 1×1 Taylor matrix holds -0.25 and its
    // inverse -4, applied to past minus present: (1 - 2)·(-4) = 4 for the first quantity.
    auto op = operatorAt(2.0, {2.0 - h});
    EXPECT_DOUBLE_EQ(op->taylorMatrix->rowAt(0)[0], -h);
    EXPECT_DOUBLE_EQ(op->operatorMatrix->rowAt(0)[0], -1.0 / h);
    // pvdotpv is the weight of the present value in the first derivative, so it has the opposite
    // sign to the past node's weight.
    EXPECT_DOUBLE_EQ(op->pvdotpv(), 1.0 / h);
    EXPECT_EQ(op->firstPastTimeNode(), 2.0 - h);
    auto past = std::make_shared<Columns>(Columns{column({1.0, 4.0})});
    auto d = op->derivativepresentpast(1, column({2.0, 3.0}), past);
    EXPECT_DOUBLE_EQ((*d)[0], (2.0 - 1.0) / h);
    EXPECT_DOUBLE_EQ((*d)[1], (3.0 - 4.0) / h);
}

// Expected values with these numbers: first derivative (15 - 18 + 4.2) / 0.2 = 6, second (5 - 9 +
// 4.2) / 0.01 = 20. The second is divided by h², which magnifies round-off, so its tolerance is
// wider.
TEST(DifferenceOperator, SecondOrderIsTheThreePointFormula) {
    const double h = 0.1;
    auto op = operatorAt(1.0, {1.0 - h, 1.0 - 2 * h});
    const double y = 5.0, y1 = 4.5, y2 = 4.2;
    auto past = std::make_shared<Columns>(Columns{column({y1}), column({y2})});
    auto first = op->derivativepresentpast(1, column({y}), past);
    EXPECT_NEAR((*first)[0], (3 * y - 4 * y1 + y2) / (2 * h), 1e-12);
    auto second = op->derivativepresentpast(2, column({y}), past);
    EXPECT_NEAR((*second)[0], (y - 2 * y1 + y2) / (h * h), 1e-10);
    EXPECT_NEAR(op->pvdotpv(), 3.0 / (2 * h), 1e-12);
    // Above the order a derivative is a zero column of the present column's length.
    auto third = op->derivativepresentpast(3, column({y}), past);
    ASSERT_EQ(third->size(), 1u);
    EXPECT_EQ((*third)[0], 0.0);
}

TEST(DifferenceOperator, CubicsAreDifferentiatedAndExtrapolatedExactly) {
    const double time = 2.0;
    // Unevenly spaced on purpose of generality: three past points and the present one determine a
    // cubic completely, whatever the spacing.
    const std::vector<double> nodes = {1.7, 1.5, 1.1};
    auto op = operatorAt(time, nodes);
    auto present = column(values(time));
    auto past = std::make_shared<Columns>();
    for (double t : nodes) {
        past->push_back(column(values(t)));
    }
    for (size_t n = 1; n <= 3; n++) {
        auto d = op->derivativepresentpast(n, present, past);
        for (size_t k = 0; k < 2; k++) {
            EXPECT_NEAR((*d)[k], derivative(time, n)[k], 1e-9) << "derivative " << n << " quantity " << k;
        }
    }
    // Here the derivatives are taken at 2.3, beyond the operator's own time of 2.0. For the first
    // quantity the first derivative there is 2 - 4.6 + 7.935 = 5.335.
    for (size_t n = 1; n <= 3; n++) {
        auto d = op->derivativeatpresentpast(n, 2.3, present, past);
        for (size_t k = 0; k < 2; k++) {
            EXPECT_NEAR((*d)[k], derivative(2.3, n)[k], 1e-9) << "extrapolated derivative " << n;
        }
    }
    // The Taylor matrix rows are (t_k - time)^(c+1) / (c+1)!. The inversion leaves its factors in
    // the Taylor matrix, so it is formed again to be read.
    op->formTaylorMatrix();
    // Node 1.1 lies 0.9 before the present, so the last entry is (-0.9)³ / 6 = -0.1215.
    const double hk = nodes[2] - time;
    EXPECT_DOUBLE_EQ(op->taylorMatrix->rowAt(2)[2], hk * hk * hk / 6.0);
}

TEST(DifferenceOperator, SingularTaylorMatrixKeepsThePreviousOperator) {
    auto op = operatorAt(1.0, {0.9, 0.8});
    // Holding the pointer keeps the old matrix alive, so the comparison below tests that the same
    // object is still in place, not that its values are equal.
    auto previous = op->operatorMatrix;
    // Equal nodes give two identical Taylor rows, which cannot be inverted; the failure is
    // absorbed inside calcOperatorMatrix.
    op->timeNodes->at(1) = 0.9; // two equal nodes
    EXPECT_NO_THROW(op->calcOperatorMatrix());
    EXPECT_EQ(op->operatorMatrix, previous);
    // A new order makes a new Taylor matrix of that order.
    op->setorder(1);
    // At order 1 only the first node enters, so the duplicate still in the list no longer matters.
    op->calcOperatorMatrix();
    EXPECT_EQ(op->taylorMatrix->nrow(), 1u);
}

TEST(DifferenceOperator, MissingOperationsRaise) {
    auto op = operatorAt(1.0, {0.5});
    auto past = std::make_shared<Columns>(Columns{column({1.0})});
    // Each call must raise the same error type with the same text. A call that returns is recorded
    // as a failure and the loop goes on to the next one.
    for (const std::function<void()>& call :
         std::vector<std::function<void()>>{[&] { op->derivativepresentpast(0, column({1.0}), past); },
                                            [&] {
                                                op->derivativepresentpastpresentDerivativepastDerivative(
                                                    1, column({1.0}), past, column({1.0}), past);
                                            },
                                            [&] { op->initializeLocally(); }}) {
        try {
            call();
            ADD_FAILURE() << "expected SimulationStoppingError";
        } catch (const SimulationStoppingError& e) {
            EXPECT_EQ(std::string(e.what()), "To be implemented.");
        }
    }
    // Before any operator exists, or without time nodes, the lookups are out of range.
    auto fresh = CREATE<StableBackwardDifference>::With();
    fresh->setorder(1);
    EXPECT_THROW(fresh->pvdotpv(), std::out_of_range);
    EXPECT_THROW(fresh->firstPastTimeNode(), std::out_of_range);
    EXPECT_THROW(fresh->calcOperatorMatrix(), std::out_of_range);
    // Order 10 needs 1/10!, while the reciprocal table ends at index 9. Ten distinct nodes are
    // supplied, so the node list is not what runs out.
    op->setorder(10);
    op->timeNodes = std::make_shared<std::vector<double>>(10, 0.0);
    for (size_t i = 0; i < 10; i++) {
        (*op->timeNodes)[i] = -0.1 * static_cast<double>(i + 1);
    }
    EXPECT_THROW(op->calcOperatorMatrix(), std::out_of_range);
}
