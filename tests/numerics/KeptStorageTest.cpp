// The products that write into a kept target give the very values of those that make a new one,
// the second partials rewritten in place keep their sharing, and the holder counts tell a kept
// object that only its owner holds from one that someone else keeps.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "numerics/EulerParameters.h"
#include "numerics/KeptStorage.h"
#include "numerics/MatrixExpect.h"

namespace Qor {
namespace {

using namespace testing_support;
using EP = EulerParameters<double>;

std::vector<double> elements(const FullMatrix<double>& m) {
    std::vector<double> v;
    for (size_t i = 0; i < m.size(); i++) {
        v.insert(v.end(), m.at(i)->begin(), m.at(i)->end());
    }
    return v;
}

// A target of the wrong row lengths holding other values: everything must be overwritten.
Mat stale(size_t m, size_t n) {
    auto t = std::make_shared<FullMatrix<double>>(m, n);
    for (size_t i = 0; i < m; i++) {
        for (size_t j = 0; j < n; j++) {
            t->at(i)->at(j) = 7.0 + i - j;
        }
    }
    return t;
}

// Operands whose products round: the sums must be formed in the same order to agree bit for bit.
const Mat a34 = mat({{0.1, 1.0 / 3, -2.7, 1e-17}, {5.5, -0.3, 0.7, 1.1}, {1e8, 0.2, -1e-8, 3.3}});
const Mat b43 = mat({{0.3, -1.0 / 7, 2.2}, {0.9, 1e-9, -4.4}, {1.0 / 3, 0.6, 1e10}, {-0.1, 0.05, 2.0}});
const Mat b34 = mat({{0.7, 0.1, -0.2, 1.0 / 9}, {3.0, -1e-12, 0.4, 0.8}, {-0.6, 2.5, 1.0 / 11, 0.2}});

TEST(KeptProducts, EqualTheProductsMadeAnew) {
    auto t1 = stale(3, 5);
    a34->timesFullMatrixInto(*b43, *t1);
    EXPECT_EQ(elements(*t1), elements(*a34->timesFullMatrix(b43)));

    auto t2 = stale(3, 1);
    a34->timesTransposeFullMatrixInto(*b34, *t2);
    EXPECT_EQ(elements(*t2), elements(*a34->timesTransposeFullMatrix(b34)));

    auto t3 = stale(3, 4);
    a34->timesInto(-1.0 / 3, *t3);
    EXPECT_EQ(elements(*t3), elements(*a34->times(-1.0 / 3)));

    auto c = col({0.25, -1.0 / 3, 1e7, 0.1});
    FullColumn<double> t4(1);
    a34->timesFullColumnInto(*c, t4);
    auto made = a34->timesFullColumn(c);
    EXPECT_EQ(std::vector<double>(t4.begin(), t4.end()), std::vector<double>(made->begin(), made->end()));
}

TEST(KeptSecondPartials, RewrittenInPlaceEqualNewOnesAndKeepTheirSharing) {
    auto blocks = EP::ppApEpEtimesMatrix(mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    auto columns = EP::ppApEpEtimesColumn(col({1, 2, 3}));
    const auto m = mat({{0.1, -1.0 / 3, 0.7}, {2.0 / 3, 0.2, -0.9}, {1e-3, 5.0, 1.0 / 7}});
    const auto x = col({0.3, -1.0 / 7, 2.5});
    ASSERT_TRUE(EP::ppApEpEtimesMatrixInto(*m, *blocks));
    ASSERT_TRUE(EP::ppApEpEtimesColumnInto(*x, *columns));
    auto freshBlocks = EP::ppApEpEtimesMatrix(m);
    auto freshColumns = EP::ppApEpEtimesColumn(x);
    for (size_t i = 0; i < 4; i++) {
        for (size_t j = 0; j < 4; j++) {
            SCOPED_TRACE(::testing::Message() << "(" << i << ", " << j << ")");
            EXPECT_EQ(elements(*blocks->at(i)->at(j)), elements(*freshBlocks->at(i)->at(j)));
            const auto& c = *columns->at(i)->at(j);
            const auto& f = *freshColumns->at(i)->at(j);
            EXPECT_EQ(std::vector<double>(c.begin(), c.end()), std::vector<double>(f.begin(), f.end()));
            EXPECT_EQ(blocks->at(i)->at(j), blocks->at(j)->at(i));
            EXPECT_EQ(columns->at(i)->at(j), columns->at(j)->at(i));
        }
    }
    // Only what they built: a container with an empty slot is refused and left as it is.
    auto partial = std::make_shared<FullMatrix<std::shared_ptr<FullMatrix<double>>>>(4, 4);
    EXPECT_FALSE(EP::ppApEpEtimesMatrixInto(*m, *partial));
    EXPECT_FALSE(partial->at(0)->at(0));
}

TEST(KeptHolders, TellAnOwnObjectFromOneKeptElsewhere) {
    auto m = std::make_shared<FullMatrix<double>>(3, 3);
    EXPECT_TRUE(kept::matrixHeldOnlyBy(m, 1));
    {
        auto alias = m;
        EXPECT_FALSE(kept::matrixHeldOnlyBy(m, 1));
        EXPECT_TRUE(kept::matrixHeldOnlyBy(m, 2));
    }
    auto row = m->at(2);
    EXPECT_FALSE(kept::matrixHeldOnlyBy(m, 1));
    row.reset();
    EXPECT_FALSE(kept::matrixHeldOnlyBy(nullptr, 1));

    auto blocks = EP::ppApEpEtimesMatrix(mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    auto columns = EP::ppApEpEtimesColumn(col({1, 2, 3}));
    EXPECT_TRUE(kept::blocksHeldOnlyBy(blocks, 1));
    EXPECT_TRUE(kept::blocksHeldOnlyBy(columns, 1));
    // One matrix, one shared row or one column kept outside is enough.
    auto block = blocks->at(1)->at(3);
    EXPECT_FALSE(kept::blocksHeldOnlyBy(blocks, 1));
    block.reset();
    auto sharedRow = blocks->at(0)->at(0)->at(0);
    EXPECT_FALSE(kept::blocksHeldOnlyBy(blocks, 1));
    sharedRow.reset();
    EXPECT_TRUE(kept::blocksHeldOnlyBy(blocks, 1));
    auto column = columns->at(2)->at(2);
    EXPECT_FALSE(kept::blocksHeldOnlyBy(columns, 1));
}

} // namespace
} // namespace Qor
