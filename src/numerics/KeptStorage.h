#pragma once

// The storage an object writes its results into, kept from call to call so as not to allocate it
// again. Writing into a kept object is seen by every holder of it, so the library has two rules,
// and every take-or-make of kept storage is one of the helpers below, named for its rule:
//
//   result storage (resultColumn, resultMatrix): a result that a getter hands out, in the model
//   (parts, part frames, markers, end frames), the joints' constraints and the numerics' rotation
//   objects. It is rewritten in place only while its owner alone holds it, so that a holder of an
//   earlier result keeps its values; otherwise the update makes a new object. The counts are
//   exact: a handle shared by the owner's own members is one of the expected holders, any further
//   handle anywhere keeps the old object.
//
//   work storage (workColumn, workMatrix): what only its owner reads, within the update that
//   writes it (the measures' partials, read by their constraint's fill of the same update). It is
//   made once and rewritten by every update; a holder sees the new values.
//
// Which rule each family's members follow is said in the family's header.

#include <array>
#include <cstddef>
#include <memory>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

namespace Qor::kept {

// p is set and has exactly the given number of holders.
template <typename T> bool heldOnlyBy(const std::shared_ptr<T>& p, long holders) {
    return p && p.use_count() == holders;
}

// The matrix has the given number of holders and each of its rows is held by the matrix alone.
inline bool matrixHeldOnlyBy(const std::shared_ptr<FullMatrix<double>>& m, long holders) {
    if (!heldOnlyBy(m, holders)) {
        return false;
    }
    for (size_t i = 0; i < m->size(); i++) {
        if (!heldOnlyBy((*m)[i], 1)) {
            return false;
        }
    }
    return true;
}

// Result storage: col is kept (true) when it has n elements and exactly the given holders; else it
// becomes a new column of n zeros (false).
inline bool resultColumn(std::shared_ptr<FullColumn<double>>& col, size_t n, long holders = 1) {
    if (heldOnlyBy(col, holders) && col->size() == n) {
        return true;
    }
    col = std::make_shared<FullColumn<double>>(n);
    return false;
}

// Result storage: the same for a row.
inline bool resultRow(std::shared_ptr<FullRow<double>>& row, size_t n, long holders = 1) {
    if (heldOnlyBy(row, holders) && row->size() == n) {
        return true;
    }
    row = std::make_shared<FullRow<double>>(n);
    return false;
}

// Result storage: mat is kept (true) when it is nrow × ncol, has exactly the given holders and
// each row is its own; else it becomes a new nrow × ncol matrix of zeros (false).
inline bool resultMatrix(std::shared_ptr<FullMatrix<double>>& mat, size_t nrow, size_t ncol,
                         long holders = 1) {
    bool fits = matrixHeldOnlyBy(mat, holders) && mat->size() == nrow;
    for (size_t i = 0; fits && i < nrow; i++) {
        fits = (*mat)[i]->size() == ncol;
    }
    if (!fits) {
        mat = std::make_shared<FullMatrix<double>>(nrow, ncol);
    }
    return fits;
}

// Work storage: col itself once it is made (n zeros when it is missing or of another size).
inline FullColumn<double>& workColumn(std::shared_ptr<FullColumn<double>>& col, size_t n) {
    if (!col || col->size() != n) {
        col = std::make_shared<FullColumn<double>>(n);
    }
    return *col;
}

// Work storage: mat itself once it is made (nrow × ncol zeros when it is missing or of another
// row count; its rows are resized by the products written into it).
inline FullMatrix<double>& workMatrix(std::shared_ptr<FullMatrix<double>>& mat, size_t nrow, size_t ncol) {
    if (!mat || mat->size() != nrow) {
        mat = std::make_shared<FullMatrix<double>>(nrow, ncol);
    }
    return *mat;
}

namespace detail {

// Counts of the distinct handles met, at most N of them; false when there are more.
template <typename P, size_t N> struct HandleCounts {
    std::array<const void*, N> handles{};
    std::array<long, N> counts{};
    std::array<long, N> useCounts{};
    size_t n = 0;
    bool add(const P& p) {
        for (size_t i = 0; i < n; i++) {
            if (handles[i] == p.get()) {
                counts[i]++;
                return true;
            }
        }
        if (n == N) {
            return false;
        }
        handles[n] = p.get();
        counts[n] = 1;
        useCounts[n] = p.use_count();
        n++;
        return true;
    }
    bool exact() const {
        for (size_t i = 0; i < n; i++) {
            if (counts[i] != useCounts[i]) {
                return false;
            }
        }
        return true;
    }
};

// Slot (j, i) holds the very object of slot (i, j), as the builders of second partials share them.
template <typename S> bool symmetricSlot(const FullMatrix<std::shared_ptr<S>>& blocks, size_t i, size_t j) {
    return j < blocks.size() && blocks[j] && i < blocks[j]->size() && (*blocks[j])[i] == (*blocks[i])[j];
}

} // namespace detail

namespace detail {

// The 4x4 container has the given number of holders, its rows are its own, slot (j, i) is the
// object of slot (i, j), and each object in it is held only by its slots.
template <typename S>
bool slotsHeldOnlyBy(const std::shared_ptr<FullMatrix<std::shared_ptr<S>>>& blocks, long holders) {
    if (!heldOnlyBy(blocks, holders) || blocks->size() != 4) {
        return false;
    }
    HandleCounts<std::shared_ptr<S>, 16> objects;
    for (size_t i = 0; i < 4; i++) {
        const auto& row = (*blocks)[i];
        if (!heldOnlyBy(row, 1)) {
            return false;
        }
        for (size_t j = 0; j < row->size(); j++) {
            if (!(*row)[j] || !objects.add((*row)[j]) || !symmetricSlot(*blocks, i, j)) {
                return false;
            }
        }
    }
    return objects.exact();
}

} // namespace detail

// A 4x4 of shared 3-columns (second partials of a position), held as above.
inline bool blocksHeldOnlyBy(const std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<double>>>>& blocks,
                             long holders) {
    return detail::slotsHeldOnlyBy(blocks, holders);
}

// A 4x4 of shared 3x3 matrices whose rows are shared among the matrices (second partials of an
// orientation): as above, and each row is held only by the matrices of the container.
inline bool blocksHeldOnlyBy(const std::shared_ptr<FullMatrix<std::shared_ptr<FullMatrix<double>>>>& blocks,
                             long holders) {
    if (!detail::slotsHeldOnlyBy(blocks, holders)) {
        return false;
    }
    detail::HandleCounts<std::shared_ptr<FullRow<double>>, 48> rows;
    for (size_t i = 0; i < 4; i++) {
        const auto& row = (*blocks)[i];
        for (size_t j = i; j < row->size(); j++) {
            const FullMatrix<double>& block = *(*row)[j];
            for (size_t r = 0; r < block.size(); r++) {
                if (!block[r] || !rows.add(block[r])) {
                    return false;
                }
            }
        }
    }
    return rows.exact();
}

} // namespace Qor::kept
