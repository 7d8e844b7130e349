#pragma once

// The sparse matrix of one assembly Newton-Raphson step of a chain of parts, for the matrix solver
// benchmarks and tests.
//
// Unknowns: 7 coordinates per part (qX, qE), then one multiplier per constraint. Constraints, in
// the order the assembly numbers them: one Euler-parameter constraint per part (essential), then
// the displacement rows of the joints, then their perpendicularity rows. Part 0 is fixed to the
// ground (3 displacement and 3 perpendicularity rows on its own coordinates); part k > 0 hangs on
// part k - 1 by a revolute joint (3 displacement rows over qX and qE of both parts, 2
// perpendicularity rows over qE of both parts). The matrix is
//     [ -W + Σ lam·d²G/dq²   (dG/dq)ᵀ ]
//     [ dG/dq                 0        ]
// with W a positive diagonal of weights. The values are random but fixed by the seed.

#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "numerics/SparseMatrix.h"

namespace Qor::bench {

struct MultibodyJacobian {
    std::shared_ptr<SparseMatrix<double>> matrix;
    // Ends of the equation blocks: coordinates with essential constraints, displacement,
    // perpendicularity.
    std::shared_ptr<std::vector<size_t>> blockLimits;
};

inline MultibodyJacobian multibodyJacobian(size_t parts, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> weight(0.5, 2.0);

    struct Row {
        std::vector<std::pair<size_t, double>> entries; // (coordinate column, dG/dq)
    };
    auto iqX = [](size_t k) { return 7 * k; };
    auto iqE = [](size_t k) { return 7 * k + 3; };
    std::vector<Row> essential;
    std::vector<Row> displacement;
    std::vector<Row> perpendicular;
    // Second-derivative couplings lam·d²G/dqE dqE between the Euler parameters of two parts.
    std::vector<std::pair<size_t, size_t>> couplings;

    for (size_t k = 0; k < parts; k++) {
        Row euler;
        for (size_t e = 0; e < 4; e++) {
            euler.entries.push_back({iqE(k) + e, 2.0 * unit(rng)});
        }
        essential.push_back(euler);
    }
    for (size_t k = 0; k < parts; k++) {
        const bool ground = (k == 0);
        const size_t directionRows = ground ? 3 : 2;
        for (size_t r = 0; r < 3; r++) {
            Row row;
            if (!ground) {
                row.entries.push_back({iqX(k - 1) + r, -1.0});
                for (size_t e = 0; e < 4; e++) {
                    row.entries.push_back({iqE(k - 1) + e, unit(rng)});
                }
            }
            row.entries.push_back({iqX(k) + r, 1.0});
            for (size_t e = 0; e < 4; e++) {
                row.entries.push_back({iqE(k) + e, unit(rng)});
            }
            displacement.push_back(row);
        }
        for (size_t r = 0; r < directionRows; r++) {
            Row row;
            if (!ground) {
                for (size_t e = 0; e < 4; e++) {
                    row.entries.push_back({iqE(k - 1) + e, unit(rng)});
                }
            }
            for (size_t e = 0; e < 4; e++) {
                row.entries.push_back({iqE(k) + e, unit(rng)});
            }
            perpendicular.push_back(row);
        }
        couplings.push_back({k, k});
        if (!ground) {
            couplings.push_back({k - 1, k});
        }
    }

    const size_t coordinates = 7 * parts;
    const size_t total = coordinates + essential.size() + displacement.size() + perpendicular.size();
    auto matrix = std::make_shared<SparseMatrix<double>>(total, total);
    for (size_t i = 0; i < coordinates; i++) {
        matrix->atijplusNumber(i, i, -weight(rng));
    }
    for (const auto& [a, b] : couplings) {
        for (size_t e = 0; e < 4; e++) {
            for (size_t f = 0; f < 4; f++) {
                double h = 0.05 * unit(rng);
                matrix->atijplusNumber(iqE(a) + e, iqE(b) + f, h);
                if (a != b) {
                    matrix->atijplusNumber(iqE(b) + f, iqE(a) + e, h);
                }
            }
        }
    }
    size_t next = coordinates;
    for (const auto* block : {&essential, &displacement, &perpendicular}) {
        for (const auto& row : *block) {
            for (const auto& [column, value] : row.entries) {
                matrix->atijplusNumber(next, column, value);
                matrix->atijplusNumber(column, next, value);
            }
            next++;
        }
    }
    const size_t essentialEnd = coordinates + essential.size();
    const size_t displacementEnd = essentialEnd + displacement.size();
    auto limits =
        std::make_shared<std::vector<size_t>>(std::vector<size_t>{essentialEnd, displacementEnd, total});
    return {matrix, limits};
}

// The number of entries the matrix stores.
inline size_t storedEntries(const SparseMatrix<double>& matrix) {
    size_t count = 0;
    for (const auto& row : matrix) {
        count += row->size();
    }
    return count;
}

} // namespace Qor::bench
