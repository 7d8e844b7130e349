// The partial-pivot rules eliminate on flat rows of their own; a derived class that overrides a
// step (and says so) eliminates on matrixA. Both must give the same answer, the same reduced rows (fill-in
// and its explicit zeros included) and the same pivots bit for bit, in the natural numbering and in the
// fill-reducing order, and when the copy into matrixA waits until it is asked for.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "../../bench/MultibodyJacobian.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"

namespace Qor::testing {
namespace {

// The same rule on matrixA, as a derived class that overrides a step of the solve runs it.
template <typename Rule> class OnMatrixA : public Rule {
public:
    bool eliminatesOnFlatRows() const override { return false; }
    void forwardEliminateWithPivot(size_t p) override {
        steps++;
        Rule::forwardEliminateWithPivot(p);
    }
    size_t steps = 0;
};

struct RuleCase {
    const char* label;
    std::function<std::shared_ptr<GESpMatParPv>()> flat, onMatrixA;
    // The steps of the protocol that the derived class ran (its own, not the flat rows').
    std::function<size_t(const GESpMatParPv&)> stepsOnMatrixA;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.label;
}

template <typename Rule> RuleCase ruleCase(const char* label) {
    return {label, [] { return CREATE<Rule>::With(); }, [] { return CREATE<OnMatrixA<Rule>>::With(); },
            [](const GESpMatParPv& s) { return dynamic_cast<const OnMatrixA<Rule>&>(s).steps; }};
}

const RuleCase kRules[] = {ruleCase<GESpMatParPvMarkoFast>("MarkoFast"), ruleCase<GESpMatParPvMarko>("Marko"),
                           ruleCase<GESpMatParPvPrecise>("Precise")};

class FlatRows : public ::testing::TestWithParam<RuleCase> {};

std::shared_ptr<FullColumn<double>> sines(size_t n) {
    auto b = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        (*b)[i] = std::sin(static_cast<double>(i) + 0.5);
    }
    return b;
}

void expectSameSolve(GESpMatParPv& a, GESpMatParPv& b, const FullColumn<double>& xa, const FullColumn<double>& xb) {
    ASSERT_EQ(xa.size(), xb.size());
    for (size_t i = 0; i < xa.size(); i++) {
        ASSERT_EQ(xa[i], xb[i]) << "x " << i;
        ASSERT_EQ((*a.rightHandSideB)[i], (*b.rightHandSideB)[i]) << "b " << i;
        ASSERT_EQ(*a.matrixA->at(i), *b.matrixA->at(i)) << "row " << i;
    }
    if (a.pivotMagnitudes) {
        for (size_t i = 0; i < xa.size(); i++) {
            ASSERT_EQ((*a.pivotMagnitudes)[i], (*b.pivotMagnitudes)[i]) << "pivot " << i;
        }
    }
}

TEST_P(FlatRows, EliminateAsMatrixARowsDo) {
    const auto& rule = GetParam();
    auto jacobian = bench::multibodyJacobian(20);
    const size_t n = jacobian.matrix->size();
    for (bool reordered : {false, true}) {
        SCOPED_TRACE(reordered ? "fill-reducing order" : "natural numbering");
        auto flat = rule.flat();
        auto onMatrixA = rule.onMatrixA();
        auto deferred = rule.flat();
        deferred->publishReducedMatrix = false;
        if (reordered) {
            for (const auto& solver : {flat, onMatrixA, deferred}) {
                solver->useFillReducingOrders(nullptr);
            }
        }
        // Twice each, so that the second solve runs in the storage of the first.
        for (int pass = 0; pass < 2; pass++) {
            auto x = flat->solvewithsaveOriginal(jacobian.matrix, sines(n), false);
            auto xRef = onMatrixA->solvewithsaveOriginal(jacobian.matrix, sines(n), false);
            auto xDeferred = deferred->solvewithsaveOriginal(jacobian.matrix, sines(n), false);
            expectSameSolve(*flat, *onMatrixA, *x, *xRef);
            // The accessor publishes what the solve left in its flat rows.
            EXPECT_EQ(deferred->reducedMatrix(), deferred->matrixA);
            expectSameSolve(*deferred, *onMatrixA, *xDeferred, *xRef);
        }
        EXPECT_GT(rule.stepsOnMatrixA(*onMatrixA), 0u);
    }
}

// Short rows (a band, each with one entry in one of the last columns) above a few long rows that
// store every third column: each long row is updated by short pivot rows many times, gaining
// fill-in before, between and after its own entries, as the multiplier rows of a long chain do.
std::shared_ptr<SparseMatrix<double>> bandUnderLongRows(size_t n, size_t longRows) {
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 0; i < n; i++) {
        const double x = static_cast<double>(i);
        if (i + longRows >= n) {
            for (size_t j = (i % 3); j < n; j += 3) {
                a->atijput(i, j, std::cos(x + 0.1 * static_cast<double>(j)));
            }
            a->atijput(i, i, 4.0 + std::sin(x));
            continue;
        }
        a->atijput(i, i, 3.0 + std::sin(x));
        if (i > 0) {
            a->atijput(i, i - 1, 0.5 * std::cos(x));
        }
        a->atijput(i, i + 1, -0.75 + 0.1 * std::sin(2.0 * x));
        // A far column, as a multiplier couples its link to the chain's end.
        if (i + 1 < n - 1 - i % 7) {
            a->atijput(i, n - 1 - i % 7, 0.01 * std::cos(3.0 * x));
        }
    }
    return a;
}

TEST_P(FlatRows, LongRowsUpdatedByShortPivotRowsAsMatrixARowsDo) {
    const auto& rule = GetParam();
    for (size_t n : {40u, 300u}) {
        SCOPED_TRACE(n);
        auto a = bandUnderLongRows(n, 5);
        auto flat = rule.flat();
        auto onMatrixA = rule.onMatrixA();
        for (int pass = 0; pass < 2; pass++) {
            auto x = flat->solvewithsaveOriginal(a, sines(n), true);
            auto xRef = onMatrixA->solvewithsaveOriginal(a, sines(n), true);
            expectSameSolve(*flat, *onMatrixA, *x, *xRef);
        }
        // The far columns of the band rows fill the long rows in: the reduced rows hold more
        // than the band's two entries a row.
        EXPECT_GT(bench::storedEntries(*flat->matrixA), 2 * n + 2 * n / 3);
    }
}

// A matrix whose third row is the sum of the first two: the same error, and the same partly
// reduced rows in matrixA after it.
TEST_P(FlatRows, FailAsMatrixARowsDo) {
    const auto& rule = GetParam();
    auto a = std::make_shared<SparseMatrix<double>>(3, 3);
    const double rows[3][3] = {{2, 1, 0}, {1, 3, 1}, {3, 4, 1}};
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            if (rows[i][j] != 0.0) {
                a->atijput(i, j, rows[i][j]);
            }
        }
    }
    auto flat = rule.flat();
    auto onMatrixA = rule.onMatrixA();
    auto failure = [&](GESpMatParPv& solver) {
        try {
            solver.solvewithsaveOriginal(a, sines(3), true);
        } catch (const SingularMatrixError& e) {
            return std::string("singular: ") + e.what();
        }
        return std::string("solved");
    };
    const std::string flatFailure = failure(*flat);
    EXPECT_EQ(flatFailure.rfind("singular: ", 0), 0u) << flatFailure;
    EXPECT_EQ(flatFailure, failure(*onMatrixA));
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(*flat->matrixA->at(i), *onMatrixA->matrixA->at(i)) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, FlatRows, ::testing::ValuesIn(kRules));

} // namespace
} // namespace Qor::testing
