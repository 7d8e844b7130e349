// Sparse elimination with full pivoting and the block-wise redundancy search.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../bench/MultibodyJacobian.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/PosNewtonRaphson.h"

using namespace Qor;

namespace {

using Dense = std::vector<std::vector<double>>;

std::shared_ptr<SparseMatrix<double>> sparse(const Dense& rows) {
    auto a = std::make_shared<SparseMatrix<double>>(rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        for (size_t j = 0; j < rows[i].size(); j++) {
            if (rows[i][j] != 0.0) {
                a->atijput(i, j, rows[i][j]);
            }
        }
    }
    return a;
}

std::shared_ptr<FullColumn<double>> column(std::vector<double> values) {
    return std::make_shared<FullColumn<double>>(values);
}

std::shared_ptr<GESpMatFullPvPosIC> posIC(std::vector<size_t> limits) {
    auto solver = CREATE<GESpMatFullPvPosIC>::With();
    solver->blockLimits = std::make_shared<std::vector<size_t>>(limits);
    return solver;
}

std::vector<size_t> redundantOf(const std::function<void()>& solve) {
    try {
        solve();
    } catch (const SingularMatrixError& e) {
        EXPECT_EQ(std::string(e.what()), "");
        auto eqnNos = e.getRedundantEqnNos();
        return eqnNos ? *eqnNos : std::vector<size_t>{};
    }
    ADD_FAILURE() << "expected SingularMatrixError";
    return {};
}

double maxResidual(const SparseMatrix<double>& a, const FullColumn<double>& x, const FullColumn<double>& b) {
    double residual = 0.0;
    for (size_t i = 0; i < a.size(); i++) {
        double sum = 0.0;
        for (const auto& [j, v] : *a[i]) {
            sum += v * x[j];
        }
        residual = std::max(residual, std::abs(sum - b[i]));
    }
    return residual;
}

} // namespace

TEST(GESpMatFullPv, CompletedSolveReturnsItsAnswer) {
    // [[1, 2, 0], [0, 1, 4], [3, 0, 1]]·(1, -1, 2) = (-1, 7, 5)
    auto a = sparse({{1, 2, 0}, {0, 1, 4}, {3, 0, 1}});
    for (const auto& solver :
         std::vector<std::shared_ptr<GESpMatFullPv>>{CREATE<GESpMatFullPv>::With(), posIC({3})}) {
        auto x = solver->solvewithsaveOriginal(a, column({-1.0, 7.0, 5.0}), true);
        ASSERT_EQ(x->size(), 3u);
        EXPECT_NEAR((*x)[0], 1.0, 1e-15);
        EXPECT_NEAR((*x)[1], -1.0, 1e-15);
        EXPECT_NEAR((*x)[2], 2.0, 1e-15);
        // On the caller's own column the same answer: the search, which first runs without keeping
        // its pivot rows, runs again from the column's values as given.
        auto own = column({-1.0, 7.0, 5.0});
        auto again = solver->solvewithsaveOriginal(a, own, false);
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ((*again)[i], (*x)[i]) << i;
        }
        // Step 0 took the largest entry, 4 at (1, 2).
        EXPECT_EQ((*solver->rowOrder)[0], 1u);
        EXPECT_EQ((*solver->colOrder)[0], 2u);
        EXPECT_EQ((*solver->pivotMagnitudes)[0], 4.0);
        for (size_t j = 0; j < 3; j++) {
            EXPECT_EQ((*solver->columnPosition)[(*solver->colOrder)[j]], j);
        }
    }
}

TEST(GESpMatFullPv, TiesGoToTheUpperRowThenTheSmallerColumn) {
    auto solver = CREATE<GESpMatFullPv>::With();
    solver->solvewithsaveOriginal(sparse({{1, 0, 2}, {2, 0, 1}, {0, 2, 1}}), column({1, 2, 3}), true);
    EXPECT_EQ((*solver->rowOrder)[0], 0u);
    EXPECT_EQ((*solver->colOrder)[0], 2u);
    solver->solvewithsaveOriginal(sparse({{1, 1, 0}, {2, 0, 2}, {0, 1, 1}}), column({1, 2, 3}), true);
    EXPECT_EQ((*solver->rowOrder)[0], 1u);
    EXPECT_EQ((*solver->colOrder)[0], 0u);
}

TEST(GESpMatFullPv, SingularSystemsRaiseWithoutOrWithTheirRedundantEquations) {
    auto plain = CREATE<GESpMatFullPv>::With();
    auto singular = sparse({{1, 2}, {2, 4}});
    EXPECT_TRUE(redundantOf([&] { plain->solvewithsaveOriginal(singular, column({1, 2}), true); }).empty());
    EXPECT_TRUE(redundantOf([&] {
                    plain->solvewithsaveOriginal(sparse({{1, 0}, {0, 0}}), column({1, 2}), true);
                }).empty());

    // Rows 3 and 4 repeat rows 0 and 1: steps 0 to 2 pivot in the first block, step 3 widens the
    // block to 4 and then to 5, and the two repeats are reported.
    auto a = sparse({{2, 1, 0, 0, 1}, {0, 3, 1, 1, 0}, {1, 0, 4, 0, 2}, {2, 1, 0, 0, 1}, {0, 3, 1, 1, 0}});
    auto solver = posIC({3, 4, 5});
    EXPECT_EQ(redundantOf([&] {
                  solver->solvewithsaveOriginal(a, column({1, 2, 3, 4, 5}), true);
              }),
              (std::vector<size_t>{3, 4}));
    EXPECT_EQ(solver->blockLimit, 5u);
    EXPECT_EQ(solver->completionPasses, 0u);

    // With one block the search meets the dependence earlier: the repeats may be pivoted on, but
    // exactly two equations are left.
    auto whole = posIC({5});
    EXPECT_EQ(redundantOf([&] {
                  whole->solvewithsaveOriginal(a, column({1, 2, 3, 4, 5}), true);
              }).size(),
              2u);
}

TEST(GESpMatFullPv, TheRepeatOfAnEarlierEquationIsReported) {
    // Equations 1 and 3 are the same constraint; with one block or three, equation 3 is left.
    auto a = sparse({{1, 0, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}});
    for (const auto& limits : {std::vector<size_t>{2, 3, 4}, std::vector<size_t>{4}}) {
        EXPECT_EQ(redundantOf([&] {
                      posIC(limits)->solvewithsaveOriginal(a, column({1, 2, 3, 2}), true);
                  }),
                  (std::vector<size_t>{3}));
    }
}

TEST(GESpMatFullPv, ZeroRowAndBaseErrors) {
    auto solver = posIC({2});
    EXPECT_TRUE(redundantOf([&] {
                    solver->solvewithsaveOriginal(sparse({{1, 0}, {0, 0}}), column({1, 2}), true);
                }).empty());
}

TEST(GESpMatFullPv, MultibodyJacobianSolvesAccuratelyByBlocks) {
    auto jacobian = bench::multibodyJacobian(15);
    const size_t n = jacobian.matrix->size();
    auto b = std::make_shared<FullColumn<double>>(n);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (size_t i = 0; i < n; i++) {
        (*b)[i] = unit(rng);
    }
    auto solver = CREATE<GESpMatFullPvPosIC>::With();
    solver->blockLimits = jacobian.blockLimits;
    auto x = solver->solvewithsaveOriginal(jacobian.matrix, b, true);
    EXPECT_LT(maxResidual(*jacobian.matrix, *x, *b), 1e-12);
    auto plain = CREATE<GESpMatFullPv>::With();
    x = plain->solvewithsaveOriginal(jacobian.matrix, b, true);
    EXPECT_LT(maxResidual(*jacobian.matrix, *x, *b), 1e-12);
}

TEST(GESpMatFullPv, BlockLimitsComeFromTheOwningAssemblySolver) {
    auto owner = std::make_shared<PosICNewtonRaphson>();
    owner->blockRowLimits = std::make_shared<std::vector<size_t>>(std::vector<size_t>{2, 3, 4});
    auto solver = CREATE<GESpMatFullPvPosIC>::With();
    solver->ownerSolver = owner.get();
    auto a = sparse({{1, 0, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}});
    EXPECT_EQ(redundantOf([&] {
                  solver->solvewithsaveOriginal(a, column({1, 2, 3, 2}), false);
              }),
              (std::vector<size_t>{3}));
    EXPECT_EQ(solver->blockLimits, owner->blockRowLimits);
}

// After a completed solve matrixA holds the reduced rows in position order: row i stores nothing
// in the columns pivoted before it, and its pivot. A singular system leaves it readable and empty.
TEST(GESpMatFullPv, ReducedRowsAreReadableAfterEverySolve) {
    auto solver = CREATE<GESpMatFullPv>::With();
    auto a = sparse({{1, 2, 0, 1}, {0, 1, 4, 0}, {3, 0, 1, 2}, {1, 1, 1, 5}});
    solver->solvewithsaveOriginal(a, column({1.0, 2.0, 3.0, 4.0}), true);
    const auto& order = *solver->colOrder;
    for (size_t i = 0; i < 4; i++) {
        const auto& row = *solver->matrixA->at(i);
        EXPECT_EQ(row.count(order[i]), 1u) << "pivot of row " << i;
        for (size_t k = 0; k < i; k++) {
            EXPECT_EQ(row.count(order[k]), 0u) << "row " << i << ", column " << order[k];
        }
    }
    EXPECT_THROW(
        solver->solvewithsaveOriginal(sparse({{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
                                      column({1.0, 2.0, 3.0, 4.0}), true),
        SingularMatrixError);
    for (size_t i = 0; i < 4; i++) {
        ASSERT_NE(solver->matrixA->at(i), nullptr);
        EXPECT_TRUE(solver->matrixA->at(i)->empty());
    }
}

// Row 1 of the first block is row 0 times 0.2255…, rounded: on these unscaled rows the remainder
// of its elimination is round-off above 2^-50, so the search takes it as a pivot, while the
// fast Markowitz elimination (on scaled rows) finds the matrix singular. The completion pass reports row 1. The
// second block is regular but ill-conditioned (pivots 1 and 1e-9 at scale 1) and stays.
TEST(GESpMatFullPv, DependenceHiddenByRoundOffIsCompletedButIllConditioningIsNot) {
    const Dense dependent = {{80.728396178588596, 76.079188582807504, 0, 0},
                             {18.209416624054118, 17.160722953787086, 0, 0},
                             {0, 0, 1, 1},
                             {0, 0, 1, 1 - 1e-9}};
    auto b = column({1, 2, 3, 4});
    for (const auto& limits : {std::vector<size_t>{4}, std::vector<size_t>{2, 4}}) {
        auto solver = posIC(limits);
        EXPECT_EQ(redundantOf([&] { solver->solvewithsaveOriginal(sparse(dependent), b, true); }),
                  (std::vector<size_t>{1}));
        EXPECT_EQ(solver->completionPasses, 1u);
    }
    // The ill-conditioned block alone is solved: 1e-9·x1 = 2 - 1, so x = (2 - 1e9, 1e9).
    auto ill = sparse({{1, 1}, {1, 1 - 1e-9}});
    auto solver = posIC({2});
    auto x = solver->solvewithsaveOriginal(ill, column({2, 1}), true);
    EXPECT_EQ(solver->completionPasses, 0u);
    EXPECT_NEAR((*x)[1], 1e9, 1e2);
    EXPECT_NEAR((*x)[0] + (*x)[1], 2.0, 1e-6);
}

namespace {

// The assembly's system for c coordinates of weight w and the constraint rows C (over the
// coordinates): [[-w·I, Cᵀ], [C, 0]].
std::shared_ptr<SparseMatrix<double>> assemblySystem(double w, const Dense& constraintRows, size_t c) {
    const size_t m = c + constraintRows.size();
    auto a = std::make_shared<SparseMatrix<double>>(m, m);
    for (size_t i = 0; i < c; i++) {
        a->atijput(i, i, -w);
    }
    for (size_t k = 0; k < constraintRows.size(); k++) {
        for (size_t j = 0; j < c; j++) {
            if (constraintRows[k][j] != 0.0) {
                a->atijput(c + k, j, constraintRows[k][j]);
                a->atijput(j, c + k, constraintRows[k][j]);
            }
        }
    }
    return a;
}

} // namespace

// The search's set checked on the constraint rows. Weights of 10^6 against entries near 1 make
// the search on the whole system, unscaled, take a constraint of entries 10^-12 for dependent (its
// remainder there is 10^-24/10^6); on the constraint rows, scaled, it takes a pivot of 1 and goes
// back. Where the search is right its set stands. The same verdicts with every constraint row
// multiplied by 1000 or by 0.001, and on either side of the zero test by 10× at least. (A
// dependence that round-off hides from the search is found on the ladder of LadderKrdlTest.)
TEST(GESpMatFullPv, TheSearchsSetIsVerifiedOnTheConstraintRows) {
    struct Case {
        const char* name;
        double weight;
        Dense constraintRows; // over 3 coordinates
        std::vector<size_t> redundant;
        bool changed;
    };
    const std::vector<double> a = {80.728396178588596, 76.079188582807504, 0};
    const std::vector<double> roundedMultiple = {18.209416624054118, 17.160722953787086, 0};
    const Case cases[] = {
        {"an independent row of small entries goes back", 1e6, {{1, 1, 0}, {2, 2, 0}, {0, 0, 1e-12}}, {3}, true},
        {"a rounded multiple found by the search stands", 1.0, {a, roundedMultiple, {0, 0, 1}, {0, 0, 1}}, {4, 6},
         false},
        {"a right set stands", 1e6, {{1, 1, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 1}}, {4}, false},
    };
    for (const Case& c : cases) {
        for (double scale : {1.0, 1e3, 1e-3}) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            Dense rows = c.constraintRows;
            for (auto& row : rows) {
                for (double& v : row) {
                    v *= scale;
                }
            }
            const auto system = assemblySystem(c.weight, rows, 3);
            const size_t m = system->size();
            auto solver = posIC({m});
            solver->coordinateCount = 3;
            std::vector<size_t> found = redundantOf([&] {
                solver->solvewithsaveOriginal(system, std::make_shared<FullColumn<double>>(m), true);
            });
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, c.redundant);
            EXPECT_TRUE(solver->verified);
            EXPECT_EQ(solver->completionPasses, c.changed ? 1u : 0u);
            EXPECT_GE(solver->completionMargins.smallestPivot, 10.0);
            EXPECT_LE(solver->completionMargins.largestRemainder, 0.1);
        }
    }
}

namespace {

// What a solve leaves behind: its answer or its error, and the elimination's orders, pivots and
// reduced rows (nonzero entries), all compared bit for bit.
struct SolveRecord {
    bool singular = false;
    std::vector<size_t> redundant;
    std::vector<uint64_t> x, pivots, reduced;
    std::vector<size_t> rowOrder, colOrder;
    bool dense = false;
};

uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

SolveRecord record(GESpMatFullPv& solver, const std::shared_ptr<SparseMatrix<double>>& a,
                   const std::vector<double>& b) {
    SolveRecord r;
    try {
        auto x = solver.solvewithsaveOriginal(a, column(b), true);
        for (double v : *x) {
            r.x.push_back(bits(v));
        }
    } catch (const SingularMatrixError& e) {
        r.singular = true;
        if (auto eqnNos = e.getRedundantEqnNos()) {
            r.redundant = *eqnNos;
        }
    }
    for (double v : *solver.pivotMagnitudes) {
        r.pivots.push_back(bits(v));
    }
    r.rowOrder.assign(solver.rowOrder->begin(), solver.rowOrder->end());
    r.colOrder.assign(solver.colOrder->begin(), solver.colOrder->end());
    for (const auto& row : *solver.matrixA) {
        for (const auto& [j, v] : *row) {
            if (v != 0.0) {
                r.reduced.push_back(j);
                r.reduced.push_back(bits(v));
            }
        }
        r.reduced.push_back(static_cast<uint64_t>(-1));
    }
    r.dense = solver.finishedDensely;
    return r;
}

struct DenseCase {
    std::string name;
    Dense rows;
    std::vector<size_t> limits; // empty: the plain full-pivot solver
};

// Random rows over a few values (so that magnitudes tie and rows cancel exactly) or over reals,
// some rows repeated as combinations of others.
Dense randomRows(size_t n, double density, bool integral, size_t dependent, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> small(-3, 3);
    std::bernoulli_distribution present(density);
    Dense rows(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; i++) {
        rows[i][i] = integral ? 4.0 : 2.0 + unit(rng);
        for (size_t j = 0; j < n; j++) {
            if (j != i && present(rng)) {
                rows[i][j] = integral ? small(rng) : unit(rng);
            }
        }
    }
    for (size_t k = 0; k < dependent; k++) {
        const size_t target = n - 1 - 2 * k, a = k, b = k + 1;
        const double ca = integral ? 1.0 : unit(rng), cb = integral ? -2.0 : unit(rng);
        for (size_t j = 0; j < n; j++) {
            rows[target][j] = ca * rows[a][j] + cb * rows[b][j];
        }
    }
    return rows;
}

std::vector<DenseCase> denseCases() {
    std::vector<DenseCase> cases = {
        {"exact ties", {{1, 1, 0, 1}, {1, 1, 1, 0}, {0, 1, 1, 1}, {1, 0, 1, 1}}, {}},
        // Row 1 minus half of row 0 leaves an exact zero in column 1, pivoted later.
        {"exact zero in the pivot column", {{4, 2, 1, 0}, {2, 1, 3, 0}, {0, 1, 0, 1}, {1, 0, 0, 2}}, {}},
        {"blocks that widen",
         {{2, 1, 0, 0, 1}, {0, 3, 1, 1, 0}, {1, 0, 4, 0, 2}, {2, 1, 0, 0, 1}, {0, 3, 1, 1, 0}},
         {3, 4, 5}},
        {"singular", {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}}, {}},
    };
    for (unsigned seed = 1; seed <= 6; seed++) {
        const size_t n = 8 + 5 * seed;
        cases.push_back({"random reals " + std::to_string(seed), randomRows(n, 0.15, false, 0, seed), {}});
        cases.push_back({"random integers " + std::to_string(seed), randomRows(n, 0.2, true, 0, seed), {}});
        cases.push_back({"rank-deficient integers " + std::to_string(seed), randomRows(n, 0.2, true, 2, seed),
                         {n / 3, 2 * n / 3, n}});
        cases.push_back({"rank-deficient reals " + std::to_string(seed), randomRows(n, 0.1, false, 3, seed),
                         {n / 2, n}});
    }
    return cases;
}

} // namespace

// The dense finish from the first step, from part-way through (once a quarter of the remaining
// array is stored), and the sparse form throughout give the same outcome, orders, pivots and
// reduced rows bit for bit.
TEST(GESpMatFullPv, DenseFinishMatchesTheSparseEliminationBitForBit) {
    size_t denseRuns = 0, singularRuns = 0;
    for (const auto& c : denseCases()) {
        SCOPED_TRACE(c.name);
        const auto a = sparse(c.rows);
        std::vector<double> b(c.rows.size());
        for (size_t i = 0; i < b.size(); i++) {
            b[i] = 1.0 + 0.25 * static_cast<double>(i);
        }
        auto make = [&](double share) -> std::shared_ptr<GESpMatFullPv> {
            std::shared_ptr<GESpMatFullPv> solver;
            if (c.limits.empty()) {
                solver = CREATE<GESpMatFullPv>::With();
            } else {
                solver = posIC(c.limits);
            }
            solver->denseFinishShare = share;
            return solver;
        };
        const SolveRecord sparseForm = record(*make(2.0), a, b);
        EXPECT_FALSE(sparseForm.dense);
        singularRuns += sparseForm.singular;
        for (double share : {0.0, 0.25}) {
            SCOPED_TRACE(share);
            const SolveRecord denseForm = record(*make(share), a, b);
            denseRuns += denseForm.dense;
            EXPECT_EQ(denseForm.singular, sparseForm.singular);
            EXPECT_EQ(denseForm.redundant, sparseForm.redundant);
            EXPECT_EQ(denseForm.x, sparseForm.x);
            EXPECT_EQ(denseForm.pivots, sparseForm.pivots);
            EXPECT_EQ(denseForm.rowOrder, sparseForm.rowOrder);
            EXPECT_EQ(denseForm.colOrder, sparseForm.colOrder);
            EXPECT_EQ(denseForm.reduced, sparseForm.reduced);
        }
    }
    // Both paths were taken, on regular and on singular systems.
    EXPECT_GT(denseRuns, 40u);
    EXPECT_GT(singularRuns, 10u);
}
