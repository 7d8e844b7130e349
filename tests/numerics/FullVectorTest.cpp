/*
 * Exercises the vector layer: construction, checked access, printing, in-place updates, and the
 * products of FullColumn and FullRow. Two small subclasses give access to behaviour of the base
 * classes, one to the printing of Array and the other to the virtual call inside conditionSelf.
 * Several tests rest on the same length rule: a loop runs over one operand, so a longer partner is
 * read in part and a shorter one raises. Updates in place are not rolled back when an index fails,
 * and the tests record what remains.
 */
#include "numerics/FullVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/MatrixExpect.h"

namespace Qor {
namespace {

using namespace testing_support;

// Works for any type with a printOn that takes a stream, so the array, column and row tests share
// it.
template <typename V> std::string printed(const V& v) {
    std::ostringstream s;
    v.printOn(s);
    return s.str();
}

TEST(FullVector, ConstructorsGiveTheirElements) {
    EXPECT_TRUE(vectorNear(FullColumn<double>(3), {0.0, 0.0, 0.0}, 0.0));
    EXPECT_TRUE(vectorNear(FullRow<double>(2, 1.5), {1.5, 1.5}, 0.0));
    EXPECT_TRUE(vectorNear(FullVector<double>(std::vector<double>{4.0, -1.0}), {4.0, -1.0}, 0.0));
    std::vector<size_t> counts{7, 8, 9};
    // The range starts one past the beginning, so 7 is skipped and 8 becomes element 0.
    FullColumn<size_t> range(counts.begin() + 1, counts.end());
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0], 8u);
    EXPECT_EQ(range[1], 9u);
    FullColumn<std::string> names(2);
    EXPECT_EQ(names[1], "");
    EXPECT_TRUE(raises<std::length_error>([] { FullColumn<double> huge(std::numeric_limits<size_t>::max()); },
                                          "vector too long"));
}

TEST(FullVector, EveryAccessIsChecked) {
    FullColumn<double> c{1.0, 2.0};
    EXPECT_TRUE(raisesSubscript([&] { (void)c[2]; }));
    // The index is checked before a reference is returned, so the assignment does not take place.
    EXPECT_TRUE(raisesSubscript([&] { c.at(5) = 1.0; }));
    EXPECT_TRUE(raisesSubscript([&] { c.atiput(2, 0.0); }));
    EXPECT_TRUE(raisesSubscript([&] { c.swapElems(0, 2); }));
    // Reading through a const reference selects the const form of operator[], which must check its
    // index as well.
    const FullColumn<double>& constant = c;
    EXPECT_TRUE(raisesSubscript([&] { (void)constant[3]; }));
}

TEST(FullVector, EmptyOperandHandlesRaiseInsteadOfCrashing) {
    auto c = col({1.0, 2.0, 3.0});
    auto r = row({1.0, 2.0, 3.0});
    auto m = mat({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const std::vector<std::function<void()>> uses = {
        [&] { c->plusFullColumn(nullptr); },
        [&] { c->cross(nullptr); },
        [&] { c->atiplusFullColumntimes(0, nullptr, 2.0); },
        [&] { r->timesFullColumn(static_cast<FullColumn<double>*>(nullptr)); },
        [&] { r->timesFullMatrix(nullptr); },
        [&] { m->timesFullMatrix(nullptr); },
        [&] { m->transposeTimesFullColumn(nullptr); },
        [&] { FullMatrix<double>::tildeMatrix(nullptr); },
    };
    // The index is printed on failure to tell which use in the list broke: 3, for example, is the
    // row product taking a raw pointer.
    for (size_t i = 0; i < uses.size(); i++) {
        EXPECT_TRUE(raises<std::runtime_error>(uses[i], "Operand handle is empty.")) << i;
    }
}

TEST(FullVector, PrintsOpeningElementsAndClosingWithoutLineEnd) {
    EXPECT_EQ(printed(FullColumn<double>{2.5}), "FullCol{2.5}");
    EXPECT_EQ(printed(FullRow<double>{1.0, -2.0, 3.0}), "FullRow{1, -2, 3}");
    EXPECT_EQ(printed(FullVector<double>{0.5, 4.0}), "FullVec{0.5, 4}");
    EXPECT_EQ(printed(FullColumn<std::string>(std::vector<std::string>{"a", "b c"})), "FullCol{a, b c}");
    // Element 0 is read before the loop.
    EXPECT_TRUE(raisesSubscript([] { printed(FullColumn<double>()); }));
    // Handles print as the address they hold, never as their target.
    auto target = std::make_shared<FullColumn<double>>(ListD{9.0});
    // The column behind the handle holds 9, but the expected text contains its address alone, so
    // printing must not follow the pointer.
    FullRow<std::shared_ptr<FullColumn<double>>> handles(1);
    handles[0] = target;
    std::ostringstream address;
    address << "FullRow{" << static_cast<const void*>(target.get()) << "}";
    EXPECT_EQ(printed(handles), address.str());
    // operator<< forwards to printOn.
    std::ostringstream s;
    s << FullColumn<double>{1.0, 2.0};
    EXPECT_EQ(s.str(), "FullCol{1, 2}");
}

// An array kind that keeps the base printOn: its plain class name and a line end.
class ProbeArray : public Array<double> {
public:
    using Array<double>::Array;
    double sumOfSquares() override { return 0.0; }
    double maxMagnitude() override { return 0.0; }
};

TEST(Array, PrintsItsPlainClassName) {
    EXPECT_EQ(printed(ProbeArray(2)), "ProbeArray\n");
    ProbeArray counts(3, 5.0);
    // The qualified name bypasses virtual dispatch and runs the version of zeroSelf that belongs
    // to Array.
    counts.Array<double>::zeroSelf();
    EXPECT_TRUE(vectorNear(counts, {0.0, 0.0, 0.0}, 0.0));
}

TEST(FullVector, NumericProtocol) {
    FullColumn<double> c{3.0, -4.0, 1.0};
    EXPECT_EQ(c.sumOfSquares(), 26.0);
    EXPECT_EQ(c.maxMagnitude(), 4.0);
    EXPECT_EQ(c.numberOfElements(), 3u);
    // The squares add up to 9 + 16 + 1 = 26. rootMeanSquare divides by the three elements before
    // taking the root, and length does not.
    EXPECT_DOUBLE_EQ(c.rootMeanSquare(), std::sqrt(26.0 / 3.0));
    EXPECT_DOUBLE_EQ(c.length(), std::sqrt(26.0));
    c.zeroSelf();
    EXPECT_TRUE(vectorNear(c, {0.0, 0.0, 0.0}, 0.0));
    // An empty column gives 0.0 here and does not raise.
    EXPECT_EQ(FullColumn<double>().maxMagnitude(), 0.0);
}

TEST(FullVector, NonNumberElementsRaiseToBeImplemented) {
    FullColumn<size_t> counts(std::vector<size_t>{4, 5});
    const std::string tbi = "To be implemented.";
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { counts.zeroSelf(); }, tbi));
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { counts.sumOfSquares(); }, tbi));
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { counts.maxMagnitude(); }, tbi));
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { counts.conditionSelf(); }, tbi));
    // For counts this call does nothing: 4 is below the tolerance of 10 and yet stays.
    counts.conditionSelfWithTol(10.0);
    EXPECT_EQ(counts[0], 4u);
    // The array level itself clears counts.
    counts.Array<size_t>::zeroSelf();
    // Array can clear counts because it sits below the level that raises for elements that are not
    // doubles.
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(counts[1], 0u);
    FullColumn<std::string> names(1);
    EXPECT_TRUE(raises<SimulationStoppingError>([&] { names.sumOfSquares(); }, tbi));
    // clonesptr raises even for doubles, so the message is not limited to element types without
    // arithmetic.
    EXPECT_TRUE(raises<SimulationStoppingError>([] { FullVector<double>{1.0}.clonesptr(); }, tbi));
}

TEST(FullVector, ConditionSelfZeroesNegligibleElements) {
    FullColumn<double> c{1e-3, -5e-4, 2.0};
    c.conditionSelfWithTol(1e-3);
    EXPECT_TRUE(vectorNear(c, {1e-3, 0.0, 2.0}, 0.0)); // 1e-3 is not below the tolerance

    // tol = maxMagnitude * 2^-52: an element a little below it goes, one at it stays.
    const double eps = 2.220446049250313e-16;
    // The largest element is 4, a power of two, so 4.0 * eps is exact and the third element lies
    // right on the tolerance. The comparison is strict and uses the magnitude, which keeps it,
    // while 0.99 of that value is cleared.
    FullColumn<double> d{4.0, 4.0 * eps * 0.99, -4.0 * eps};
    d.conditionSelf();
    EXPECT_TRUE(vectorNear(d, {4.0, 0.0, -4.0 * eps}, 0.0));

    FullColumn<double> zeros(3);
    zeros.conditionSelf(); // tol 0.0 changes nothing
    EXPECT_TRUE(vectorNear(zeros, {0.0, 0.0, 0.0}, 0.0));
}

// conditionSelf reaches an override of conditionSelfWithTol through the virtual protocol.
// g++ -O2 speculatively devirtualises the calls on the plain columns of this file to this only
// visible override and then warns about the member it writes on a path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
class RecordingColumn : public FullColumn<double> {
public:
    using FullColumn<double>::FullColumn;
    // Stores the tolerance and leaves the elements alone, so a test can see what conditionSelf
    // passed on.
    void conditionSelfWithTol(double tol) override { seenTol = tol; }
    // A tolerance derived from a magnitude cannot be negative, so -1.0 left here means the
    // override was not reached.
    double seenTol = -1.0;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(FullVector, ConditionSelfGoesThroughTheVirtualProtocol) {
    RecordingColumn c(2);
    c[0] = 2.0;
    c[1] = -8.0;
    c.conditionSelf();
    // The largest magnitude is that of -8. Scaling by 8 is exact in binary, which allows an exact
    // comparison.
    EXPECT_EQ(c.seenTol, 8.0 * 2.220446049250313e-16);
}

TEST(FullVector, NormalizeSelf) {
    FullColumn<double> c{3.0, 0.0, 4.0};
    c.normalizeSelf();
    // The form of the expected value matters: in doubles 3.0 * (1.0 / 5.0) differs from 3.0 / 5.0
    // in the last bit, so dividing each element would fail this exact check.
    EXPECT_EQ(c[0], 3.0 * (1.0 / 5.0)); // multiplication by the reciprocal
    EXPECT_EQ(c[2], 4.0 * (1.0 / 5.0));
    FullColumn<double> zero(3);
    EXPECT_TRUE(raises<std::runtime_error>([&] { zero.normalizeSelf(); }, "Cannot normalize a null vector."));
    // The exception comes before any element is written, so no NaN from a division by zero is left
    // behind.
    EXPECT_TRUE(vectorNear(zero, {0.0, 0.0, 0.0}, 0.0));
}

TEST(FullVector, InPlaceArrayOperations) {
    FullColumn<double> c{1.0, 2.0, 3.0};
    // Element 1 goes from 2 to 8, and halving the whole column then gives {0.5, 4, 1.5}.
    c.atitimes(1, 4.0);
    c.magnifySelf(0.5);
    EXPECT_TRUE(vectorNear(c, {0.5, 4.0, 1.5}, 0.0));
    c.negateSelf();
    c.swapElems(0, 2);
    EXPECT_TRUE(vectorNear(c, {-1.5, -4.0, -0.5}, 0.0));
    // The source has two elements, so copyFrom writes two and the third keeps its -0.5.
    c.copyFrom(col({7.0, 8.0}));
    EXPECT_TRUE(vectorNear(c, {7.0, 8.0, -0.5}, 0.0));

    // equalArrayAt reads a[i + k] for every k of self and keeps what it wrote before a failure.
    FullColumn<double> r(3);
    r.equalArrayAt(col({0, 1, 2, 3, 4}), 2);
    EXPECT_TRUE(vectorNear(r, {2.0, 3.0, 4.0}, 0.0));
    FullColumn<double> partial(3);
    // With offset 2, k = 0 and 1 read the values 2 and 3, and k = 2 asks for index 4 of a column
    // of four. The last element therefore keeps its 0.
    EXPECT_TRUE(raisesSubscript([&] { partial.equalArrayAt(col({0, 1, 2, 3}), 2); }));
    EXPECT_TRUE(vectorNear(partial, {2.0, 3.0, 0.0}, 0.0));

    // Exchanging handles leaves the rows themselves alone.
    auto a = row({1.0});
    auto b = row({2.0});
    FullColumn<std::shared_ptr<FullRow<double>>> rows(2);
    rows[0] = a;
    rows[1] = b;
    rows.swapElems(0, 1);
    EXPECT_EQ(rows[0], b);
    EXPECT_EQ((*a)[0], 1.0);
}

TEST(FullVector, BlockUpdates) {
    FullColumn<double> c(5, 1.0);
    // The first argument is the index where the update begins. After the two single numbers the
    // column is {3, -2, 1, 1, 1}, the column added at 2 makes it {3, -2, 2, 3, 1}, and half of
    // {10, 20} added at 3 gives the 8 and 11 checked below.
    c.atiplusNumber(0, 2.0);
    c.atiminusNumber(1, 3.0);
    c.atiplusFullColumn(2, col({1.0, 2.0}));
    c.atiplusFullColumntimes(3, row({10.0, 20.0}), 0.5); // a row operand is accepted
    EXPECT_TRUE(vectorNear(c, {3.0, -2.0, 2.0, 8.0, 11.0}, 0.0));
    c.atiminusFullColumn(3, col({8.0, 11.0}));
    c.atiputFullColumn(0, col({9.0}));
    EXPECT_TRUE(vectorNear(c, {9.0, -2.0, 2.0, 0.0, 0.0}, 0.0));
    EXPECT_TRUE(raisesSubscript([&] { c.atiputFullColumn(4, col({1.0, 2.0})); }));
    EXPECT_EQ(c[4], 1.0); // written before the failing index

    FullColumn<double> d(2);
    // Both calls read as many elements as d has, from the given offset: {2, 3} is assigned from
    // offset 1, then {3, 4} from offset 2 is added, giving {5, 7}.
    d.equalFullColumnAt(col({1, 2, 3, 4}), 1);
    d.equalSelfPlusFullColumnAt(col({1, 2, 3, 4}), 2);
    EXPECT_TRUE(vectorNear(d, {5.0, 7.0}, 0.0));
    d.equalSelfPlusFullColumntimes(col({1.0, 1.0, 99.0}), -2.0); // reads only self's length
    EXPECT_TRUE(vectorNear(d, {3.0, 5.0}, 0.0));
    FullRow<double> r{1.0, 1.0};
    // Each element becomes itself plus the scaled operand: 1 + 2*2 = 5 and 1 + 3*2 = 7.
    r.equalSelfPlusFullRowTimes(row({2.0, 3.0}), 2.0);
    EXPECT_TRUE(vectorNear(r, {5.0, 7.0}, 0.0));
}

TEST(FullColumn, ArithmeticReturnsNewColumns) {
    auto a = col({1.0, 2.0, 3.0});
    auto b = col({0.5, -1.0, 2.0, 100.0}); // longer operand: read only to a's length
    EXPECT_TRUE(vectorNear(*a->plusFullColumn(b), {1.5, 1.0, 5.0}, 0.0));
    EXPECT_TRUE(vectorNear(*a->minusFullColumn(b), {0.5, 3.0, 1.0}, 0.0));
    EXPECT_TRUE(vectorNear(*a->times(2.0), {2.0, 4.0, 6.0}, 0.0));
    EXPECT_TRUE(vectorNear(*a->negated(), {-1.0, -2.0, -3.0}, 0.0));
    // With the operands exchanged, the loop runs over the four elements of b and fails at index 3
    // of a.
    EXPECT_TRUE(raisesSubscript([&] { b->plusFullColumn(a); }));
    auto copy = a->copy();
    (*copy)[0] = 42.0;
    EXPECT_EQ((*a)[0], 1.0);
    std::shared_ptr<FullRow<double>> t = a->transpose();
    EXPECT_TRUE(vectorNear(*t, {1.0, 2.0, 3.0}, 0.0));
    EXPECT_EQ(a->transposeTimesFullColumn(b), 0.5 - 2.0 + 6.0);
    EXPECT_EQ(a->dot(row({1.0, 1.0, 1.0})), 6.0);
    // The loop runs over the receiver, so an empty one gives 0.0 without reading the three
    // elements of a.
    EXPECT_EQ(FullColumn<double>().dot(a), 0.0);
    EXPECT_EQ(FullColumn<double>().transposeTimesFullColumn(std::make_shared<FullColumn<double>>()), 0.0);
}

TEST(FullColumn, CrossProduct) {
    // The two products of unit vectors fix the sign convention: x cross y is z, and z cross x is
    // y. Swapped operands inside cross would give -1 here.
    EXPECT_TRUE(vectorNear(*col({1, 0, 0})->cross(col({0, 1, 0})), {0.0, 0.0, 1.0}, 0.0));
    EXPECT_TRUE(vectorNear(*col({0, 0, 1})->cross(col({1, 0, 0})), {0.0, 1.0, 0.0}, 0.0));
    // a x c is perpendicular to both and |a x c|² = |a|²|c|² - (a·c)².
    auto a = col({0.3, -1.2, 2.5});
    auto c = col({-0.7, 0.4, 1.1});
    auto n = a->cross(c);
    EXPECT_NEAR(n->dot(a), 0.0, 1e-15);
    EXPECT_NEAR(n->dot(c), 0.0, 1e-15);
    double ac = a->dot(c);
    // The value is near 10 and comes from products of rounded sums, so the tolerance is wider than
    // for the two zeros above.
    EXPECT_NEAR(n->sumOfSquares(), a->sumOfSquares() * c->sumOfSquares() - ac * ac, 1e-13);
    // The first three elements are used and the 99 is ignored: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and
    // 1*5 - 2*4 = -3.
    EXPECT_TRUE(vectorNear(*col({1, 2, 3, 99})->cross(col({4, 5, 6})), {-3.0, 6.0, -3.0}, 0.0));
    EXPECT_TRUE(raisesSubscript([&] { a->cross(col({1.0, 2.0})); }));
}

TEST(FullRow, ProductsWithColumnsAndMatrices) {
    auto r = row({1.0, 2.0, 3.0});
    EXPECT_EQ(r->timesFullColumn(col({4.0, 5.0, 6.0})), 32.0);
    EXPECT_EQ(r->timesFullColumn(col({4.0, 5.0, 6.0}).get()), 32.0);
    // An empty row raises here, whereas dot on an empty column gives 0.0, so the two calls are not
    // interchangeable for empty operands.
    EXPECT_TRUE(raisesSubscript([] { std::make_shared<FullRow<double>>()->timesFullColumn(col({1.0})); }));
    EXPECT_TRUE(raisesSubscript([&] { r->timesFullColumn(std::make_shared<FullColumn<double>>()); }));
    EXPECT_EQ(r->dot(col({1.0, 1.0, 1.0})), 6.0);

    auto m = mat({{1, 2}, {3, 4}, {5, 6}});
    // The row weights the rows of M: 1*1 + 2*3 + 3*5 = 22 and 1*2 + 2*4 + 3*6 = 28.
    EXPECT_TRUE(vectorNear(*r->timesFullMatrix(m), {22.0, 28.0}, 0.0));                           // r * M
    // The result has one element for each row of M, being the row times that row: 1 - 2, 3 - 4 and
    // 5 - 6.
    EXPECT_TRUE(vectorNear(*row({1, -1})->timesTransposeFullMatrix(m), {-1.0, -1.0, -1.0}, 0.0)); // r * Mᵀ
    EXPECT_TRUE(raisesSubscript([&] { row({1, 1, 1, 1})->timesFullMatrix(m); })); // M has 3 rows

    // Element (i, j) is element i of the receiver times element j of the argument, so lengths 2
    // and 3 give a 2x3 matrix.
    auto outer = row({1.0, 2.0})->transposeTimesFullRow(row({3.0, 4.0, 5.0}));
    EXPECT_TRUE(matrixNear(*outer, *mat({{3, 4, 5}, {6, 8, 10}}), 0.0));

    EXPECT_TRUE(vectorNear(*r->plusFullRow(row({1, 1, 1})), {2.0, 3.0, 4.0}, 0.0));
    EXPECT_TRUE(vectorNear(*r->minusFullRow(row({1, 1, 1})), {0.0, 1.0, 2.0}, 0.0));
    EXPECT_TRUE(vectorNear(*r->negated(), {-1.0, -2.0, -3.0}, 0.0));
    EXPECT_TRUE(vectorNear(*r->transpose(), {1.0, 2.0, 3.0}, 0.0));

    // The row applied to a list of columns: sum over j of r[j] * cols[j].
    auto cols = std::make_shared<std::vector<std::shared_ptr<FullColumn<double>>>>();
    cols->push_back(col({1.0, 0.0}));
    cols->push_back(col({0.0, 1.0}));
    cols->push_back(col({1.0, 1.0}));
    // The sum is 1*{1, 0} + 2*{0, 1} + 3*{1, 1} = {4, 5}.
    EXPECT_TRUE(vectorNear(*r->dot(cols), {4.0, 5.0}, 0.0));
    // Two columns are left for a row of three elements, so the third element has no column and the
    // call raises.
    cols->pop_back();
    EXPECT_TRUE(raisesSubscript([&] { r->dot(cols); }));
}

} // namespace
} // namespace Qor
