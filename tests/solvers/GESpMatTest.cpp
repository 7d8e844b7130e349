// Sparse Gauss elimination with partial pivoting: answers, pivot choices, singular systems and the
// accuracy of every rule on large systems.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../bench/MultibodyJacobian.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"

using namespace Qor;

namespace {

using Rows = std::vector<std::vector<std::pair<size_t, double>>>;

std::shared_ptr<SparseMatrix<double>> sparse(size_t n, const Rows& rows) {
    auto a = std::make_shared<SparseMatrix<double>>(rows.size(), n);
    for (size_t i = 0; i < rows.size(); i++) {
        for (const auto& [j, v] : rows[i]) {
            a->atijput(i, j, v);
        }
    }
    return a;
}

std::shared_ptr<FullColumn<double>> column(std::vector<double> values) {
    return std::make_shared<FullColumn<double>>(values);
}

struct Rule {
    std::string name;
    std::function<std::shared_ptr<GESpMatParPv>()> make;
    std::string pivotMessage;   // doPivoting errors
    std::string prepareMessage; // zero-row errors
};

const std::vector<Rule>& rules() {
    static const std::vector<Rule> all = {
        {"MarkoFast", [] { return CREATE<GESpMatParPvMarkoFast>::With(); }, "", ""},
        {"Marko", [] { return CREATE<GESpMatParPvMarko>::With(); }, "", ""},
        {"Precise", [] { return CREATE<GESpMatParPvPrecise>::With(); }, "doPivoting",
         "preSolvewithsaveOriginal"},
    };
    return all;
}

// ||A·x - b||inf / (||A||inf·||x||inf + ||b||inf)
double relativeResidual(const SparseMatrix<double>& a, const FullColumn<double>& x,
                        const FullColumn<double>& b) {
    double residual = 0.0;
    double normA = 0.0;
    for (size_t i = 0; i < a.size(); i++) {
        double sum = 0.0;
        double rowSum = 0.0;
        for (const auto& [j, v] : *a[i]) {
            sum += v * x[j];
            rowSum += std::abs(v);
        }
        residual = std::max(residual, std::abs(sum - b[i]));
        normA = std::max(normA, rowSum);
    }
    double normX = 0.0;
    double normB = 0.0;
    for (size_t i = 0; i < x.size(); i++) {
        normX = std::max(normX, std::abs(x[i]));
        normB = std::max(normB, std::abs(b[i]));
    }
    return residual / (normA * normX + normB);
}

class GESpMatRule : public ::testing::TestWithParam<size_t> {
protected:
    const Rule& rule() const { return rules()[GetParam()]; }
};

std::string ruleName(const ::testing::TestParamInfo<size_t>& info) {
    return rules()[info.param].name;
}

} // namespace

TEST_P(GESpMatRule, SolvesSmallSystemsWithKnownAnswers) {
    auto solver = rule().make();
    EXPECT_EQ(solver->pivotTolerance, 8.881784197001252e-16);

    auto x = solver->solvewithsaveOriginal(sparse(1, {{{0, 2.0}}}), column({4.0}), true);
    ASSERT_EQ(x->size(), 1u);
    EXPECT_DOUBLE_EQ((*x)[0], 2.0);

    // The rows of runSpMat's demonstration: x = (-1, 2, 1).
    auto a = sparse(3, {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {1, 1.0}, {2, 1.0}}, {{1, 1.0}, {2, 1.0}}});
    x = solver->solvewithsaveOriginal(a, column({1.0, 2.0, 3.0}), true);
    EXPECT_NEAR((*x)[0], -1.0, 1e-15);
    EXPECT_NEAR((*x)[1], 2.0, 1e-15);
    EXPECT_NEAR((*x)[2], 1.0, 1e-15);

    // Inverse of the 3x3 tridiagonal [[2,-1,0],[-1,2,-1],[0,-1,2]] is [[3,2,1],[2,4,2],[1,2,3]]/4:
    // solving for each unit column reproduces it.
    auto t = sparse(3, {{{0, 2.0}, {1, -1.0}}, {{0, -1.0}, {1, 2.0}, {2, -1.0}}, {{1, -1.0}, {2, 2.0}}});
    const double inverse[3][3] = {{0.75, 0.5, 0.25}, {0.5, 1.0, 0.5}, {0.25, 0.5, 0.75}};
    for (size_t k = 0; k < 3; k++) {
        auto e = column({0.0, 0.0, 0.0});
        (*e)[k] = 1.0;
        x = solver->solvewithsaveOriginal(t, e, true);
        for (size_t i = 0; i < 3; i++) {
            EXPECT_NEAR((*x)[i], inverse[i][k], 1e-15) << "column " << k << " row " << i;
        }
    }
}

TEST_P(GESpMatRule, ZeroOrEmptyRowIsSingularBeforeElimination) {
    for (const Rows& rows : {Rows{{{0, 1.0}}, {{0, 0.0}, {1, 0.0}}}, Rows{{{0, 1.0}}, {}}}) {
        auto solver = rule().make();
        try {
            solver->solvewithsaveOriginal(sparse(2, rows), column({1.0, 1.0}), true);
            FAIL() << "expected SingularMatrixError";
        } catch (const SingularMatrixError& e) {
            EXPECT_EQ(std::string(e.what()), rule().prepareMessage);
            EXPECT_FALSE(e.getRedundantEqnNos());
        }
    }
}

// The preparation checks each row as it takes it: a row whose largest magnitude is zero or
// infinite is singular, an entry beyond the last unknown is out of range, and of two faulty rows
// the upper one decides.
TEST_P(GESpMatRule, PreparationReportsTheFaultOfTheFirstFaultyRow) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Rows rows;
        bool singular; // else std::out_of_range
    };
    const Case cases[] = {
        {{{{0, 1.0}}, {{0, inf}, {1, 1.0}}}, true},
        {{{{0, 1.0}}, {{1, 1.0}, {5, 1.0}}}, false},
        {{{{0, 1.0}, {7, 1.0}}, {}}, false},
        {{{{0, 0.0}}, {{1, 1.0}, {5, 1.0}}}, true},
    };
    for (size_t k = 0; k < std::size(cases); k++) {
        auto solver = rule().make();
        try {
            solver->solvewithsaveOriginal(sparse(2, cases[k].rows), column({1.0, 1.0}), true);
            ADD_FAILURE() << "case " << k << " solved";
        } catch (const SingularMatrixError& e) {
            EXPECT_TRUE(cases[k].singular) << "case " << k;
            EXPECT_EQ(std::string(e.what()), rule().prepareMessage);
        } catch (const std::out_of_range& e) {
            EXPECT_FALSE(cases[k].singular) << "case " << k;
            EXPECT_EQ(std::string(e.what()), "invalid vector subscript");
        }
    }
}

TEST_P(GESpMatRule, EqualRowsAreSingularWhenTheSecondBecomesTheOnlyCandidate) {
    auto solver = rule().make();
    auto a =
        sparse(3, {{{0, 1.0}, {1, 2.0}, {2, 1.0}}, {{0, 3.0}, {1, 1.0}}, {{0, 1.0}, {1, 2.0}, {2, 1.0}}});
    try {
        solver->solvewithsaveOriginal(a, column({1.0, 2.0, 3.0}), true);
        FAIL() << "expected SingularMatrixError";
    } catch (const SingularMatrixError& e) {
        EXPECT_EQ(std::string(e.what()), rule().pivotMessage);
    }
    // A column without any entry below the step is singular too.
    auto gap = sparse(2, {{{0, 1.0}}, {{0, 1.0}}});
    EXPECT_THROW(solver->solvewithsaveOriginal(gap, column({1.0, 1.0}), true), SingularMatrixError);
}

TEST_P(GESpMatRule, SaveOriginalDecidesWhetherTheRightHandSideIsReduced) {
    auto a = sparse(2, {{{0, 4.0}, {1, 2.0}}, {{0, 2.0}, {1, 2.0}}});
    auto solver = rule().make();
    auto kept = column({2.0, 4.0});
    auto x = solver->solvewithsaveOriginal(a, kept, true);
    EXPECT_EQ((*kept)[0], 2.0);
    EXPECT_EQ((*kept)[1], 4.0);
    EXPECT_NEAR((*x)[0], -1.0, 1e-15);
    EXPECT_NEAR((*x)[1], 3.0, 1e-15);
    // The caller's matrix is never changed.
    EXPECT_EQ(a->at(0)->at(0), 4.0);
    EXPECT_EQ(a->at(1)->size(), 2u);

    auto reduced = column({2.0, 4.0});
    x = solver->solvewithsaveOriginal(a, reduced, false);
    EXPECT_EQ(solver->rightHandSideB, reduced);
    EXPECT_TRUE((*reduced)[0] != 2.0 || (*reduced)[1] != 4.0);
    EXPECT_NEAR((*x)[0], -1.0, 1e-15);
    EXPECT_NEAR((*x)[1], 3.0, 1e-15);
}

TEST_P(GESpMatRule, NegligibleEntriesAreDroppedAtPreparation) {
    auto solver = rule().make();
    auto a = sparse(2, {{{0, 1.0}, {1, 1e-17}}, {{1, 1.0}}});
    auto x = solver->solvewithsaveOriginal(a, column({1.0, 2.0}), true);
    EXPECT_EQ((*x)[0], 1.0); // exactly: the 1e-17 takes no part
    EXPECT_EQ((*x)[1], 2.0);
    EXPECT_EQ(solver->matrixA->at(0)->count(1), 0u);
}

TEST_P(GESpMatRule, DenseMatrixIsSolvedNotAnsweredWithAnOldSolution) {
    auto solver = rule().make();
    solver->solvewithsaveOriginal(sparse(1, {{{0, 2.0}}}), column({4.0}), true);
    auto dense = std::make_shared<FullMatrix<double>>(ListListD{{0.0, 2.0}, {1.0, 1.0}});
    auto x = solver->solvewithsaveOriginal(dense, column({4.0, 3.0}), true);
    ASSERT_EQ(x->size(), 2u);
    EXPECT_NEAR((*x)[0], 1.0, 1e-15);
    EXPECT_NEAR((*x)[1], 2.0, 1e-15);
}

TEST_P(GESpMatRule, NotANumberNeverGivesAFiniteAnswer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf}) {
        auto solver = rule().make();
        auto a = sparse(3, {{{0, 2.0}, {1, 1.0}}, {{1, 3.0}, {2, bad}}, {{0, 1.0}, {2, 1.0}}});
        try {
            auto x = solver->solvewithsaveOriginal(a, column({1.0, 2.0, 3.0}), true);
            bool allFinite = true;
            for (size_t i = 0; i < x->size(); i++) {
                allFinite = allFinite && std::isfinite((*x)[i]);
            }
            EXPECT_FALSE(allFinite) << "entry " << bad;
        } catch (const SingularMatrixError&) {
        }
    }
}

// Random sparse systems of a few thousand equations: a diagonally dominant band matrix with its
// rows shuffled, so that every pivot must be found among rows far from the diagonal position.
TEST_P(GESpMatRule, RandomSparseSystemsSolveAccurately) {
    const size_t n = 3000;
    const size_t halfBand = 4;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; i++) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), rng);
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    auto b = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        double offDiagonal = 0.0;
        for (size_t j = (i > halfBand ? i - halfBand : 0); j <= std::min(n - 1, i + halfBand); j++) {
            if (j != i && unit(rng) > 0.0) {
                double v = unit(rng);
                a->atijput(order[i], j, v);
                offDiagonal += std::abs(v);
            }
        }
        a->atijput(order[i], i, (unit(rng) < 0 ? -1.0 : 1.0) * (offDiagonal + 0.5));
        (*b)[i] = unit(rng);
    }
    auto solver = rule().make();
    auto x = solver->solvewithsaveOriginal(a, b, true);
    EXPECT_LT(relativeResidual(*a, *x, *b), 1e-14);
}

TEST_P(GESpMatRule, MultibodyJacobianSolvesAccurately) {
    auto jacobian = bench::multibodyJacobian(30);
    const size_t n = jacobian.matrix->size();
    auto b = std::make_shared<FullColumn<double>>(n);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (size_t i = 0; i < n; i++) {
        (*b)[i] = unit(rng);
    }
    auto solver = rule().make();
    auto x = solver->solvewithsaveOriginal(jacobian.matrix, b, true);
    EXPECT_LT(relativeResidual(*jacobian.matrix, *x, *b), 1e-13);
    // A second solve of the same shape reuses the buffers and gives the same answer bit for bit.
    auto again = solver->solvewithsaveOriginal(jacobian.matrix, b, true);
    for (size_t i = 0; i < n; i++) {
        ASSERT_EQ((*again)[i], (*x)[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, GESpMatRule, ::testing::Range<size_t>(0, 3), ruleName);

// Of equal magnitudes the Markowitz rules take the shorter row, and of equal length the lower row;
// Precise takes the lower row of equal magnitudes whatever their lengths.
TEST(GESpMatPivoting, MarkowitzPrefersShortRowsAndTiesGoToTheLowerRow) {
    auto shortLow = sparse(3, {{{0, 1.0}, {2, 1.0}}, {{0, 1.0}, {1, 1.0}, {2, 0.5}}, {{1, 1.0}, {2, 1.0}}});
    auto precise = CREATE<GESpMatParPvPrecise>::With();
    precise->solvewithsaveOriginal(shortLow, column({1.0, 2.0, 3.0}), true);
    EXPECT_EQ((*precise->rowOrder)[0], 1u); // runSpMat's rule: the lower of equal magnitudes
    auto marko = CREATE<GESpMatParPvMarkoFast>::With();
    marko->solvewithsaveOriginal(shortLow, column({1.0, 2.0, 3.0}), true);
    // The pivot row stays at position 0 as it was (rows above the step are never changed).
    EXPECT_EQ(marko->matrixA->at(0)->size(), 2u);
    EXPECT_EQ(marko->matrixA->at(0)->count(2), 1u);

    auto sameLength = sparse(3, {{{0, 1.0}, {1, 1.0}}, {{0, 1.0}, {2, 1.0}}, {{1, 1.0}, {2, 3.0}}});
    for (const auto& solver : std::vector<std::shared_ptr<GESpMatParPv>>{
             CREATE<GESpMatParPvMarkoFast>::With(), CREATE<GESpMatParPvMarko>::With()}) {
        solver->solvewithsaveOriginal(sameLength, column({1.0, 2.0, 3.0}), true);
        EXPECT_EQ(solver->matrixA->at(0)->count(2), 1u);
    }
}

// Rows of more than 1024 entries: 2^k overflows, but the measure still prefers the shorter row.
TEST(GESpMatPivoting, MeasureOfLongRowsDoesNotOverflow) {
    const size_t n = 1300;
    auto b = std::make_shared<FullColumn<double>>(n, 1.0);
    auto solver = CREATE<GESpMatParPvMarkoFast>::With();
    auto c = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 0; i < n; i++) {
        c->atijput(i, i, 1.0);
    }
    for (size_t j = 0; j < 1100; j++) {
        c->atijput(0, j, 1.0);
    }
    for (size_t j = 0; j < 1200; j++) {
        c->atijput(1, j, 1.0);
    }
    c->atijput(1, 1250, 1.0);
    c->atijput(1, 1, 0.5);
    auto x = solver->solvewithsaveOriginal(c, b, true);
    EXPECT_LT(relativeResidual(*c, *x, *b), 1e-14);
    // Of the two equal candidates of column 0 the shorter (upper) row is the pivot; an
    // overflowing 2^k would have made both measures 0 and taken the lower row.
    EXPECT_EQ(solver->matrixA->at(0)->size(), 1100u);
}

// h1 / 2^k1 against h2 / 2^k2, exactly: pairs whose measures are equal (a power of two moved
// between magnitude and count), differ in the last bit, or are subnormal, infinite or zero.
TEST(GESpMatPivoting, MeasureComparesExactlyAcrossExponentsAndCounts) {
    constexpr double minNormal = std::numeric_limits<double>::min();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double above1 = std::nextafter(1.0, 2.0);
    struct Case {
        double h1;
        size_t k1;
        double h2;
        size_t k2;
        int order; // sign of h1 / 2^k1 - h2 / 2^k2
    };
    const Case cases[] = {
        {3.0, 4, 2.0, 4, 1},
        {1.0, 3, 0.5, 2, 0},
        {above1, 3, 0.5, 2, 1},
        {1.0, 0, std::nextafter(0.5, 1.0), 0, 1},
        {0.75, 1, 1.5, 2, 0},
        {1.0, 2000, 1e-300, 1, -1},
        {1.0, 1100, 1.0, 1200, 1},
        {minNormal, 0, minNormal / 2, 0, 1},
        {minNormal, 1, minNormal / 2, 0, 0},
        {tiny, 0, 2 * tiny, 1, 0},
        {3 * tiny, 0, 2 * tiny, 0, 1},
        {minNormal, 50, tiny, 0, 1},
        {minNormal, 52, tiny, 0, 0},
        {std::numeric_limits<double>::max(), 1024, 1.0, 1, 1},
        {std::numeric_limits<double>::max(), 1025, 1.0, 0, -1},
        {inf, 5000, 1e300, 0, 1},
        {0.0, 0, tiny, 3000, -1},
        {0.0, 0, 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h1 << "/2^" << c.k1 << " vs " << c.h2 << "/2^" << c.k2);
        EXPECT_EQ(GESpMatParPv::measureGreater(c.h1, c.k1, c.h2, c.k2), c.order > 0);
        EXPECT_EQ(GESpMatParPv::measureGreater(c.h2, c.k2, c.h1, c.k1), c.order < 0);
    }
}

// The pure Markowitz measure would pivot on 1e-14 in column 0 (its row is short, the other very
// long); the magnitude threshold keeps it out, and the answer is right.
TEST(GESpMatPivoting, ThresholdRejectsTinyPivotsOfShortRows) {
    const size_t n = 80;
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    a->atijput(0, 0, 1e-14);
    a->atijput(0, 1, 1.0);
    for (size_t j = 0; j < n; j++) {
        a->atijput(1, j, 1.0);
    }
    for (size_t i = 2; i < n; i++) {
        a->atijput(i, i, 1.0);
    }
    auto b = std::make_shared<FullColumn<double>>(n, 1.0);
    (*b)[0] = 1.0;
    (*b)[1] = 2.0 + static_cast<double>(n - 2);
    // x = (1, 1, 1, ...) up to O(1e-14).
    for (const auto& solver : std::vector<std::shared_ptr<GESpMatParPv>>{
             CREATE<GESpMatParPvMarkoFast>::With(), CREATE<GESpMatParPvMarko>::With()}) {
        auto x = solver->solvewithsaveOriginal(a, b, true);
        EXPECT_NEAR((*x)[0], 1.0, 1e-12);
        EXPECT_NEAR((*x)[1], 1.0, 1e-12);
    }
}

TEST(GESpMatPivoting, BasesDoNotPrepareAndTheDemonstrationRuns) {
    auto marko = CREATE<GESpMatParPvMarkoFast>::With();
    try {
        marko->GESpMat::preSolvewithsaveOriginal(sparse(1, {{{0, 1.0}}}), column({1.0}), true);
        FAIL();
    } catch (const SimulationStoppingError& e) {
        EXPECT_EQ(std::string(e.what()), "To be implemented.");
    }
    EXPECT_NO_THROW(GESpMatParPvPrecise::runSpMat());
    EXPECT_THROW(marko->solvewithsaveOriginal(std::make_shared<SparseMatrix<double>>(0), column({}), true),
                 std::out_of_range);
}

namespace {

// The pivot search written as a plain bottom-up scan of every remaining row, with the same
// threshold and measure: the reference the indexed search must agree with bit for bit.
class BottomUpMarkoFast : public GESpMatParPvMarkoFast {
public:
    // Its own step of the solve runs on matrixA.
    bool eliminatesOnFlatRows() const override { return false; }
    void doPivoting(size_t p) override {
        SparseMatrix<double>& rows = *matrixA;
        rowsToEliminate->clear();
        double largest = 0.0;
        for (size_t j = m; j-- > p;) {
            auto entry = rows[j]->find(p);
            if (entry != rows[j]->end()) {
                largest = std::max(largest, std::abs(entry->second));
            }
        }
        const double threshold = relativePivotThreshold * largest;
        const size_t none = static_cast<size_t>(-1);
        size_t best = none;
        double bestMagnitude = 0.0;
        for (size_t j = m; j-- > p;) {
            auto entry = rows[j]->find(p);
            if (entry == rows[j]->end()) {
                continue;
            }
            const double h = std::abs(entry->second);
            const bool competes = h >= threshold;
            if (best == none && competes) {
                best = j;
                bestMagnitude = h;
            } else if (best != none && competes &&
                       measureGreater(h, rows[j]->size(), bestMagnitude, rows[best]->size())) {
                rowsToEliminate->push_back(best);
                best = j;
                bestMagnitude = h;
            } else {
                rowsToEliminate->push_back(j);
            }
        }
        if (best == none) {
            throwSingularMatrixError("");
        }
        if (best != p) {
            swapRows(p, best, false, false);
            for (auto& position : *rowsToEliminate) {
                if (position == p) {
                    position = best;
                }
            }
        }
        rowsToEliminateCount = rowsToEliminate->size();
        if (bestMagnitude < pivotTolerance) {
            throwSingularMatrixError("");
        }
    }
};

} // namespace

TEST(GESpMatPivoting, IndexedSearchAgreesBitForBitWithABottomUpScan) {
    auto jacobian = bench::multibodyJacobian(25);
    const size_t n = jacobian.matrix->size();
    auto b = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        (*b)[i] = std::sin(static_cast<double>(i));
    }
    auto indexed = CREATE<GESpMatParPvMarkoFast>::With();
    auto reference = CREATE<BottomUpMarkoFast>::With();
    auto x = indexed->solvewithsaveOriginal(jacobian.matrix, b, true);
    auto xReference = reference->solvewithsaveOriginal(jacobian.matrix, b, true);
    for (size_t i = 0; i < n; i++) {
        ASSERT_EQ((*x)[i], (*xReference)[i]) << i;
        ASSERT_EQ(*indexed->matrixA->at(i), *reference->matrixA->at(i)) << "row " << i;
    }
}

namespace {

// A random system of structurally symmetric pattern: a_ij and a_ji stored together with
// independent values. saddle: the last third of the unknowns has no diagonal entry, as the
// multipliers of a constrained system have none, so the pivots must come from off the diagonal.
std::shared_ptr<SparseMatrix<double>> randomSymmetricPattern(size_t n, size_t perRow, bool saddle,
                                                             unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<size_t> index(0, n - 1);
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    const size_t free = saddle ? n - n / 3 : n;
    for (size_t i = 0; i < n; i++) {
        if (i < free) {
            a->atijput(i, i, 4.0 + value(gen));
        } else {
            // Every multiplier constrains a coordinate of its own, so that the system is regular.
            a->atijput(i, i - free, 2.0 + value(gen));
            a->atijput(i - free, i, 2.0 + value(gen));
        }
        for (size_t k = 0; k < perRow; k++) {
            size_t j = index(gen);
            if (j != i && (i < free || j < free)) {
                a->atijput(i, j, value(gen));
                a->atijput(j, i, value(gen));
            }
        }
    }
    return a;
}

std::shared_ptr<GESpMatParPv> ordered(const Rule& rule) {
    auto solver = rule.make();
    solver->fillReducingOrder = true;
    return solver;
}

std::string singularMessageOf(const std::function<void()>& solve) {
    try {
        solve();
    } catch (const SingularMatrixError& e) {
        return std::string("singular: ") + e.what();
    }
    return "solved";
}

} // namespace

// The fill-reducing order changes how the elimination runs, not what it answers: on every rule the
// ordered solve agrees with the natural one to rounding, leaves the caller's matrix and right-hand
// side as they were, and a singular system raises the same error with the same message.
TEST(GESpMatOrdering, OrderedEliminationAnswersAsTheNaturalOne) {
    struct Case {
        const char* name;
        size_t n, perRow;
        bool saddle;
        // 0: regular; 1: row 1 repeats row 0; 2: row n/2 stores zeros only.
        int singular;
    };
    const std::vector<Case> cases = {
        {"small", 12, 2, false, 0},        {"medium", 60, 3, false, 0},       {"saddle", 90, 3, true, 0},
        {"large saddle", 150, 4, true, 0}, {"repeated row", 50, 3, false, 1}, {"zero row", 50, 3, true, 2},
    };
    for (const auto& rule : rules()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(rule.name + " " + c.name);
            auto a =
                randomSymmetricPattern(c.n, c.perRow, c.saddle, static_cast<unsigned>(c.n * 7 + c.perRow));
            if (c.singular == 1) {
                // The same pattern in both rows keeps the pattern symmetric enough to be ordered.
                for (const auto& [j, v] : *a->at(0)) {
                    a->atijput(1, j, v);
                }
                for (const auto& [j, v] : *a->at(1)) {
                    a->atijput(0, j, v);
                }
            } else if (c.singular == 2) {
                for (auto& entry : *a->at(c.n / 2)) {
                    entry.second = 0.0;
                }
            }
            auto b = std::make_shared<FullColumn<double>>(c.n);
            for (size_t i = 0; i < c.n; i++) {
                (*b)[i] = std::cos(static_cast<double>(i));
            }
            auto bCopy = b->copy();
            auto natural = rule.make();
            auto reordered = ordered(rule);
            std::shared_ptr<FullColumn<double>> x, xOrdered;
            std::string verdict =
                singularMessageOf([&] { x = natural->solvewithsaveOriginal(a, b->copy(), true); });
            std::string orderedVerdict =
                singularMessageOf([&] { xOrdered = reordered->solvewithsaveOriginal(a, b, true); });
            EXPECT_EQ(orderedVerdict, verdict);
            for (size_t i = 0; i < c.n; i++) {
                ASSERT_EQ((*b)[i], (*bCopy)[i]) << "the caller's right-hand side is kept";
            }
            if (c.singular != 0) {
                EXPECT_NE(verdict, "solved");
                continue;
            }
            ASSERT_EQ(verdict, "solved");
            EXPECT_LT(relativeResidual(*a, *xOrdered, *b), 1e-13);
            for (size_t i = 0; i < c.n; i++) {
                EXPECT_NEAR((*xOrdered)[i], (*x)[i], 1e-12 * (1.0 + std::abs((*x)[i]))) << i;
            }
        }
    }
}

// An arrow matrix (a full first row and column on a diagonal) fills in completely when the first
// unknown is eliminated first; the minimum-degree order takes it last and nothing fills in. An
// unsymmetric pattern is eliminated as it stands.
TEST(GESpMatOrdering, ArrowMatrixDoesNotFillInAndUnsymmetricPatternsKeepTheirOrder) {
    const size_t n = 40;
    auto arrow = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 1; i < n; i++) {
        arrow->atijput(i, i, 4.0);
        arrow->atijput(0, i, 0.5);
        arrow->atijput(i, 0, 0.5);
    }
    arrow->atijput(0, 0, 4.0);
    auto b = std::make_shared<FullColumn<double>>(n, 1.0);
    auto entries = [](const SparseMatrix<double>& mat) {
        size_t count = 0;
        for (size_t i = 0; i < mat.size(); i++) {
            count += mat.at(i)->size();
        }
        return count;
    };
    for (const auto& rule : rules()) {
        SCOPED_TRACE(rule.name);
        auto solver = ordered(rule);
        auto x = solver->solvewithsaveOriginal(arrow, b, true);
        EXPECT_LT(relativeResidual(*arrow, *x, *b), 1e-15);
        // The factor keeps the diagonal and the arrow's last row: n + n - 1 entries.
        EXPECT_EQ(entries(*solver->matrixA), 2 * n - 1);

        // Lower triangular: no mirror entries, solved in its own order without elimination.
        auto lower = std::make_shared<SparseMatrix<double>>(n, n);
        for (size_t i = 0; i < n; i++) {
            lower->atijput(i, i, 2.0);
            if (i > 0) {
                lower->atijput(i, 0, 1.0);
            }
        }
        x = solver->solvewithsaveOriginal(lower, b, true);
        EXPECT_LT(relativeResidual(*lower, *x, *b), 1e-15);
        // Eliminated as it stands, column 0 leaves every row below with its diagonal alone.
        EXPECT_EQ(entries(*solver->matrixA), n);
    }

    // The orders of one system outlive its eliminations, one per pattern; the arrow's hub, joined
    // to every other unknown, is eliminated among the last two.
    auto orders = std::make_shared<MinimumDegreeOrders>();
    const MinimumDegreeOrder* arrowOrder = orders->orderFor(*arrow);
    ASSERT_NE(arrowOrder, nullptr);
    EXPECT_GE(arrowOrder->rank[0], n - 2);
    auto lower = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 0; i < n; i++) {
        lower->atijput(i, i, 2.0);
        lower->atijput(i, 0, 1.0);
    }
    EXPECT_EQ(orders->orderFor(*lower), nullptr);
    EXPECT_EQ(orders->orderFor(*arrow), arrowOrder);
    auto shared = ordered(rules()[0]);
    shared->fillReducingOrders = orders;
    auto x = shared->solvewithsaveOriginal(arrow, b, true);
    EXPECT_LT(relativeResidual(*arrow, *x, *b), 1e-15);
    EXPECT_EQ(entries(*shared->matrixA), 2 * n - 1);
}

namespace {

// Shows the work that each numbering of the last pattern has cost.
class MeasuredMarkoFast : public GESpMatParPvMarkoFast {
public:
    size_t orderedWork() const { return ownOrder.orderedWork; }
    size_t naturalWork() const { return ownOrder.naturalWork; }
};

} // namespace

// A pattern is eliminated in the order first, then tried once in its own numbering within the
// order's work: on the arrow, whose natural elimination fills in completely, the trial is
// abandoned, and every solve answers the same with the caller's right-hand side untouched.
TEST(GESpMatOrdering, NaturalTrialIsAbandonedBeyondTheWorkOfTheOrder) {
    const size_t n = 60;
    auto arrow = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 1; i < n; i++) {
        arrow->atijput(i, i, 4.0 + 0.01 * static_cast<double>(i));
        arrow->atijput(0, i, 0.5);
        arrow->atijput(i, 0, 0.5);
    }
    arrow->atijput(0, 0, 4.0);
    auto b = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        (*b)[i] = std::sin(static_cast<double>(i));
    }
    auto bCopy = b->copy();
    auto solver = CREATE<MeasuredMarkoFast>::With();
    solver->fillReducingOrder = true;
    auto first = solver->solvewithsaveOriginal(arrow, b, false);
    EXPECT_GT(solver->orderedWork(), 0u);
    EXPECT_EQ(solver->naturalWork(), 0u);
    for (int k = 0; k < 2; k++) {
        auto x = solver->solvewithsaveOriginal(arrow, b, false);
        EXPECT_EQ(solver->naturalWork(), static_cast<size_t>(-1));
        for (size_t i = 0; i < n; i++) {
            EXPECT_NEAR((*x)[i], (*first)[i], 1e-15);
            EXPECT_EQ((*b)[i], (*bCopy)[i]);
        }
    }
    EXPECT_LT(relativeResidual(*arrow, *first, *b), 1e-15);
}
