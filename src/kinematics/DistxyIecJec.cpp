/*
 * Computes the length of the I-to-J vector's projection on the xy plane of frame I, together with
 * its partials, from two component measures along axes 0 and 1. Each level that has partials
 * picks, in init_xyIeJeIe, a component class offering the partials it reads. The base
 * recomputation stores the length and the flag defined; the derived levels then fill their arrays,
 * parent first, and leave them alone while the flag is false. Two local helpers hold the chain
 * rule for the blocks, so the calc methods differ only in the inputs they pass.
 */
#include "kinematics/DistxyIecJec.h"

#include <cmath>

#include "numerics/CREATE.h"

namespace Qor {

namespace {

using RowPtr = std::shared_ptr<FullRow<double>>;
using MatPtr = std::shared_ptr<FullMatrix<double>>;

// Block (a, b) of the second partials of D = sqrt(x² + y²):
//   D_ab(i, j) = (x x_ab + y y_ab + x_a x_b + y_a y_b - D_a D_b) / D
// xab, yab are the components' second partials for the block, or null where the components are
// linear in both coordinate sets (the terms vanish). With symmetric set, only j >= i is computed
// and mirrored.
void fillBlock(const MatPtr& target, double x, double y, double D, const RowPtr& xa, const RowPtr& ya,
               const RowPtr& Da, const RowPtr& xb, const RowPtr& yb, const RowPtr& Db, const MatPtr& xab,
               const MatPtr& yab, bool symmetric) {
    // Rows run over set a and columns over set b. Da and Db must already belong to the same x, y
    // and D, because their product is subtracted below.
    size_t m = xa->size();
    size_t n = xb->size();
    for (size_t i = 0; i < m; i++) {
        // Starting at j = i is valid only when a and b are the same coordinate set, which makes
        // the block square.
        for (size_t j = symmetric ? i : 0; j < n; j++) {
            // With x = 3, y = 4, D = 5, x_a = x_b = -1 and y_a = y_b = 0, both first partials are
            // -0.6, so the term is 1 - 0.36 = 0.64 and the entry 0.128.
            double term = xa->at(i) * xb->at(j) + ya->at(i) * yb->at(j) - Da->at(i) * Db->at(j);
            // Only xab is tested, so the callers pass either both matrices or neither.
            if (xab) {
                term += x * xab->at(i)->at(j) + y * yab->at(i)->at(j);
            }
            // D must not be zero; the derived recomputations return before reaching this when
            // defined is false.
            term /= D;
            target->at(i)->at(j) = term;
            if (symmetric) {
                target->at(j)->at(i) = term;
            }
        }
    }
}

// D_a(i) = (x x_a(i) + y y_a(i)) / D
void fillFirst(const RowPtr& target, double x, double y, double D, const RowPtr& xa, const RowPtr& ya) {
    // The loop follows target's size, so xa and ya must be at least as long. With x = 3, y = 4, D
    // = 5, x_a = -1 and y_a = 0 the entry is -0.6.
    for (size_t i = 0; i < target->size(); i++) {
        target->at(i) = (x * xa->at(i) + y * ya->at(i)) / D;
    }
}

} // namespace

// ---- DistxyIecJec ----------------------------------------------------------

DistxyIecJec::DistxyIecJec() = default;

DistxyIecJec::DistxyIecJec(EndFramePtr frmi, EndFramePtr frmj) : KinematicXYIecJec(frmi, frmj) {}

void DistxyIecJec::initialize() {
    KinematicIeJe::initialize();
    // Virtual call: the object's own level decides which components are made. The derived
    // initialize methods reach this through their parents, before they allocate their arrays.
    init_xyIeJeIe();
}

// Nothing at this level says which frames move, so it makes no sub-measures.
void DistxyIecJec::init_xyIeJeIe() {
    // The derived levels override this without calling it, so it runs only for an object of the
    // base level.
    toBeImplemented();
}

KinematicIeJe* DistxyIecJec::xMeasure() {
    // Non-owning pointer: the measure stays owned by xIeJeIe.
    return xIeJeIe.get();
}

KinematicIeJe* DistxyIecJec::yMeasure() {
    return yIeJeIe.get();
}

// The components are fresh: every hook runs them first.
void DistxyIecJec::calcPostDynCorrectorIteration() {
    subMeasures("calcPostDynCorrectorIteration");
    double x = xIeJeIe->value();
    double y = yIeJeIe->value();
    // The offset along I's z axis plays no part: components 3 and 4 give 5 whatever the height of
    // J.
    distxy = std::sqrt(x * x + y * y);
    // Origin J on the z axis of I: the partials would divide by zero; keep the last ones.
    defined = distxy != 0.0 && std::isfinite(1.0 / distxy);
}

double DistxyIecJec::value() {
    return distxy;
}

// ---- DistxyIeqcJec ---------------------------------------------------------

DistxyIeqcJec::DistxyIeqcJec() = default;

DistxyIeqcJec::DistxyIeqcJec(EndFramePtr frmi, EndFramePtr frmj) : DistxyIecJec(frmi, frmj) {}

void DistxyIeqcJec::initialize() {
    DistxyIecJec::initialize();
    pdistxypXI = kine::zeroRow(3);
    pdistxypEI = kine::zeroRow(4);
    ppdistxypXIpXI = kine::zeroMatrix(3, 3);
    ppdistxypXIpEI = kine::zeroMatrix(3, 4);
    ppdistxypEIpEI = kine::zeroMatrix(4, 4);
}

void DistxyIeqcJec::init_xyIeJeIe() {
    // These components carry partials by I's coordinates only, which is all this level reads.
    xIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 0);
    yIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 1);
}

void DistxyIeqcJec::calcPostDynCorrectorIteration() {
    DistxyIecJec::calcPostDynCorrectorIteration();
    if (!defined) {
        return;
    }
    // Both first partials come before the second ones, since fillBlock reads the stored rows
    // pdistxypXI and pdistxypEI.
    calc_pdistxypXI();
    calc_pdistxypEI();
    calc_ppdistxypXIpXI();
    calc_ppdistxypXIpEI();
    calc_ppdistxypEIpEI();
}

void DistxyIeqcJec::calc_pdistxypXI() {
    fillFirst(pdistxypXI, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepXI(),
              yIeJeIe->pvaluepXI());
}

void DistxyIeqcJec::calc_pdistxypEI() {
    fillFirst(pdistxypEI, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepEI(),
              yIeJeIe->pvaluepEI());
}

void DistxyIeqcJec::calc_ppdistxypXIpXI() {
    auto xa = xIeJeIe->pvaluepXI();
    auto ya = yIeJeIe->pvaluepXI();
    fillBlock(ppdistxypXIpXI, xIeJeIe->value(), yIeJeIe->value(), distxy, xa, ya, pdistxypXI, xa, ya,
              pdistxypXI, nullptr, nullptr, true);
}

void DistxyIeqcJec::calc_ppdistxypXIpEI() {
    // The axis turns with EI while XI shifts the vector it multiplies, so the components have
    // mixed second partials here and they must be passed.
    fillBlock(ppdistxypXIpEI, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepXI(),
              yIeJeIe->pvaluepXI(), pdistxypXI, xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI(), pdistxypEI,
              xIeJeIe->ppvaluepXIpEI(), yIeJeIe->ppvaluepXIpEI(), false);
}

void DistxyIeqcJec::calc_ppdistxypEIpEI() {
    auto xa = xIeJeIe->pvaluepEI();
    auto ya = yIeJeIe->pvaluepEI();
    // EI acts on both the axis and the origin of I, so the components' own second partials are
    // needed. Both sets are the same, so half the block is computed and mirrored.
    fillBlock(ppdistxypEIpEI, xIeJeIe->value(), yIeJeIe->value(), distxy, xa, ya, pdistxypEI, xa, ya,
              pdistxypEI, xIeJeIe->ppvaluepEIpEI(), yIeJeIe->ppvaluepEIpEI(), true);
}

KinematicIeJe::RowPtr DistxyIeqcJec::pvaluepXI() {
    return pdistxypXI;
}
KinematicIeJe::RowPtr DistxyIeqcJec::pvaluepEI() {
    return pdistxypEI;
}
KinematicIeJe::MatPtr DistxyIeqcJec::ppvaluepXIpXI() {
    return ppdistxypXIpXI;
}
KinematicIeJe::MatPtr DistxyIeqcJec::ppvaluepXIpEI() {
    return ppdistxypXIpEI;
}
KinematicIeJe::MatPtr DistxyIeqcJec::ppvaluepEIpEI() {
    return ppdistxypEIpEI;
}

// ---- DistxyIeqcJeqc --------------------------------------------------------

DistxyIeqcJeqc::DistxyIeqcJeqc() = default;

DistxyIeqcJeqc::DistxyIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj) : DistxyIeqcJec(frmi, frmj) {}

void DistxyIeqcJeqc::initialize() {
    DistxyIeqcJec::initialize();
    pdistxypXJ = kine::zeroRow(3);
    pdistxypEJ = kine::zeroRow(4);
    ppdistxypXIpXJ = kine::zeroMatrix(3, 3);
    ppdistxypXIpEJ = kine::zeroMatrix(3, 4);
    ppdistxypEIpXJ = kine::zeroMatrix(4, 3);
    ppdistxypEIpEJ = kine::zeroMatrix(4, 4);
    ppdistxypXJpXJ = kine::zeroMatrix(3, 3);
    ppdistxypXJpEJ = kine::zeroMatrix(3, 4);
    ppdistxypEJpEJ = kine::zeroMatrix(4, 4);
}

void DistxyIeqcJeqc::init_xyIeJeIe() {
    // Replaces the parent's choice instead of adding to it, so only this pair is made. It must
    // also offer I's partials, because the parent's calc methods read them from the same two
    // members.
    xIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 0);
    yIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 1);
}

void DistxyIeqcJeqc::calcPostDynCorrectorIteration() {
    // The parent refreshes the length, the flag and the first partials by XI and EI, which the
    // cross blocks below use.
    DistxyIeqcJec::calcPostDynCorrectorIteration();
    // Tested again because the parent's early return does not end this method.
    if (!defined) {
        return;
    }
    // J's first partials precede the blocks for the same reason as I's: they are factors in the
    // subtracted products.
    calc_pdistxypXJ();
    calc_pdistxypEJ();
    calc_ppdistxypXIpXJ();
    calc_ppdistxypXIpEJ();
    calc_ppdistxypEIpXJ();
    calc_ppdistxypEIpEJ();
    calc_ppdistxypXJpXJ();
    calc_ppdistxypXJpEJ();
    calc_ppdistxypEJpEJ();
}

void DistxyIeqcJeqc::calc_pdistxypXJ() {
    fillFirst(pdistxypXJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepXJ(),
              yIeJeIe->pvaluepXJ());
}

void DistxyIeqcJeqc::calc_pdistxypEJ() {
    fillFirst(pdistxypEJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepEJ(),
              yIeJeIe->pvaluepEJ());
}

void DistxyIeqcJeqc::calc_ppdistxypXIpXJ() {
    // XI and XJ add up within the vector and never multiply each other, so no component term
    // arises. The sets differ, so the whole block is computed. With x = 3, y = 4, D = 5 and I's
    // axes along the global ones, entry (0, 0) is (-1 + 0.36) / 5 = -0.128.
    fillBlock(ppdistxypXIpXJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepXI(),
              yIeJeIe->pvaluepXI(), pdistxypXI, xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ(), pdistxypXJ,
              nullptr, nullptr, false);
}

void DistxyIeqcJeqc::calc_ppdistxypXIpEJ() {
    // EJ moves only origin J and XI only origin I, so their mixed component partials vanish.
    fillBlock(ppdistxypXIpEJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepXI(),
              yIeJeIe->pvaluepXI(), pdistxypXI, xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(), pdistxypEJ,
              nullptr, nullptr, false);
}

void DistxyIeqcJeqc::calc_ppdistxypEIpXJ() {
    // Turning I's axes changes how a shift of J is projected, hence the non-null matrices. Rows
    // run over EI and columns over XJ, which matches the 4x3 target.
    fillBlock(ppdistxypEIpXJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepEI(),
              yIeJeIe->pvaluepEI(), pdistxypEI, xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ(), pdistxypXJ,
              xIeJeIe->ppvaluepEIpXJ(), yIeJeIe->ppvaluepEIpXJ(), false);
}

void DistxyIeqcJeqc::calc_ppdistxypEIpEJ() {
    // EI turns the axis that multiplies origin J's dependence on EJ, so the mixed component
    // partials stay.
    fillBlock(ppdistxypEIpEJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepEI(),
              yIeJeIe->pvaluepEI(), pdistxypEI, xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(), pdistxypEJ,
              xIeJeIe->ppvaluepEIpEJ(), yIeJeIe->ppvaluepEIpEJ(), false);
}

void DistxyIeqcJeqc::calc_ppdistxypXJpXJ() {
    auto xa = xIeJeIe->pvaluepXJ();
    auto ya = yIeJeIe->pvaluepXJ();
    fillBlock(ppdistxypXJpXJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xa, ya, pdistxypXJ, xa, ya,
              pdistxypXJ, nullptr, nullptr, true);
}

void DistxyIeqcJeqc::calc_ppdistxypXJpEJ() {
    // XJ and EJ both enter through origin J, as separate summands, so the components have no mixed
    // term.
    fillBlock(ppdistxypXJpEJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xIeJeIe->pvaluepXJ(),
              yIeJeIe->pvaluepXJ(), pdistxypXJ, xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(), pdistxypEJ,
              nullptr, nullptr, false);
}

void DistxyIeqcJeqc::calc_ppdistxypEJpEJ() {
    auto xa = xIeJeIe->pvaluepEJ();
    auto ya = yIeJeIe->pvaluepEJ();
    // Origin J is quadratic in EJ, so the components' second partials do not vanish even though
    // I's axis is independent of EJ.
    fillBlock(ppdistxypEJpEJ, xIeJeIe->value(), yIeJeIe->value(), distxy, xa, ya, pdistxypEJ, xa, ya,
              pdistxypEJ, xIeJeIe->ppvaluepEJpEJ(), yIeJeIe->ppvaluepEJpEJ(), true);
}

// Like the parent's accessors, these return the stored arrays without computing anything, so they
// are current only after a recomputation in which defined was true.
KinematicIeJe::RowPtr DistxyIeqcJeqc::pvaluepXJ() {
    return pdistxypXJ;
}
KinematicIeJe::RowPtr DistxyIeqcJeqc::pvaluepEJ() {
    return pdistxypEJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepXIpXJ() {
    return ppdistxypXIpXJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepXIpEJ() {
    return ppdistxypXIpEJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepEIpXJ() {
    return ppdistxypEIpXJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepEIpEJ() {
    return ppdistxypEIpEJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepXJpXJ() {
    return ppdistxypXJpXJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepXJpEJ() {
    return ppdistxypXJpEJ;
}
KinematicIeJe::MatPtr DistxyIeqcJeqc::ppvaluepEJpEJ() {
    return ppdistxypEJpEJ;
}

} // namespace Qor
