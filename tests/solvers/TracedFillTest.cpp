// A traced fill leaves the matrix exactly as the same fill after zeroSelf: the same entries
// (explicit zeros included) with the same sums, whether it repeats the last pattern (one pass, the
// entries updated in place), leaves it (a second pass from an empty matrix), or writes through a
// row directly, and whatever a host did to the rows between two fills.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "numerics/FullMatrix.h"
#include "numerics/SparseMatrix.h"
#include "solvers/NewtonRaphson.h"

namespace Qor::testing {
namespace {

using Mat = SparseMatrix<double>;
using Fill = std::function<void(Mat&)>;

// A fill of the kinds the items make: numbers, a block, a transposed block, a diagonal, an entry
// added twice; extra adds one more entry, which may be 0.0, and direct writes through a row.
Fill itemLikeFill(double scale, bool extra, bool direct) {
    return [=](Mat& mat) {
        mat.atijminusNumber(0, 0, 2.0 * scale);
        auto block = std::make_shared<FullMatrix<double>>(2, 3);
        for (size_t r = 0; r < 2; r++) {
            for (size_t s = 0; s < 3; s++) {
                block->at(r)->at(s) = scale * (1.0 + r) / (3.0 + s);
            }
        }
        mat.atijplusFullMatrixtimes(1, 2, block, 0.1 * scale);
        mat.atijplusTransposeFullMatrix(2, 4, block);
        auto diag = std::make_shared<DiagonalMatrix<double>>(3);
        for (size_t k = 0; k < 3; k++) {
            diag->at(k) = scale + k;
        }
        mat.atijplusDiagonalMatrix(3, 3, diag);
        mat.atijplusNumber(1, 2, 1.0 / 3.0);
        if (extra) {
            mat.atijplusNumber(5, 0, 0.0);
        }
        if (direct) {
            mat.at(4)->atiplusNumber(1, scale);
        }
        mat.atijput(2, 2, scale * 0.25);
    };
}

Mat plain(const Fill& fill) {
    Mat mat(6, 6);
    fill(mat);
    return mat;
}

void expectSame(const Mat& traced, const Mat& reference) {
    for (size_t i = 0; i < reference.size(); i++) {
        ASSERT_EQ(*traced.at(i), *reference.at(i)) << "row " << i;
    }
}

struct Step {
    double scale;
    bool extra, direct;
    int passes; // fill() calls the traced fill makes
};

TEST(TracedFill, EndsAsAFillOfAnEmptyMatrix) {
    // The pattern repeated, grown by an entry, shrunk back, written through a row (after which the
    // fills record afresh, in one pass each), then repeated.
    const std::vector<Step> steps = {{1.0, false, false, 1}, {1.5, false, false, 1}, {2.0, true, false, 2},
                                     {2.5, true, false, 1},  {3.0, false, false, 2}, {3.5, false, true, 1},
                                     {4.0, false, true, 1},  {4.5, false, true, 1},  {5.0, false, false, 1}};
    Mat traced(6, 6);
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << "scale " << step.scale);
        auto fill = itemLikeFill(step.scale, step.extra, step.direct);
        int passes = 0;
        tracedFill(traced, [&] {
            passes++;
            fill(traced);
        });
        expectSame(traced, plain(fill));
        EXPECT_EQ(passes, step.passes);
    }
}

// A copy of a traced matrix shares its rows but not its record.
TEST(TracedFill, ACopyStartsWithoutARecord) {
    auto fill = itemLikeFill(1.0, false, false);
    Mat traced(6, 6);
    tracedFill(traced, [&] { fill(traced); });
    Mat copy = traced;
    int passes = 0;
    tracedFill(copy, [&] {
        passes++;
        fill(copy);
    });
    EXPECT_EQ(passes, 1);
    expectSame(copy, plain(fill));
}

// Edits that a host may make to a kept matrix between two fills. Each keeps the number of stored
// entries and the row objects, so that only the entries themselves can tell the record is stale.
struct HostEdit {
    const char* label;
    std::function<void(Mat&)> edit;
};

void PrintTo(const HostEdit& e, std::ostream* os) {
    *os << e.label;
}

const HostEdit kHostEdits[] = {
    // The node of (1, 3) is freed and another one made for it: the record's address of it dangles.
    {"an entry erased and inserted again",
     [](Mat& mat) {
         mat.at(1)->erase(3);
         mat.at(1)->emplace(3, 9.0);
     }},
    // Three entries of row 1 (columns 2, 3, 4) in other columns; the kept nodes take the new indices.
    {"a row emptied and refilled with other columns",
     [](Mat& mat) {
         mat.at(1)->zeroSelf();
         for (size_t j : {0, 1, 5}) {
             mat.at(1)->atiput(j, 7.0);
         }
     }},
    {"a row cleared and refilled with other columns",
     [](Mat& mat) {
         mat.at(1)->clear();
         for (size_t j : {0, 1, 5}) {
             mat.at(1)->atiput(j, 7.0);
         }
     }},
    {"a row replaced by a copy of itself",
     [](Mat& mat) { mat.atiput(1, std::make_shared<SparseRow<double>>(*mat.at(1))); }},
};

class TracedFillAfterHostEdit : public ::testing::TestWithParam<HostEdit> {};

TEST_P(TracedFillAfterHostEdit, FillsAfreshAndThenReplaysAgain) {
    Mat traced(6, 6);
    const double scales[] = {1.0, 2.0, 3.0};
    for (double scale : scales) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        auto fill = itemLikeFill(scale, false, false);
        tracedFill(traced, [&] { fill(traced); });
        expectSame(traced, plain(fill));
        if (scale == 1.0) {
            GetParam().edit(traced);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, TracedFillAfterHostEdit, ::testing::ValuesIn(kHostEdits));

} // namespace
} // namespace Qor::testing
