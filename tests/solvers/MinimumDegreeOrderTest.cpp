// The fill-reducing order against minimum degree as it is defined: repeatedly take the remaining
// vertex of the graph of A + Aᵀ with the fewest remaining neighbours (of equal counts the one of
// smallest number), join its neighbours to one another and remove it. The reference below does
// exactly that, with ordered sets and a scan of every remaining vertex, on patterns with many
// ties (grids, the arrow) and on the saddle-point matrices of the assembly.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../../bench/MultibodyJacobian.h"
#include "numerics/SparseMatrix.h"
#include "solvers/MinimumDegreeOrder.h"

namespace Qor::testing {
namespace {

std::vector<size_t> minimumDegreeByDefinition(const SparseMatrix<double>& a) {
    const size_t m = a.size();
    std::vector<std::set<size_t>> adjacent(m);
    for (size_t i = 0; i < m; i++) {
        for (const auto& entry : *a[i]) {
            if (entry.first != i) {
                adjacent[i].insert(entry.first);
                adjacent[entry.first].insert(i);
            }
        }
    }
    std::vector<bool> eliminated(m, false);
    std::vector<size_t> order;
    for (size_t step = 0; step < m; step++) {
        size_t v = m;
        for (size_t i = 0; i < m; i++) {
            if (!eliminated[i] && (v == m || adjacent[i].size() < adjacent[v].size())) {
                v = i;
            }
        }
        eliminated[v] = true;
        order.push_back(v);
        for (size_t u : adjacent[v]) {
            adjacent[u].erase(v);
            for (size_t w : adjacent[v]) {
                if (w != u) {
                    adjacent[u].insert(w);
                }
            }
        }
        adjacent[v].clear();
    }
    return order;
}

struct PatternCase {
    std::string label;
    std::shared_ptr<SparseMatrix<double>> matrix;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.label;
}

std::shared_ptr<SparseMatrix<double>> grid(size_t side) {
    const size_t n = side * side;
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t r = 0; r < side; r++) {
        for (size_t c = 0; c < side; c++) {
            const size_t i = r * side + c;
            a->atijput(i, i, 4.0);
            if (c + 1 < side) {
                a->atijput(i, i + 1, -1.0);
                a->atijput(i + 1, i, -1.0);
            }
            if (r + 1 < side) {
                a->atijput(i, i + side, -1.0);
                a->atijput(i + side, i, -1.0);
            }
        }
    }
    return a;
}

std::shared_ptr<SparseMatrix<double>> arrow(size_t n) {
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 0; i < n; i++) {
        a->atijput(i, i, 2.0);
        a->atijput(i, 0, 1.0);
        a->atijput(0, i, 1.0);
    }
    return a;
}

// A symmetric pattern of `perRow` random entries a row, a few of them left without their mirror.
std::shared_ptr<SparseMatrix<double>> randomPattern(size_t n, size_t perRow, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto a = std::make_shared<SparseMatrix<double>>(n, n);
    for (size_t i = 0; i < n; i++) {
        a->atijput(i, i, 1.0);
        for (size_t k = 0; k < perRow; k++) {
            const size_t j = static_cast<size_t>(rng() % n);
            a->atijput(i, j, 1.0);
            if (rng() % 50 != 0) {
                a->atijput(j, i, 1.0);
            }
        }
    }
    return a;
}

std::vector<PatternCase> patternCases() {
    return {
        {"Grid12", grid(12)},
        {"Grid25", grid(25)},
        {"Arrow40", arrow(40)},
        {"Random300x2", randomPattern(300, 2, 7)},
        {"Random400x4", randomPattern(400, 4, 11)},
        {"Random150x12", randomPattern(150, 12, 13)},
        {"Assembly20", bench::multibodyJacobian(20).matrix},
        {"Assembly60", bench::multibodyJacobian(60, 3).matrix},
    };
}

class MinimumDegree : public ::testing::TestWithParam<PatternCase> {};

TEST_P(MinimumDegree, OrdersAsTheDefinition) {
    const SparseMatrix<double>& a = *GetParam().matrix;
    MinimumDegreeOrder order;
    ASSERT_TRUE(order.prepareFor(a));
    EXPECT_EQ(order.order, minimumDegreeByDefinition(a));
    for (size_t k = 0; k < order.order.size(); k++) {
        ASSERT_EQ(order.rank[order.order[k]], k);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, MinimumDegree, ::testing::ValuesIn(patternCases()),
                         [](const auto& info) { return info.param.label; });

} // namespace
} // namespace Qor::testing
