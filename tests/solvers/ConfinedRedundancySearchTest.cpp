// The re-choice's redundancy search confined to the pieces of the assembly's matrix that hold the
// constraints put back, against the search of the whole matrix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMatFullPv.h"
#include "solvers/SystemSolver.h"

using namespace Qor;

namespace {

// A matrix of the assembly's shape made of independent pieces, numbered as the assembly numbers
// its equations: every piece's coordinates first (with the first block), then its displacement
// and its perpendicularity rows in the second and third blocks, the pieces' indices interleaved
// within each block. A piece is the step matrix [-W  Gᵀ; G  0] of a few coordinates under
// constraints whose rows G are small integers, some of them sums of earlier ones (redundant);
// equal weights and integer entries give the search many exact ties to break.
struct PieceMatrix {
    std::shared_ptr<SparseMatrix<double>> matrix;
    std::vector<size_t> blockEnds;
    std::vector<size_t> pieceOf; // the piece of each index
};

// With exactTies, integer entries and equal weights; otherwise every entry is scaled by its own
// factors of row and column, so that no two magnitudes the search compares are equal.
PieceMatrix pieceMatrix(size_t pieces, unsigned seed, bool exactTies) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    struct Piece {
        size_t coordinates;
        std::vector<std::vector<double>> rows; // over the piece's coordinates
        std::vector<int> block;                // 1 or 2 for each row
    };
    std::vector<Piece> all(pieces);
    for (auto& piece : all) {
        piece.coordinates = static_cast<size_t>(pick(3, 6));
        const size_t independent = static_cast<size_t>(pick(1, static_cast<int>(piece.coordinates) - 1));
        for (size_t r = 0; r < independent; r++) {
            std::vector<double> row(piece.coordinates, 0.0);
            row[r] = 1.0; // independent: the first entry of row r is at column r
            for (size_t c = r + 1; c < piece.coordinates; c++) {
                if (pick(0, 2) == 0) {
                    row[c] = pick(-2, 2);
                }
            }
            piece.rows.push_back(row);
        }
        const size_t dependent = static_cast<size_t>(pick(1, 3));
        for (size_t r = 0; r < dependent; r++) {
            std::vector<double> row(piece.coordinates, 0.0);
            for (size_t k = 0; k < independent; k++) {
                const double f = pick(-1, 1);
                for (size_t c = 0; c < piece.coordinates; c++) {
                    row[c] += f * piece.rows[k][c];
                }
            }
            if (std::all_of(row.begin(), row.end(), [](double v) { return v == 0.0; })) {
                row = piece.rows[0];
            }
            piece.rows.push_back(row);
        }
        if (!exactTies) {
            for (auto& row : piece.rows) {
                const double f = 1.0 + 0.001 * pick(1, 999);
                for (auto& v : row) {
                    v *= f;
                }
            }
            for (size_t c = 0; c < piece.coordinates; c++) {
                const double f = 1.0 + 0.001 * pick(1, 999);
                for (auto& row : piece.rows) {
                    row[c] *= f;
                }
            }
        }
        std::shuffle(piece.rows.begin(), piece.rows.end(), rng);
        for (size_t r = 0; r < piece.rows.size(); r++) {
            piece.block.push_back(pick(1, 2));
        }
    }
    // Global numbering: block 0 the coordinates, blocks 1 and 2 the rows; interleaved by shuffling
    // the (piece, local index) pairs of each block.
    PieceMatrix out;
    std::vector<std::vector<std::pair<size_t, size_t>>> blocks(3);
    for (size_t p = 0; p < pieces; p++) {
        for (size_t c = 0; c < all[p].coordinates; c++) {
            blocks[0].push_back({p, c});
        }
        for (size_t r = 0; r < all[p].rows.size(); r++) {
            blocks[static_cast<size_t>(all[p].block[r])].push_back({p, all[p].coordinates + r});
        }
    }
    std::vector<std::vector<size_t>> global(pieces);
    for (size_t p = 0; p < pieces; p++) {
        global[p].resize(all[p].coordinates + all[p].rows.size());
    }
    size_t next = 0;
    for (auto& block : blocks) {
        std::shuffle(block.begin(), block.end(), rng);
        for (auto [p, k] : block) {
            global[p][k] = next;
            out.pieceOf.push_back(p);
            next++;
        }
        out.blockEnds.push_back(next);
    }
    std::vector<size_t> pieceAt(next);
    for (size_t p = 0; p < pieces; p++) {
        for (size_t k = 0; k < global[p].size(); k++) {
            pieceAt[global[p][k]] = p;
        }
    }
    out.pieceOf = pieceAt;
    out.matrix = std::make_shared<SparseMatrix<double>>(next, next);
    for (size_t p = 0; p < pieces; p++) {
        const Piece& piece = all[p];
        for (size_t c = 0; c < piece.coordinates; c++) {
            out.matrix->atijput(global[p][c], global[p][c], exactTies ? -1.0 : -1.0 - 0.001 * pick(1, 999));
        }
        for (size_t r = 0; r < piece.rows.size(); r++) {
            const size_t row = global[p][piece.coordinates + r];
            for (size_t c = 0; c < piece.coordinates; c++) {
                if (piece.rows[r][c] != 0.0) {
                    out.matrix->atijput(row, global[p][c], piece.rows[r][c]);
                    out.matrix->atijput(global[p][c], row, piece.rows[r][c]);
                }
            }
        }
    }
    return out;
}

std::set<size_t> wholeSearch(const SparseMatrix<double>& a, const std::vector<size_t>& blockEnds) {
    auto search = CREATE<GESpMatFullPvPosIC>::With();
    search->blockLimits = std::make_shared<std::vector<size_t>>(blockEnds);
    try {
        search->solvewithsaveOriginal(std::make_shared<SparseMatrix<double>>(a),
                                      std::make_shared<FullColumn<double>>(a.size()), false);
    } catch (const SingularMatrixError& e) {
        auto found = e.getRedundantEqnNos();
        return found ? std::set<size_t>(found->begin(), found->end()) : std::set<size_t>{};
    }
    return {};
}

// a without the rows and columns of `removed`, and the block ends counted without them.
SparseMatrix<double> without(const SparseMatrix<double>& a, const std::set<size_t>& removed,
                             std::vector<size_t>& blockEnds) {
    std::vector<size_t> index(a.size(), a.size());
    size_t next = 0;
    for (size_t i = 0; i < a.size(); i++) {
        if (removed.count(i) == 0) {
            index[i] = next++;
        }
    }
    for (auto& end : blockEnds) {
        end -= static_cast<size_t>(std::distance(removed.begin(), removed.lower_bound(end)));
    }
    SparseMatrix<double> reduced(next, next);
    for (size_t i = 0; i < a.size(); i++) {
        if (index[i] == a.size()) {
            continue;
        }
        for (const auto& [j, value] : *a[i]) {
            if (index[j] != a.size()) {
                reduced.atijput(index[i], index[j], value);
            }
        }
    }
    return reduced;
}

// Over many matrices of three pieces, the confined search seeded with the rows that the whole
// search leaves without a pivot in piece 0 (the constraints a re-choice puts back are the ones an
// earlier search removed). Where no two magnitudes are equal, it leaves exactly the rows the whole
// search leaves there. Where they are, the two searches break ties by the rows' positions, which
// the pivots of the other pieces move in the whole matrix only; the confined set may then be
// another of the equally tied choices: as many rows, and the piece regular without them.
TEST(ConfinedRedundancySearch, LeavesTheRowsTheWholeSearchLeavesInItsPieces) {
    for (bool exactTies : {false, true}) {
        SCOPED_TRACE(exactTies ? "exact ties" : "no ties");
        size_t compared = 0, same = 0;
        for (unsigned seed = 1; seed <= 300; seed++) {
            auto a = pieceMatrix(3, seed, exactTies);
            auto whole = wholeSearch(*a.matrix, a.blockEnds);
            std::set<size_t> inPiece;
            for (size_t row : whole) {
                if (a.pieceOf[row] == 0) {
                    inPiece.insert(row);
                }
            }
            if (inPiece.empty()) {
                continue;
            }
            std::vector<size_t> seeds(inPiece.begin(), inPiece.end());
            auto confined = SystemSolver::confinedRedundancySearch(*a.matrix, a.blockEnds, seeds);
            // Null only where the whole search would need its completion pass.
            if (!confined) {
                continue;
            }
            compared++;
            std::set<size_t> found(confined->begin(), confined->end());
            if (!exactTies) {
                EXPECT_EQ(found, inPiece) << "seed " << seed;
            }
            same += found == inPiece ? 1 : 0;
            EXPECT_EQ(found.size(), inPiece.size()) << "seed " << seed;
            for (size_t row : found) {
                EXPECT_EQ(a.pieceOf[row], 0u) << "seed " << seed;
            }
            // Without the confined set and the whole search's set elsewhere, nothing is redundant.
            std::set<size_t> removed = found;
            for (size_t row : whole) {
                if (a.pieceOf[row] != 0) {
                    removed.insert(row);
                }
            }
            auto ends = a.blockEnds;
            auto reduced = without(*a.matrix, removed, ends);
            EXPECT_TRUE(wholeSearch(reduced, ends).empty()) << "seed " << seed;
        }
        EXPECT_GT(compared, 250u);
        if (!exactTies) {
            EXPECT_EQ(same, compared);
        }
    }
}

// Where the confined search cannot stand for the whole one, it answers null and the whole
// matrix is searched. Pieces {0, 2, 3} and {1, 4}: coordinates 0 and 1, rows 2 and 4 on them, row
// 3 repeating row 2 (redundant); each case adds its own entries, the last row 5 among them.
struct Entry {
    size_t i, j;
    double value;
};

std::shared_ptr<SparseMatrix<double>> twoPieces(const std::vector<Entry>& more) {
    auto a = std::make_shared<SparseMatrix<double>>(6, 6);
    const Entry base[] = {{0, 0, -1}, {1, 1, -1}, {0, 2, 1}, {2, 0, 1}, {0, 3, 1}, {3, 0, 1}, {1, 4, 1}, {4, 1, 1}};
    for (const auto& e : base) {
        a->atijput(e.i, e.j, e.value);
    }
    for (const auto& e : more) {
        a->atijput(e.i, e.j, e.value);
    }
    return a;
}

struct NullCase {
    const char* what;
    std::vector<Entry> more;
    std::vector<size_t> seeds;
};

const NullCase nullCases[] = {
    {"one piece covering the matrix", {{5, 0, 1}, {5, 1, 1}, {0, 5, 1}, {1, 5, 1}}, {3}},
    {"seeded piece without a redundant row", {{5, 5, 1}}, {5}},
    {"a not-a-number entry", {{5, 5, std::numeric_limits<double>::quiet_NaN()}}, {3}},
    {"an empty row", {}, {3}},
    {"a seed beyond the matrix", {{5, 5, 1}}, {6}},
};

TEST(ConfinedRedundancySearch, LeavesToTheWholeSearchWhatItCannotDecide) {
    const std::vector<size_t> ends{2, 4, 6};
    for (const auto& c : nullCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SystemSolver::confinedRedundancySearch(*twoPieces(c.more), ends, c.seeds), nullptr);
    }
    // With a regular piece {5} beside them and the first piece seeded, row 3 is left without a
    // pivot, as the whole search leaves it.
    auto a = twoPieces({{5, 5, 1}});
    auto found = SystemSolver::confinedRedundancySearch(*a, ends, {3});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<size_t>(found->begin(), found->end()), std::vector<size_t>{3});
    EXPECT_EQ(wholeSearch(*a, ends), std::set<size_t>{3});
}

} // namespace
