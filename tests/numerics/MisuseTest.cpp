// Calls in an order or with operands that the happy path never uses: an empty operand handle, rates
// calculated before they are linked, an object made without the factory. Each gives its result
// or std::invalid_argument naming the operation, never a null dereference (the suite also runs
// under the address and undefined-behaviour sanitizers).

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerAngles.h"
#include "numerics/EulerAngleszxz.h"
#include "numerics/EulerAngleszxzDDot.h"
#include "numerics/EulerAngleszxzDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/SparseMatrix.h"
#include "numerics/SparseRow.h"

using namespace Qor;

namespace {

// One table row: the test name suffix, the call to make and the exact text the exception must
// carry. The name becomes part of a gtest name, so it must be unique in the table and use only
// letters, digits and underscores.
struct Misuse {
    const char* name;
    std::function<void()> call;
    const char* message;
};

// Default-constructed handles hold null. They are typed, so each call below passes an empty handle
// of the operand type it names, and as namespace-scope objects they can be used in the lambdas
// without a capture.
const std::shared_ptr<FullRow<double>> noRow;
const std::shared_ptr<FullColumn<double>> noColumn;
const std::shared_ptr<FullMatrix<double>> noMatrix;
const std::shared_ptr<DiagonalMatrix<double>> noDiagonal;

// Each call makes a new 3 by 3 matrix, so no case sees entries left by another.
std::shared_ptr<SparseMatrix<double>> sparse() {
    return std::make_shared<SparseMatrix<double>>(3, 3);
}

// The calls are stored as lambdas and run later, inside the test body, so an exception is raised
// where it can be caught. The message names the operation that detects the empty handle, which may
// be an inner one: adding an empty row to a SparseMatrix reports SparseRow::atiplusFullRow.
const Misuse kMisuses[] = {
    {"EqualArrayAtEmpty", [] { FullColumn<double>(3).equalArrayAt(nullptr, 0); },
     "Array::equalArrayAt: the operand handle is empty."},
    {"SparseRowPlusEmptyRow", [] { SparseRow<double>(3).atiplusFullRow(0, noRow); },
     "SparseRow::atiplusFullRow: the operand handle is empty."},
    {"SparseRowPlusEmptyRowTimes", [] { SparseRow<double>(3).atiplusFullRowtimes(0, noRow, 2.0); },
     "SparseRow::atiplusFullRowtimes: the operand handle is empty."},
    {"SparseRowMinusEmptyRow", [] { SparseRow<double>(3).atiminusFullRow(0, noRow); },
     "SparseRow::atiminusFullRow: the operand handle is empty."},
    {"SparseRowTimesEmptyColumn", [] { SparseRow<double>(3).timesFullColumn(noColumn); },
     "SparseRow::timesFullColumn: the operand handle is empty."},
    {"SparseMatrixPlusEmptyRow", [] { sparse()->atijplusFullRow(0, 0, noRow); },
     "SparseRow::atiplusFullRow: the operand handle is empty."},
    {"SparseMatrixPlusEmptyColumn", [] { sparse()->atijplusFullColumn(0, 0, noColumn); },
     "SparseMatrix::atijplusFullColumn: the operand handle is empty."},
    {"SparseMatrixPlusEmptyMatrix", [] { sparse()->atijplusFullMatrix(0, 0, noMatrix); },
     "SparseMatrix::atijplusFullMatrix: the operand handle is empty."},
    {"SparseMatrixPlusEmptyMatrixTimes", [] { sparse()->atijplusFullMatrixtimes(0, 0, noMatrix, 2.0); },
     "SparseMatrix::atijplusFullMatrixtimes: the operand handle is empty."},
    {"SparseMatrixMinusEmptyMatrix", [] { sparse()->atijminusFullMatrix(0, 0, noMatrix); },
     "SparseMatrix::atijminusFullMatrix: the operand handle is empty."},
    {"SparseMatrixPlusEmptyTranspose", [] { sparse()->atijplusTransposeFullMatrix(0, 0, noMatrix); },
     "SparseMatrix::atijplusTransposeFullMatrix: the operand handle is empty."},
    {"SparseMatrixPlusEmptyDiagonal", [] { sparse()->atijplusDiagonalMatrix(0, 0, noDiagonal); },
     "SparseMatrix::atijplusDiagonalMatrix: the operand handle is empty."},
    {"SparseMatrixMinusEmptyDiagonal", [] { sparse()->atijminusDiagonalMatrix(0, 0, noDiagonal); },
     "SparseMatrix::atijminusDiagonalMatrix: the operand handle is empty."},
    {"SparseMatrixTimesEmptyColumn", [] { sparse()->timesFullColumn(noColumn); },
     "SparseMatrix::timesFullColumn: the operand handle is empty."},
    {"ZxzRatesNotLinked", [] { CREATE<EulerAngleszxzDot<double>>::With()->calc(); },
     "EulerAngleszxzDot::calc needs its angles linked and calculated."},
    {"ZxzSecondRatesNotLinked", [] { CREATE<EulerAngleszxzDDot<double>>::With()->calc(); },
     "EulerAngleszxzDDot::calc needs its rates and angles linked and calculated."},
    {"EulerRatesNotLinked", [] { EulerAnglesDot<double>().calc(); },
     "EulerAnglesDot::calc needs its angles linked."},
    {"EulerSecondRatesNotLinked", [] { EulerAnglesDDot<double>().calc(); },
     "EulerAnglesDDot::calc needs its rates and angles linked."},
};

class NumericsMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(NumericsMisuse, RaisesNamingTheOperation) {
    // The message is compared as well as the type, so an invalid_argument from a different
    // operation fails. Any other exception type leaves the body and gtest reports it as a failure.
    try {
        GetParam().call();
        // FAIL records the failure and returns from the body; it does not reach the handler below.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The generator uses the table's name in place of the default index, so a failing case can be
// identified and filtered by name.
INSTANTIATE_TEST_SUITE_P(Numerics, NumericsMisuse, ::testing::ValuesIn(kMisuses),
                         [](const auto& info) { return std::string(info.param.name); });

// Objects made with new rather than the factory have an obvious meaning: they calculate as if the
// factory had initialised them.
TEST(NumericsMisuse, ZxzObjectsMadeWithoutTheFactoryCalculate) {
    auto q = std::make_shared<EulerAngleszxz<double>>();
    auto qd = std::make_shared<EulerAngleszxzDot<double>>();
    auto qdd = std::make_shared<EulerAngleszxzDDot<double>>();
    // Three unequal angles and rates, so that a swapped index or axis changes the matrices.
    const double a[3] = {0.4, -1.1, 2.3}, w[3] = {0.9, 0.35, -1.6};
    for (size_t i = 0; i < 3; i++) {
        q->at(i) = a[i];
        qd->at(i) = w[i];
    }
    // The objects form a chain: the second rates point to the rates, which point to the angles.
    // The calc calls then run from the angles outwards, because the rates need angles that are
    // linked and already calculated, and the second rates need both.
    qd->phiThePsi = q;
    qdd->phiThePsiDot = qd;
    ASSERT_NO_THROW(q->calc());
    ASSERT_NO_THROW(qd->calc());
    // No second-rate values are set here; this step checks only that the calculation does not
    // throw.
    ASSERT_NO_THROW(qdd->calc());
    // The reference is Rz(a0) · Rx(a1) · Rz(a2), multiplied out from the elementary rotations.
    auto expected = FullMatrix<double>::rotatez(a[0])->timesFullMatrix(
        FullMatrix<double>::rotatex(a[1])->timesFullMatrix(FullMatrix<double>::rotatez(a[2])));
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            EXPECT_NEAR(q->aA->at(i)->at(j), expected->at(i)->at(j), 1e-15);
        }
    }
    // A' against a central difference of A along the rates.
    const double h = 1e-6;
    // Gives A with the angles moved by s along the rates. A new object is used each time, so q and
    // its matrix stay as they were.
    auto at = [&](double s) {
        auto e = std::make_shared<EulerAngleszxz<double>>();
        for (size_t i = 0; i < 3; i++) {
            e->at(i) = a[i] + s * w[i];
        }
        e->calc();
        return e->aA;
    };
    auto plus = at(h), minus = at(-h);
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            // With h = 1e-6 the truncation error is of order h², about 1e-12, and rounding adds
            // about 1e-16 / h = 1e-10. Both lie well below the 1e-8 tolerance.
            EXPECT_NEAR(qd->aAdot->at(i)->at(j), (plus->at(i)->at(j) - minus->at(i)->at(j)) / (2 * h), 1e-8);
        }
    }
}

} // namespace
