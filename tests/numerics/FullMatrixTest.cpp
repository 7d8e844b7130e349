/*
 * Checks FullMatrix and DiagonalMatrix against small matrices whose results can be worked out by
 * hand. Much of it concerns ownership, because a matrix holds handles to its rows: copying the
 * matrix shares them, while copy() and the arithmetic methods make rows of their own. It also pins
 * down what happens on a bad index, an unset row or an empty matrix, including which elements were
 * already written when the exception came. A tolerance of 0.0 is used where the arithmetic is
 * exact.
 */
#include "numerics/FullMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "numerics/DiagonalMatrix.h"
#include "numerics/MatrixExpect.h"

namespace Qor {
namespace {

using namespace testing_support;

// Collects the output of printOn in a string, so that line ends and brackets can be compared
// exactly.
template <typename M> std::string printed(const M& m) {
    std::ostringstream s;
    m.printOn(s);
    return s.str();
}

TEST(FullMatrix, ConstructorsAndShape) {
    FullMatrix<double> zeros(2, 3);
    EXPECT_EQ(zeros.nrow(), 2u);
    EXPECT_EQ(zeros.ncol(), 3u);
    EXPECT_EQ(zeros.numberOfElements(), 6u);
    EXPECT_EQ(zeros.sumOfSquares(), 0.0);

    auto r0 = row({1.0, 2.0});
    FullMatrix<double> fromRows{r0, row({3.0, 4.0})};
    EXPECT_EQ(fromRows[0], r0); // the given rows, shared

    FullMatrix<double> noRows;
    EXPECT_TRUE(raisesSubscript([&] { noRows.ncol(); }));
    EXPECT_TRUE(raisesSubscript([&] { noRows.numberOfElements(); }));
    EXPECT_TRUE(raisesSubscript([&] { noRows.transpose(); }));
    EXPECT_TRUE(raisesSubscript([&] { noRows.isDiagonal(); }));
    EXPECT_TRUE(raisesSubscript([&] { noRows.transposeTimesFullColumn(col({1.0})); }));
    EXPECT_TRUE(raisesSubscript([&] { zeros.atijput(0, 3, 1.0); }));
    EXPECT_TRUE(raisesSubscript([&] { zeros.atijput(2, 0, 1.0); }));

    // A slot made by the row count alone is never dereferenced: the failure names the row.
    FullMatrix<double> unfilled(2);
    // Row 0 is filled so that row 1 is the first empty slot, which is the number the messages must
    // give.
    unfilled.atiput(0, row({1.0, 2.0}));
    EXPECT_TRUE(raises<std::runtime_error>([&] { unfilled.times(2.0); }, "Matrix row 1 is not set."));
    EXPECT_TRUE(raises<std::runtime_error>([&] { unfilled.sumOfSquares(); }, "Matrix row 1 is not set."));
    EXPECT_TRUE(raises<std::runtime_error>(
        [&] {
            // Here the unset row is in the operand and not in the receiver. Copying the matrix
            // carries its empty slot along, so the same message is expected.
            mat({{1, 2}, {3, 4}})->plusFullMatrix(std::make_shared<FullMatrix<double>>(unfilled));
        },
        "Matrix row 1 is not set."));
}

TEST(FullMatrix, CopiesShareRowsAndCopyDoesNot) {
    auto source = mat({{1, 2}, {3, 4}});
    FullMatrix<double> shared(*source);
    shared.atijput(0, 1, 9.0);
    EXPECT_EQ(source->at(0)->at(1), 9.0);
    // Moving hands over the same row handles, so the subtraction below still reaches source: 3 - 1
    // = 2.
    FullMatrix<double> moved(std::move(shared));
    moved.atijminusNumber(1, 0, 1.0);
    EXPECT_EQ(source->at(1)->at(0), 2.0);

    auto fresh = source->copy();
    fresh->atijput(0, 0, -5.0);
    EXPECT_EQ(source->at(0)->at(0), 1.0);
    // By now source is {{1, 9}, {2, 4}} from the two shared writes, and fresh differs from it in
    // the element set to -5 alone.
    EXPECT_TRUE(matrixNear(*fresh, *mat({{-5, 9}, {2, 4}}), 0.0));

    FullMatrix<double> target(2, 2);
    target.copyFrom(source);
    source->atijput(0, 0, 100.0);
    EXPECT_EQ(target.at(0)->at(0), 1.0); // element copy, not row sharing
}

TEST(FullMatrix, IdentityAndTraceStopAtTheFirstMissingElement) {
    // With three rows and two columns, the diagonal leaves the matrix at (2, 2). The 7 at (2, 1)
    // shows that clearing happens before the ones are written: it is gone although identity()
    // raises. The ones at (0, 0) and (1, 1) stay in place.
    FullMatrix<double> tall(3, 2);
    tall.atijput(2, 1, 7.0);
    EXPECT_TRUE(raisesSubscript([&] { tall.identity(); }));
    EXPECT_TRUE(matrixNear(tall, *mat({{1, 0}, {0, 1}, {0, 0}}), 0.0));
    EXPECT_TRUE(raisesSubscript([&] { tall.trace(); }));
    EXPECT_EQ(FullMatrix<double>::identitysptr(4)->trace(), 4.0);
    EXPECT_TRUE(matrixNear(*FullMatrix<double>::identitysptr(2), *mat({{1, 0}, {0, 1}}), 0.0));
}

TEST(FullMatrix, IsDiagonal) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Mat m;
        bool diagonal;
    };
    // The cases fix the comparison as exact and limited to elements off the diagonal. A NaN there
    // is not equal to zero and so fails, -0.0 compares equal to zero and passes, and 1e-300 fails
    // because no tolerance is applied. A matrix that is not square gives false and does not raise.
    const Case cases[] = {
        {"identity", mat({{1, 0}, {0, 1}}), true},
        {"not square", mat({{1, 0, 0}, {0, 1, 0}}), false},
        {"NaN on the diagonal", mat({{1, 0}, {0, nan}}), true},
        {"NaN off the diagonal", mat({{1, nan}, {0, 1}}), false},
        {"negative zero", mat({{2, -0.0}, {0, 3}}), true},
        {"lower element", mat({{2, 0}, {1e-300, 3}}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m->isDiagonal(), c.diagonal) << c.name;
    }
}

TEST(FullMatrix, ElementwiseOperations) {
    auto a = mat({{1, 2}, {3, 4}});
    auto b = mat({{0.5, -1}, {2, 0}});
    EXPECT_TRUE(matrixNear(*a->plusFullMatrix(b), *mat({{1.5, 1}, {5, 4}}), 0.0));
    EXPECT_TRUE(matrixNear(*a->minusFullMatrix(b), *mat({{0.5, 3}, {1, 4}}), 0.0));
    EXPECT_TRUE(matrixNear(*a + *b, *mat({{1.5, 1}, {5, 4}}), 0.0));
    EXPECT_TRUE(matrixNear(*a->times(2.0), *mat({{2, 4}, {6, 8}}), 0.0));
    EXPECT_TRUE(matrixNear(*a->negated(), *mat({{-1, -2}, {-3, -4}}), 0.0));
    EXPECT_TRUE(vectorNear(*a->column(1), {2.0, 4.0}, 0.0));
    auto sum = a->plusFullMatrix(b);
    // Handles are compared here, so this would fail if the sum wrote into the rows of a.
    EXPECT_NE(sum->at(0), a->at(0)); // results have rows of their own

    a->magnifySelf(-1.0);
    EXPECT_TRUE(matrixNear(*a, *mat({{-1, -2}, {-3, -4}}), 0.0));
    // All elements are negative at this point, so 4 is the magnitude of -4 and not the largest
    // signed value.
    EXPECT_EQ(a->maxMagnitude(), 4.0);
    EXPECT_EQ(a->sumOfSquares(), 30.0);

    auto m = mat({{1, 2}, {3, 4}});
    // The upper element is copied over the lower one: the 2 at (0, 1) replaces the 3 at (1, 0).
    m->symLowerWithUpper();
    EXPECT_TRUE(matrixNear(*m, *mat({{1, 2}, {2, 4}}), 0.0));
    auto small = mat({{1, 1e-20}, {-1e-18, 2}});
    // The test is on magnitude, so -1e-18 is cleared just as 1e-20 is.
    small->conditionSelfWithTol(1e-17);
    EXPECT_TRUE(matrixNear(*small, *mat({{1, 0}, {0, 2}}), 0.0));

    auto z = FullMatrix<double>(3, 3);
    // The arguments give the row and column of the first element, and the rest go downwards: 5 to
    // (1, 2) and 6 to (2, 2).
    z.atijputFullColumn(1, 2, col({5.0, 6.0}));
    EXPECT_TRUE(matrixNear(z, *mat({{0, 0, 0}, {0, 0, 5}, {0, 0, 6}}), 0.0));
    EXPECT_TRUE(raisesSubscript([&] { z.atijputFullColumn(2, 0, col({1.0, 2.0})); }));
    // The column started in the last row, so its first element was stored before the second one
    // asked for row 3 and raised. The write is not undone.
    EXPECT_EQ(z.at(2)->at(0), 1.0);
}

TEST(FullMatrix, ProductsAgreeWithTheirDefinitions) {
    auto a = mat({{1, 2, 3}, {4, 5, 6}});      // 2x3
    auto b = mat({{1, 0}, {-1, 2}, {0.5, 1}}); // 3x2
    auto ab = a->timesFullMatrix(b);
    // Row 0 is 1*1 + 2*(-1) + 3*0.5 = 0.5 and 1*0 + 2*2 + 3*1 = 7.
    EXPECT_TRUE(matrixNear(*ab, *mat({{0.5, 7}, {2, 16}}), 0.0));
    EXPECT_TRUE(matrixNear(*a->transpose(), *mat({{1, 4}, {2, 5}, {3, 6}}), 0.0));
    // (AB)ᵀ = BᵀAᵀ, A·Bᵀᵀ = A·B, Aᵀ·A is symmetric.
    EXPECT_TRUE(matrixNear(*ab->transpose(), *b->transposeTimesFullMatrix(a->transpose()), 1e-15));
    EXPECT_TRUE(matrixNear(*a->timesTransposeFullMatrix(b->transpose()), *ab, 1e-15));
    auto ata = a->transposeTimesFullMatrix(a);
    EXPECT_TRUE(matrixNear(*ata, *ata->transpose(), 0.0));
    EXPECT_TRUE(matrixNear(*ata, *mat({{17, 22, 27}, {22, 29, 36}, {27, 36, 45}}), 0.0));

    auto c = col({1.0, -1.0, 2.0});
    EXPECT_TRUE(vectorNear(*a->timesFullColumn(c), {5.0, 11.0}, 0.0));
    // The overload taking a raw pointer must agree with the one taking a handle.
    EXPECT_TRUE(vectorNear(*a->timesFullColumn(c.get()), {5.0, 11.0}, 0.0));
    EXPECT_TRUE(vectorNear(*a->transposeTimesFullColumn(col({1.0, 1.0})), {5.0, 7.0, 9.0}, 0.0));
    // A shorter column uses only the first rows; an empty one raises.
    EXPECT_TRUE(vectorNear(*a->transposeTimesFullColumn(col({2.0})), {2.0, 4.0, 6.0}, 0.0));
    EXPECT_TRUE(
        raisesSubscript([&] { a->transposeTimesFullColumn(std::make_shared<FullColumn<double>>()); }));
    // Each row of the left matrix has three elements, but the right matrix has two rows, so the
    // third element finds no partner.
    EXPECT_TRUE(raisesSubscript([&] { a->timesFullMatrix(a); })); // 2x3 times 2x3
}

TEST(FullMatrix, PrintsRowsBetweenBrackets) {
    EXPECT_EQ(printed(*FullMatrix<double>::identitysptr(2)), "FullMat[\nFullRow{1, 0}\nFullRow{0, 1}\n]");
    EXPECT_EQ(printed(FullMatrix<double>()), "FullMat[\n]");
}

TEST(FullMatrix, MatricesOfHandles) {
    // For elements that are handles, giving both counts still creates the rows, and each element
    // starts out null.
    FullMatrix<std::shared_ptr<FullColumn<double>>> blocks(2, 2);
    EXPECT_EQ(blocks.at(1)->at(1), nullptr);
    auto upper = col({1.0, 2.0, 3.0});
    blocks.atijput(0, 1, upper);
    blocks.symLowerWithUpper();
    EXPECT_EQ(blocks.at(1)->at(0), upper); // the same column object

    const std::string tbi = "To be implemented.";
    // These operations are defined for numbers. With handles as elements they raise instead of
    // following the pointers.
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { blocks.zeroSelf(); }, tbi));
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { blocks.sumOfSquares(); }, tbi));
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { blocks.maxMagnitude(); }, tbi));
    FullMatrix<std::shared_ptr<FullMatrix<double>>> nested(1, 1);
    std::ostringstream expected;
    // The text a stream prints for a null pointer depends on the standard library, so the expected
    // string is made by the same kind of stream and not written out.
    expected << "FullMat[\nFullRow{" << static_cast<const void*>(nullptr) << "}\n]";
    EXPECT_EQ(printed(nested), expected.str());
}

TEST(DiagonalMatrix, HoldsOnlyItsDiagonal) {
    DiagonalMatrix<double> d{2.0, 3.0};
    EXPECT_EQ(printed(d), "DiagMat[2, 3]");
    EXPECT_EQ(d.nrow(), 2u);
    // The count is that of the full 2x2 shape, zeros included, although two values are stored.
    EXPECT_EQ(d.numberOfElements(), 4u);
    EXPECT_EQ(d.sumOfSquares(), 13.0);
    EXPECT_EQ(d.maxMagnitude(), 3.0);
    EXPECT_TRUE(vectorNear(*d.times(-1.0), {-2.0, -3.0}, 0.0));
    EXPECT_TRUE(vectorNear(*d.timesFullColumn(col({5.0, 7.0})), {10.0, 21.0}, 0.0));
    // Row i of M scaled by di; rows keep their own lengths.
    EXPECT_TRUE(
        matrixNear(*d.timesFullMatrix(mat({{1, 2, 3}, {4, 5, 6}})), *mat({{2, 4, 6}, {12, 15, 18}}), 0.0));

    DiagonalMatrix<double> big(4, 1.0);
    // The smaller diagonal is laid over big from index 1, replacing elements 1 and 2. Starting at
    // 3, its second value would need index 4 of a diagonal of length 4, so that call raises.
    big.atiputDiagonalMatrix(1, std::make_shared<DiagonalMatrix<double>>(d));
    EXPECT_TRUE(vectorNear(big, {1.0, 2.0, 3.0, 1.0}, 0.0));
    EXPECT_TRUE(
        raisesSubscript([&] { big.atiputDiagonalMatrix(3, std::make_shared<DiagonalMatrix<double>>(d)); }));
    big.zeroSelf();
    EXPECT_EQ(big.maxMagnitude(), 0.0);
    // An empty diagonal raises when printed, unlike an empty FullMatrix, which prints its
    // brackets.
    EXPECT_TRUE(raisesSubscript([] { printed(DiagonalMatrix<double>()); }));
}

} // namespace
} // namespace Qor
