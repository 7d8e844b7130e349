// Dense LDU decomposition, inversion and the dense Gauss elimination family.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/GEFullMat.h"
#include "solvers/MatrixLDU.h"

using namespace Qor;

namespace {

// Builds a new matrix on each call, each inner list being one row, so a solver that overwrites its
// argument cannot disturb another case.
std::shared_ptr<FullMatrix<double>> dense(ListListD rows) {
    return std::make_shared<FullMatrix<double>>(rows);
}

// Passes only when f throws a SimulationStoppingError with exactly this text; another exception
// type is not caught here. FAIL returns from this helper alone, so the calling test goes on to its
// next check.
void expectToBeImplemented(const std::function<void()>& f) {
    try {
        f();
        FAIL() << "expected SimulationStoppingError";
    } catch (const SimulationStoppingError& e) {
        EXPECT_EQ(std::string(e.what()), "To be implemented.");
    }
}

} // namespace

// One solver serves all three inversions, of sizes 2, 2 and 3, so nothing of an earlier
// decomposition may leak into the next.
TEST(LDUFullMat, InverseOfKnownMatrices) {
    auto solver = CREATE<LDUFullMatParPv>::With();
    // Row 1 has the larger scaled entry in column 0, so step 0 exchanges the rows.
    auto inverse = solver->inversesaveOriginal(dense({{0, 1}, {1, 0}}), true);
    // Entry k of rowOrder is the original index of the row now in place k: 1 here means that
    // original row 1 became the first pivot row.
    EXPECT_EQ((*solver->rowOrder)[0], 1u);
    EXPECT_EQ(inverse->rowAt(0)[0], 0.0);
    EXPECT_EQ(inverse->rowAt(0)[1], 1.0);
    EXPECT_EQ(inverse->rowAt(1)[0], 1.0);
    EXPECT_EQ(inverse->rowAt(1)[1], 0.0);

    inverse = solver->inversesaveOriginal(FullMatrix<double>::identitysptr(2), true);
    // The exchange made for the previous matrix must be gone: the order starts again from 0, 1.
    EXPECT_EQ((*solver->rowOrder)[0], 0u);
    EXPECT_EQ((*solver->rowOrder)[1], 1u);
    EXPECT_EQ(inverse->rowAt(0)[0], 1.0);
    EXPECT_EQ(inverse->rowAt(1)[1], 1.0);
    EXPECT_EQ(inverse->rowAt(0)[1], 0.0);

    // The 3x3 tridiagonal [[2,-1,0],[-1,2,-1],[0,-1,2]] has the inverse [[3,2,1],[2,4,2],[1,2,3]]/4.
    inverse = solver->inversesaveOriginal(dense({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}}), true);
    const double expected[3][3] = {{0.75, 0.5, 0.25}, {0.5, 1.0, 0.5}, {0.25, 0.5, 0.75}};
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(inverse->rowAt(i)[j], expected[i][j], 1e-15);
        }
    }
}

TEST(LDUFullMat, FactorsOverwriteTheCallersMatrixWhenNotSaved) {
    // [[4, 3], [6, 3]]: step 0 scaled magnitudes 4/4 = 1 and 6/6 = 1 tie, row 0 stays the pivot;
    // l = 6/4 = 1.5, and D·U = [[4, 3], [0, 3 - 1.5·3]].
    auto a = dense({{4, 3}, {6, 3}});
    auto solver = CREATE<LDUFullMatParPv>::With();
    solver->decomposesaveOriginal(a, false);
    // Compares the pointers: with saveOriginal false the solver works on the caller's own matrix,
    // so the factors checked below are read through a.
    EXPECT_EQ(solver->matrixA, a);
    EXPECT_EQ((*solver->rowOrder)[0], 0u);
    EXPECT_EQ(a->rowAt(0)[0], 4.0);
    EXPECT_EQ(a->rowAt(0)[1], 3.0);
    EXPECT_EQ(a->rowAt(1)[0], 1.5);
    EXPECT_EQ(a->rowAt(1)[1], -1.5);
    // One decomposition serves many right-hand sides; b is never changed.
    auto b = std::make_shared<FullColumn<double>>(ListD{7.0, 9.0});
    // Forward: 9 - 1.5·7 = -1.5. Back: x1 = -1.5 / -1.5 = 1, then x0 = (7 - 3·1) / 4 = 1. The
    // false flag still leaves b as it was.
    auto x = solver->forAndBackSubsaveOriginal(b, false);
    EXPECT_NEAR((*x)[0], 1.0, 1e-15);
    EXPECT_NEAR((*x)[1], 1.0, 1e-15);
    EXPECT_EQ((*b)[0], 7.0);
    // Uses the stored factors again without decomposing: 6 - 1.5·4 = 0 gives x1 = 0, and x0 = 4/4
    // = 1.
    x = solver->forAndBackSubsaveOriginal(std::make_shared<FullColumn<double>>(ListD{4.0, 6.0}), true);
    EXPECT_NEAR((*x)[0], 1.0, 1e-15);
    EXPECT_NEAR((*x)[1], 0.0, 1e-15);

    auto kept = dense({{4, 3}, {6, 3}});
    solver->decomposesaveOriginal(kept, true);
    // With saveOriginal true the caller keeps its 6 where the factors would have put the
    // multiplier 1.5.
    EXPECT_EQ(kept->rowAt(1)[0], 6.0);
}

TEST(LDUFullMat, RandomSystemsAgainstTheirKnownSolution) {
    // The fixed seed repeats the same system on every run with a given standard library, which the
    // tight tolerances below rely on.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const size_t n = 12;
    auto a = std::make_shared<FullMatrix<double>>(n, n);
    auto xTrue = std::make_shared<FullColumn<double>>(n);
    for (size_t i = 0; i < n; i++) {
        (*xTrue)[i] = unit(rng);
        for (size_t j = 0; j < n; j++) {
            // Diagonal entries lie around 4 and the others within 1 of zero, which favours a
            // well-conditioned matrix. It does not guarantee diagonal dominance, since eleven
            // other entries in a row can add up to more than 3.
            a->rowAt(i)[j] = unit(rng) + (i == j ? 4.0 : 0.0);
        }
    }
    auto b = a->timesFullColumn(xTrue);
    auto solver = CREATE<LDUFullMatParPv>::With();
    // The original must be saved: a is inverted and multiplied again below.
    auto x = solver->solvewithsaveOriginal(a, b, true);
    for (size_t i = 0; i < n; i++) {
        EXPECT_NEAR((*x)[i], (*xTrue)[i], 1e-14);
    }
    // A ·A⁻¹ = I.
    auto inverse = solver->inversesaveOriginal(a, true);
    auto product = a->timesFullMatrix(inverse);
    for (size_t i = 0; i < n; i++) {
        for (size_t j = 0; j < n; j++) {
            EXPECT_NEAR(product->rowAt(i)[j], i == j ? 1.0 : 0.0, 1e-14);
        }
    }
}

TEST(LDUFullMat, SingularMatricesRaise) {
    auto solver = CREATE<LDUFullMatParPv>::With();
    // In the first matrix the multiplier is 2 and 4 - 2·2 leaves a zero pivot at step 1; the
    // second has a row of zeros, which has no magnitude to scale by. The solver is used again
    // after the first throw.
    for (auto singular : {dense({{1, 2}, {2, 4}}), dense({{1, 2}, {0, 0}})}) {
        try {
            solver->inversesaveOriginal(singular, true);
            FAIL() << "expected SingularMatrixError";
        } catch (const SingularMatrixError& e) {
            EXPECT_EQ(std::string(e.what()), "");
        }
    }
}

TEST(LDUFullMat, ProvidedAndMissingOperations) {
    auto ldu = CREATE<LDUFullMatParPv>::With();
    auto a = dense({{2, 0}, {0, 4}});
    auto b = std::make_shared<FullColumn<double>>(ListD{2.0, 2.0});
    // A sparse matrix given to this dense solver's basic solve yields an empty result, while
    // decomposing one raises.
    EXPECT_FALSE(ldu->basicSolvewithsaveOriginal(std::make_shared<SparseMatrix<double>>(2, 2), b, true));
    expectToBeImplemented(
        [&] { ldu->decomposesaveOriginal(std::make_shared<SparseMatrix<double>>(2, 2), true); });
    expectToBeImplemented([&] { ldu->forwardSubstituteIntoLD(); });

    auto ge = CREATE<GEFullMatParPv>::With();
    expectToBeImplemented([&] { ge->basicSolvewithsaveOriginal(a, b, true); });
    EXPECT_FALSE(ge->basicSolvewithsaveOriginal(std::make_shared<SparseMatrix<double>>(2, 2), b, true));
    expectToBeImplemented([&] { CREATE<LDUSpMatParPvMarko>::With()->solvewithsaveOriginal(a, b, true); });
    expectToBeImplemented([&] {
        CREATE<LDUSpMatParPvPrecise>::With()->solvewithsaveOriginal(
            std::make_shared<SparseMatrix<double>>(2, 2), b, true);
    });
}

// The pivot choices of the dense elimination, driven step by step on a prepared working state.
TEST(GEFullMat, PivotChoicesExchangeRowsAndColumns) {
    auto partial = CREATE<GEFullMatParPv>::With();
    // doPivoting is called without the solve that would normally lead up to it, so sizes,
    // scalings, orders and right-hand side are filled in by hand first.
    partial->m = partial->n = 2;
    partial->matrixA = dense({{1, 1}, {3, 1}});
    // Each scaling is the reciprocal of the row's largest magnitude: 1/1 and 1/3.
    partial->rowScalings = std::make_shared<FullColumn<double>>(ListD{1.0, 1.0 / 3.0});
    partial->rowOrder = std::make_shared<FullColumn<size_t>>(std::vector<size_t>{0, 1});
    partial->pivotMagnitudes = std::make_shared<FullColumn<double>>(2);
    partial->rightHandSideB = std::make_shared<FullColumn<double>>(ListD{5.0, 6.0});
    partial->doPivoting(0);
    // Equal scaled magnitudes (1 and 3/3): the upper row stays.
    EXPECT_EQ((*partial->rowOrder)[0], 0u);
    // Halving the scaling of row 0 breaks the tie, 0.5·1 against 3/3 = 1, so row 1 is now chosen.
    // The right-hand side has to move with its row, hence the 6 in place 0.
    partial->rowScalings = std::make_shared<FullColumn<double>>(ListD{0.5, 1.0 / 3.0});
    partial->doPivoting(0);
    EXPECT_EQ((*partial->rowOrder)[0], 1u);
    EXPECT_EQ((*partial->rightHandSideB)[0], 6.0);

    auto full = CREATE<GEFullMatFullPv>::With();
    full->m = full->n = 2;
    // No row scalings are set here: the search compares plain magnitudes over rows and columns,
    // and 5 beats 1 and 2.
    full->matrixA = dense({{1, 2}, {5, 5}});
    full->rowOrder = std::make_shared<FullColumn<size_t>>(std::vector<size_t>{0, 1});
    full->colOrder = std::make_shared<FullRow<size_t>>(std::vector<size_t>{0, 1});
    full->pivotMagnitudes = std::make_shared<FullColumn<double>>(2);
    full->rightHandSideB = std::make_shared<FullColumn<double>>(ListD{5.0, 6.0});
    full->doPivoting(0);
    EXPECT_EQ((*full->rowOrder)[0], 1u);
    EXPECT_EQ((*full->colOrder)[0], 0u); // 5 at (1, 0) met before 5 at (1, 1)
    full->matrixA = dense({{1, 2}, {0, 0}});
    // Step 1 searches only the part from row 1 and column 1 on, here the single 0; the nonzero
    // entries of row 0 do not help.
    EXPECT_THROW(full->doPivoting(1), SingularMatrixError);
}
