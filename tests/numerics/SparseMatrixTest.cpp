// Sparse vectors, rows and matrices: entry creation, block fills, conditioning and printing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/SparseMatrix.h"

using namespace Qor;

namespace {

template <typename T> std::string printed(const T& object) {
    std::ostringstream s;
    s << object;
    return s.str();
}

// FAIL returns from this helper only, so the calling test goes on after a failure.
template <typename F> void expectOutOfRange(F&& f) {
    try {
        f();
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "invalid vector subscript");
    }
}

} // namespace

TEST(SparseVector, EntriesAreCreatedByEveryAdditionAndStayWhenZero) {
    SparseVector<double> v(5);
    EXPECT_EQ(v.numberOfElements(), 5u); // the dimension, not the entry count
    // Adding 0.0 still creates the entry, so the stored pattern depends on which positions were
    // touched and not on their values.
    v.atiplusNumber(3, 0.0);
    EXPECT_EQ(v.size(), 1u);
    v.atiput(1, 2.5);
    v.atiplusNumber(1, 1.5);
    // 2.5 + 1.5 - 4.0 is exactly 0, and the entry stays in the row.
    v.atiminusNumber(1, 4.0);
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v.at(1), 0.0);  // +x then -x leaves a stored zero
    v.atiminusNumber(7, 2.0); // indices beyond the dimension are not checked
    EXPECT_EQ(v.at(7), -2.0);
    EXPECT_EQ(v.numberOfElements(), 5u);
    // The entries are now 0, 0 and -2, so the sum of squares is 4 and the largest magnitude is 2.
    // The entry at index 7 counts although it lies beyond the dimension.
    EXPECT_EQ(v.sumOfSquares(), 4.0);
    EXPECT_EQ(v.maxMagnitude(), 2.0);
    // Clearing removes the entries instead of setting them to zero.
    v.zeroSelf();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.sumOfSquares(), 0.0);
    EXPECT_EQ(v.maxMagnitude(), 0.0);
}

TEST(SparseVector, PrintsEntriesWithSeventeenDigits) {
    SparseRow<double> row(3);
    row.atiput(0, 1.5);
    row.atiput(2, 0.1);
    // Seventeen digits are enough to read back the same double, which is why 0.1 shows its
    // rounding while 1.5 stays short.
    EXPECT_EQ(printed(row), "{\n0->1.5, \n2->0.10000000000000001\n}");
    EXPECT_EQ(printed(SparseRow<double>(2)), "{\n\n}");
    // The entry is added last but prints between 0 and 2: the order is by index, not by insertion.
    row.atiplusNumber(1, 0.0);
    EXPECT_EQ(printed(row), "{\n0->1.5, \n1->0, \n2->0.10000000000000001\n}");
    // The stream's own precision is left as it was.
    std::ostringstream s;
    s << row << " " << 0.1;
    // The last four characters come from the plain 0.1 written after the row; a precision left at
    // 17 would end in other digits.
    EXPECT_EQ(s.str().substr(s.str().size() - 4), " 0.1");
}

TEST(SparseRow, BlockOperationsAndProducts) {
    SparseRow<double> row(6);
    row.atiput(2, 1.0);
    auto r = std::make_shared<FullRow<double>>(ListD{1.0, 2.0, 0.0});
    row.atiplusFullRow(1, r);           // {1: 1, 2: 3, 3: 0}
    row.atiplusFullRowtimes(2, r, 0.5); // {1: 1, 2: 3.5, 3: 1, 4: 0}
    row.atiminusFullRow(0, r);          // {0: -1, 1: -1, 2: 3.5, 3: 1, 4: 0}
    // Five of the six positions were touched; index 5 was not and has no entry.
    EXPECT_EQ(row.size(), 5u);
    EXPECT_EQ(row.at(0), -1.0);
    EXPECT_EQ(row.at(1), -1.0);
    EXPECT_EQ(row.at(2), 3.5);
    EXPECT_EQ(row.at(3), 1.0);
    EXPECT_EQ(row.at(4), 0.0);

    auto c = std::make_shared<FullColumn<double>>(ListD{1.0, 2.0, 3.0, 4.0, 5.0});
    // Entry times column element, by index: -1·1, -1·2, 3.5·3, 1·4 and 0·5, which add up to 11.5.
    EXPECT_EQ(row.timesFullColumn(c), -1.0 - 2.0 + 10.5 + 4.0);
    EXPECT_EQ(SparseRow<double>(3).timesFullColumn(c), 0.0);
    // The row has entries from index 2 upwards, which a column of length 2 cannot supply.
    auto shortColumn = std::make_shared<FullColumn<double>>(ListD{1.0, 2.0});
    expectOutOfRange([&] { row.timesFullColumn(shortColumn); });
}

TEST(SparseRow, ConditionedCopiesKeepLargeEntriesAndNotANumber) {
    SparseRow<double> row(4);
    row.atiput(0, 0.4);
    row.atiput(3, -0.6);
    // The tolerance applies to the scaled magnitude: 0.4 becomes 0.8 and is dropped, while -0.6
    // becomes -1.2 and is kept. Tested before scaling, both would be dropped.
    auto scaled = row.timesconditionedWithTol(2.0, 1.0);
    EXPECT_EQ(scaled->size(), 1u);
    EXPECT_EQ(scaled->at(3), -1.2);
    EXPECT_EQ(scaled->n, 4u);
    EXPECT_EQ(row.size(), 2u); // the receiver is unchanged

    row.atiplusNumber(1, 0.0);
    // An entry is dropped only when its magnitude is below the tolerance, so a stored 0 survives a
    // tolerance of 0.
    EXPECT_EQ(row.conditionedWithTol(0.0)->size(), 3u); // stored zeros included
    auto kept = row.conditionedWithTol(0.5);
    EXPECT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->at(3), -0.6);

    // A NaN is never negligible: dropping it would let a broken Jacobian give a finite answer.
    row.atiput(2, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(row.conditionedWithTol(0.5)->count(2), 1u);
    EXPECT_EQ(row.timesconditionedWithTol(1.0, 0.5)->count(2), 1u);
}

TEST(SparseMatrix, BlockFillsAddAtTheirTopLeftPosition) {
    SparseMatrix<double> a(4, 4);
    EXPECT_EQ(a.nrow(), 4u);
    EXPECT_EQ(a.ncol(), 4u);
    EXPECT_EQ(a.numberOfElements(), 16u);
    auto mat = std::make_shared<FullMatrix<double>>(ListListD{{1.0, 2.0}, {3.0, 4.0}});
    // The blocks overlap, so each call must add to what is there. Element (1, 1) gets 1 from this
    // block and 2 · 4 = 8 from the next, giving 9; element (2, 2) gets 4 here and loses 1 later,
    // giving 3.
    a.atijplusFullMatrix(1, 1, mat);
    a.atijplusFullMatrixtimes(0, 0, mat, 2.0);
    a.atijminusFullMatrix(2, 2, mat);
    a.atijplusFullColumn(0, 3, std::make_shared<FullColumn<double>>(ListD{1.0, 1.0}));
    a.atijplusDiagonalMatrix(2, 0, std::make_shared<DiagonalMatrix<double>>(ListD{5.0, 6.0}));
    a.atijminusDiagonalMatrix(0, 0, std::make_shared<DiagonalMatrix<double>>(ListD{1.0}));
    a.atijminusNumber(3, 0, 1.0);
    // Expected dense result.
    const double expected[4][4] = {
        {1.0, 4.0, 0.0, 1.0}, {6.0, 9.0, 2.0, 1.0}, {5.0, 3.0, 3.0, -2.0}, {-1.0, 6.0, -3.0, -4.0}};
    for (size_t i = 0; i < 4; i++) {
        for (size_t j = 0; j < 4; j++) {
            // A position without an entry is read as 0, so the sparse result can be compared with
            // the dense table.
            double value = a[i]->count(j) ? a[i]->at(j) : 0.0;
            EXPECT_EQ(value, expected[i][j]) << i << ", " << j;
        }
    }
    EXPECT_EQ(a[0]->count(2), 0u); // never touched, never stored

    auto x = std::make_shared<FullColumn<double>>(ListD{1.0, 1.0, 1.0, 1.0});
    auto product = a.timesFullColumn(x);
    // With a column of ones each product is a row sum: 1 + 4 + 0 + 1 = 6 and -1 + 6 - 3 - 4 = -2.
    EXPECT_EQ((*product)[0], 6.0);
    EXPECT_EQ((*product)[3], -2.0);
    EXPECT_EQ(a.maxMagnitude(), 9.0);

    // Rows of different lengths are added each with its own length.
    auto ragged = std::make_shared<FullMatrix<double>>(2);
    ragged->atiput(0, std::make_shared<FullRow<double>>(ListD{1.0}));
    ragged->atiput(1, std::make_shared<FullRow<double>>(ListD{1.0, 1.0, 1.0}));
    SparseMatrix<double> b(2, 3);
    b.atijplusFullMatrix(0, 0, ragged);
    EXPECT_EQ(b[0]->size(), 1u);
    EXPECT_EQ(b[1]->size(), 3u);
}

TEST(SparseMatrix, TransposeOfABlockIsAddedAtItsPosition) {
    SparseMatrix<double> a(3, 2);
    // Element (i, j) of the block is added at (j, i), so a 2 by 3 block fills three rows and two
    // columns; the 3 at (0, 2) lands at (2, 0).
    a.atijplusTransposeFullMatrix(0, 0,
                                  std::make_shared<FullMatrix<double>>(ListListD{{1, 2, 3}, {4, 5, 6}}));
    const double expected[3][2] = {{1, 4}, {2, 5}, {3, 6}};
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 2; j++) {
            EXPECT_EQ(a[i]->at(j), expected[i][j]);
        }
    }
    // A 1 by 3 block needs three rows once transposed, and the third does not exist here.
    SparseMatrix<double> tooSmall(2, 2);
    expectOutOfRange([&] {
        tooSmall.atijplusTransposeFullMatrix(0, 0,
                                             std::make_shared<FullMatrix<double>>(ListListD{{1, 2, 3}}));
    });
}

TEST(SparseMatrix, RowIndicesAreCheckedColumnsAreNot) {
    SparseMatrix<double> a(2, 2);
    expectOutOfRange([&] { a.atijput(2, 0, 1.0); });
    // The row is looked up before its operand's length matters, so even an empty row raises here,
    // unlike the empty blocks below.
    expectOutOfRange([&] { a.atijplusFullRow(2, 0, std::make_shared<FullRow<double>>()); });
    // Empty blocks touch nothing and check nothing.
    EXPECT_NO_THROW(a.atijplusFullColumn(5, 0, std::make_shared<FullColumn<double>>()));
    EXPECT_NO_THROW(a.atijplusFullMatrix(5, 0, std::make_shared<FullMatrix<double>>()));
    EXPECT_NO_THROW(a.atijplusDiagonalMatrix(5, 0, std::make_shared<DiagonalMatrix<double>>()));
    // A block running past the last row updates the rows before the failing one.
    expectOutOfRange([&] {
        // The 7 goes to row 1 before the 8 fails at row 2. There is no rollback, so a caller that
        // catches the exception keeps a partly updated matrix.
        a.atijplusFullColumn(1, 0, std::make_shared<FullColumn<double>>(ListD{7.0, 8.0}));
    });
    EXPECT_EQ(a[1]->at(0), 7.0);
    // Column 10 is stored in a matrix made with two columns, as column indices are not checked
    // against the dimension.
    a.atijput(0, 10, 1.0);
    EXPECT_EQ(a[0]->at(10), 1.0);

    // With no rows at all, asking for the column count raises a subscript error instead of
    // returning 0, and so does the element count.
    SparseMatrix<double> none(0);
    expectOutOfRange([&] { none.ncol(); });
    expectOutOfRange([&] { none.numberOfElements(); });
    // Slots of SparseMatrix(m) hold no row until atiput fills them: using one raises, never
    // dereferences.
    SparseMatrix<double> slots(2);
    EXPECT_THROW(slots.atijput(0, 0, 1.0), std::runtime_error);
    auto row = std::make_shared<SparseRow<double>>(2);
    // The slot keeps the handle, not a copy of the row, so later writes through the matrix show up
    // in the caller's object.
    slots.atiput(0, row);
    slots.atijput(0, 1, 3.0);
    EXPECT_EQ(row->at(1), 3.0); // the caller's own row object
}

TEST(SparseMatrix, ZeroSelfRemovesEveryEntryAndPrints) {
    SparseMatrix<double> a(2, 2);
    a.atijput(0, 0, 3.0);
    a.atijput(1, 1, -4.0);
    EXPECT_EQ(a.sumOfSquares(), 25.0);
    // Rows print one after another, each in its own braces and without its row number.
    EXPECT_EQ(printed(a), "SpMat[\n{\n0->3\n}\n{\n1->-4\n}\n]\n");
    a.zeroSelf();
    EXPECT_EQ(a.sumOfSquares(), 0.0);
    EXPECT_EQ(a.maxMagnitude(), 0.0);
    // The rows and their dimension survive clearing, so the matrix can be filled again without
    // being rebuilt.
    EXPECT_EQ(a.ncol(), 2u);
    EXPECT_EQ(printed(a), "SpMat[\n{\n\n}\n{\n\n}\n]\n");
    // Rows exchange as handles.
    auto first = a[0];
    a.swapElems(0, 1);
    // Both rows are empty by now, so it is the handle that is compared: slot 1 must hold the very
    // object that was in slot 0.
    EXPECT_EQ(a[1], first);
}
