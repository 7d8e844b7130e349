#pragma once

// A fill-reducing symmetric order of the equations of a square sparse system, for the partial-pivot
// eliminations.
//
// The order is a minimum-degree order of the graph of A + Aᵀ: the unknowns are vertices, an entry
// a_ij (i != j) joins i and j. Eliminating a vertex joins all its remaining neighbours to one
// another (the fill-in that Gauss elimination would create), and the vertex of smallest remaining
// degree is eliminated next, of equal degrees the one of smallest original number. Eliminated in
// this order, the matrices of mechanisms (a few coordinates coupled to a few constraints each)
// fill in little, whatever the numbering of their equations.
//
// A + Aᵀ stands for A's fill only when A's pattern is (nearly) symmetric, as in the saddle-point
// systems of the initial conditions. An unsymmetric pattern, such as that of a square kinematic
// Jacobian (constraints against coordinates), is left in its own order, which numbers both by part
// and keeps them banded.
//
// The order depends on the pattern of the matrix only, so it is kept with the pattern it was made
// for and made again only when a matrix of another pattern arrives.

#include <cstddef>
#include <vector>

#include "numerics/SparseMatrix.h"

namespace Qor {

class MinimumDegreeOrder {
public:
    // Makes order and rank fit A's pattern (kept when the pattern is the one of the last call).
    // Returns false, leaving the order empty, when A cannot be reordered symmetrically (not
    // square, a missing row, or a column beyond the last unknown) or should not be: fewer than
    // minimumSymmetry of its off-diagonal entries have a mirror entry.
    bool prepareFor(const SparseMatrix<double>& a);
    // True when the pattern of A is the one the order was made for.
    bool fitsPatternOf(const SparseMatrix<double>& a) const;
    // The verdict of the last prepareFor.
    bool reorders() const { return reorder; }

    std::vector<size_t> order; // the unknown (and equation) eliminated at step k
    std::vector<size_t> rank;  // the step of unknown j: rank[order[k]] = k
    // The work (row-update entries) of an elimination of this pattern in the order and in its own
    // numbering, 0 until measured; made 0 with a new pattern. See GESpMatParPv.
    size_t orderedWork = 0;
    size_t naturalWork = 0;

    static constexpr double minimumSymmetry = 0.9;

private:
    void computeOrder();
    bool nearlySymmetric() const;

    std::vector<size_t> rowStarts;      // the pattern: row i's columns are
    std::vector<size_t> patternColumns; // patternColumns[rowStarts[i] .. rowStarts[i + 1])
    bool reorder = false;               // the verdict of prepareFor for that pattern
};

// The orders of the last few patterns met, for the eliminations of one system. Its phases take
// turns with a few patterns (assembly, positions, accelerations), each of which keeps its order
// from step to step, while every phase makes its eliminations anew.
class MinimumDegreeOrders {
public:
    // Room for every order from the start: an order stays where it is while it is kept.
    MinimumDegreeOrders() { orders.reserve(capacity); }
    // The order fitting A's pattern, made in place of the one longest unused when none fits; null
    // when A is not to be reordered (see MinimumDegreeOrder::prepareFor).
    MinimumDegreeOrder* orderFor(const SparseMatrix<double>& a);

    static constexpr size_t capacity = 4;

private:
    std::vector<MinimumDegreeOrder> orders;
    std::vector<size_t> lastUse;
    size_t uses = 0;
};

} // namespace Qor
