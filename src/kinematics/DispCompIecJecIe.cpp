#include "kinematics/DispCompIecJecIe.h"

#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"

namespace Qor {

using kine::dot3;
using kine::dotColumn;

// ---- DispCompIecJecIe ------------------------------------------------------

DispCompIecJecIe::DispCompIecJecIe() = default;

DispCompIecJecIe::DispCompIecJecIe(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : KinematicIeJe(frmi, frmj), axis(axs) {}

void DispCompIecJecIe::calcPostDynCorrectorIteration() {
    calc_value();
}

void DispCompIecJecIe::calc_value() {
    requireFrames("calc_value");
    kine::axisInto(*frmI, axis, aAjOIe);
    kine::differenceInto(*frmJ->rOeO, *frmI->rOeO, rIeJeO);
    riIeJeIe = dot3(aAjOIe, rIeJeO);
}

// Returns the stored result, so it reflects the pose of the last recomputation even if the frames
// have moved since.
double DispCompIecJecIe::value() {
    return riIeJeIe;
}

// ---- DispCompIeqcJecIe -----------------------------------------------------

DispCompIeqcJecIe::DispCompIeqcJecIe() {
    allocateI();
}

DispCompIeqcJecIe::DispCompIeqcJecIe(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : DispCompIecJecIe(frmi, frmj, axs) {
    // Allocating at construction as well as in initialize means the rows exist, filled with zeros,
    // before initialize has run.
    allocateI();
}

// Puts new zeroed objects in place of the old ones, so a row fetched through an accessor before
// initialize no longer follows later results. U and UU are not allocated here because they are
// filled from the frame.
void DispCompIeqcJecIe::allocateI() {
    priIeJeIepXI = kine::zeroRow(3);
    priIeJeIepEI = kine::zeroRow(4);
    ppriIeJeIepXIpEI = kine::zeroMatrix(3, 4);
    ppriIeJeIepEIpEI = kine::zeroMatrix(4, 4);
}

void DispCompIeqcJecIe::initialize() {
    DispCompIecJecIe::initialize();
    allocateI();
}

void DispCompIeqcJecIe::initializeGlobally() {
    requireFrames("initializeGlobally");
    // Constant for a frame that moves only with its part; a time-driven frame I (a motion's, or
    // a joint's on a driven marker) has them from its first pose update on.
    takeppAjOIepEIpEI(true);
}

void DispCompIeqcJecIe::takeppAjOIepEIpEI(bool atGlobalInit) {
    followAxisSecondPartials(static_cast<EndFrameqc&>(*frmI), axis, ppAjOIepEIpEI, sourceOfppAjOIepEIpEI,
                             atGlobalInit);
}

void DispCompIeqcJecIe::calcPostDynCorrectorIteration() {
    requireFrames("calcPostDynCorrectorIteration");
    // Comes ahead of the check below because a driven frame may have had no second partials at
    // global initialization; this is the chance to pick them up.
    takeppAjOIepEIpEI(false);
    requireInitialisedGlobally(ppAjOIepEIpEI, "calcPostDynCorrectorIteration");
    // The order matters from here on: the value supplies u and r, and calc_pvaluepEI fills U,
    // which both second-partial steps read.
    DispCompIecJecIe::calcPostDynCorrectorIteration();
    calc_pvaluepXI();
    calc_pvaluepEI();
    calc_ppvaluepXIpEI();
    calc_ppvaluepEIpEI();
}

void DispCompIeqcJecIe::calc_pvaluepXI() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_pvaluepXI", "the value computed first");
    }
    for (size_t i = 0; i < 3; i++) {
        priIeJeIepXI->at(i) = -aAjOIe->at(i);
    }
}

void DispCompIeqcJecIe::calc_pvaluepEI() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_pvaluepEI", "the value computed first");
    }
    auto efrmI = std::static_pointer_cast<EndFrameqc>(frmI);
    efrmI->pAjOepETKept(axis, pAjOIepEIT);
    auto& prIeOpEI = efrmI->prOeOpE;
    for (size_t k = 0; k < 4; k++) {
        priIeJeIepEI->at(k) = dot3(pAjOIepEIT->at(k), rIeJeO) - dotColumn(aAjOIe, prIeOpEI, k);
    }
}

void DispCompIeqcJecIe::calc_ppvaluepXIpEI() {
    if (!pAjOIepEIT) [[unlikely]] {
        outOfOrder("calc_ppvaluepXIpEI", "the partials by EI computed first");
    }
    // U is stored with rows over EI while this matrix has rows over XI, so the indices swap: entry
    // (2, 1) is -U(1)[2]. The sign change is why U itself cannot be shared here.
    for (size_t i = 0; i < 3; i++) {
        auto& row = ppriIeJeIepXIpEI->at(i);
        for (size_t k = 0; k < 4; k++) {
            row->at(k) = -pAjOIepEIT->at(k)->at(i);
        }
    }
}

void DispCompIeqcJecIe::calc_ppvaluepEIpEI() {
    if (!pAjOIepEIT) [[unlikely]] {
        outOfOrder("calc_ppvaluepEIpEI", "the partials by EI computed first");
    }
    requireInitialisedGlobally(ppAjOIepEIpEI, "calc_ppvaluepEIpEI");
    auto efrmI = std::static_pointer_cast<EndFrameqc>(frmI);
    auto& prIeOpEI = efrmI->prOeOpE;
    auto& pprIeOpEIpEI = efrmI->pprOeOpEpE;
    for (size_t k = 0; k < 4; k++) {
        auto& Uk = pAjOIepEIT->at(k);
        // The matrix is symmetric, so 10 of its 16 entries are computed and mirrored. For k = 1, l
        // = 3 the term is UU(1,3)·r - U(1)·P_I(3) - U(3)·P_I(1) - u·PP_I(1,3), written to (1, 3)
        // and (3, 1). On the diagonal the two middle products coincide and count twice.
        for (size_t l = k; l < 4; l++) {
            auto& Ul = pAjOIepEIT->at(l);
            double term = dot3(ppAjOIepEIpEI->at(k)->at(l), rIeJeO) - dotColumn(Uk, prIeOpEI, l) -
                          dotColumn(Ul, prIeOpEI, k) - dot3(aAjOIe, pprIeOpEIpEI->at(k)->at(l));
            ppriIeJeIepEIpEI->at(k)->at(l) = term;
            ppriIeJeIepEIpEI->at(l)->at(k) = term;
        }
    }
}

// Hands out the measure's own row, not a copy: the next recomputation overwrites it in place. The
// other row and matrix accessors work likewise, so callers should not write through them.
KinematicIeJe::RowPtr DispCompIeqcJecIe::pvaluepXI() {
    return priIeJeIepXI;
}
KinematicIeJe::RowPtr DispCompIeqcJecIe::pvaluepEI() {
    return priIeJeIepEI;
}
KinematicIeJe::MatPtr DispCompIeqcJecIe::ppvaluepXIpEI() {
    return ppriIeJeIepXIpEI;
}
KinematicIeJe::MatPtr DispCompIeqcJecIe::ppvaluepEIpEI() {
    return ppriIeJeIepEIpEI;
}

// ---- DispCompIeqcJeqcIe ----------------------------------------------------

DispCompIeqcJeqcIe::DispCompIeqcJeqcIe() {
    allocateJ();
}

DispCompIeqcJeqcIe::DispCompIeqcJeqcIe(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : DispCompIeqcJecIe(frmi, frmj, axs) {
    allocateJ();
}

// The EI-XJ matrix made here only serves until the first recomputation, when calc_ppvaluepEIpXJ
// points that member at U.
void DispCompIeqcJeqcIe::allocateJ() {
    priIeJeIepXJ = kine::zeroRow(3);
    priIeJeIepEJ = kine::zeroRow(4);
    ppriIeJeIepEIpXJ = kine::zeroMatrix(4, 3);
    ppriIeJeIepEIpEJ = kine::zeroMatrix(4, 4);
    ppriIeJeIepEJpEJ = kine::zeroMatrix(4, 4);
}

void DispCompIeqcJeqcIe::initialize() {
    DispCompIeqcJecIe::initialize();
    allocateJ();
}

void DispCompIeqcJeqcIe::calcPostDynCorrectorIteration() {
    // Must run first: the J partials use the u and U of this same pass.
    DispCompIeqcJecIe::calcPostDynCorrectorIteration();
    calc_pvaluepXJ();
    calc_pvaluepEJ();
    calc_ppvaluepEIpXJ();
    calc_ppvaluepEIpEJ();
    calc_ppvaluepEJpEJ();
}

void DispCompIeqcJeqcIe::calc_pvaluepXJ() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_pvaluepXJ", "the value computed first");
    }
    // The opposite of the partials by XI, so moving both origins by the same amount leaves the
    // value unchanged.
    for (size_t i = 0; i < 3; i++) {
        priIeJeIepXJ->at(i) = aAjOIe->at(i);
    }
}

void DispCompIeqcJeqcIe::calc_pvaluepEJ() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_pvaluepEJ", "the value computed first");
    }
    // J has no influence on u, so its Euler parameters act only by moving its origin and a single
    // product is left.
    auto& prJeOpEJ = std::static_pointer_cast<EndFrameqc>(frmJ)->prOeOpE;
    for (size_t k = 0; k < 4; k++) {
        priIeJeIepEJ->at(k) = dotColumn(aAjOIe, prJeOpEJ, k);
    }
}

// d2/dEI[k]dXJ[i] = U(k)[i]: the end frame's axis partials themselves, shared.
void DispCompIeqcJeqcIe::calc_ppvaluepEIpXJ() {
    // Only the pointer is assigned, so a change to this matrix would also change U, which the
    // other partials read.
    ppriIeJeIepEIpXJ = pAjOIepEIT;
}

void DispCompIeqcJeqcIe::calc_ppvaluepEIpEJ() {
    if (!pAjOIepEIT) [[unlikely]] {
        outOfOrder("calc_ppvaluepEIpEJ", "the partials by EI computed first");
    }
    auto& prJeOpEJ = std::static_pointer_cast<EndFrameqc>(frmJ)->prOeOpE;
    // U·P_J, written into the measure's own 4x4.
    auto& answer = ppriIeJeIepEIpEJ;
    // The existing matrix is reused unless it is absent, has the wrong number of rows, or is one
    // of the two factors; writing the product into a factor would spoil values still to be read.
    // As answer is a reference, the assignment replaces the member itself.
    if (!answer || answer->size() != pAjOIepEIT->size() || answer == pAjOIepEIT || answer == prJeOpEJ) {
        answer = std::make_shared<FullMatrix<double>>(pAjOIepEIT->size(), 4);
    }
    // The 4x3 U times the 3x4 P_J gives entry (k, l) = U(k) · P_J(l).
    pAjOIepEIT->timesFullMatrixInto(*prJeOpEJ, *answer);
}

void DispCompIeqcJeqcIe::calc_ppvaluepEJpEJ() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_ppvaluepEJpEJ", "the value computed first");
    }
    auto& pprJeOpEJpEJ = std::static_pointer_cast<EndFrameqc>(frmJ)->pprOeOpEpE;
    // Only the second partials of J's origin enter, because u is constant with respect to EJ. The
    // upper triangle is computed and mirrored.
    for (size_t k = 0; k < 4; k++) {
        for (size_t l = k; l < 4; l++) {
            double term = dot3(aAjOIe, pprJeOpEJpEJ->at(k)->at(l));
            ppriIeJeIepEJpEJ->at(k)->at(l) = term;
            ppriIeJeIepEJpEJ->at(l)->at(k) = term;
        }
    }
}

KinematicIeJe::RowPtr DispCompIeqcJeqcIe::pvaluepXJ() {
    return priIeJeIepXJ;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcIe::pvaluepEJ() {
    return priIeJeIepEJ;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcIe::ppvaluepEIpXJ() {
    return ppriIeJeIepEIpXJ;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcIe::ppvaluepEIpEJ() {
    return ppriIeJeIepEIpEJ;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcIe::ppvaluepEJpEJ() {
    return ppriIeJeIepEJpEJ;
}

// ---- DispCompIeqctJeqcIe ---------------------------------------------------

DispCompIeqctJeqcIe::DispCompIeqctJeqcIe() {
    allocatet();
}

DispCompIeqctJeqcIe::DispCompIeqctJeqcIe(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : DispCompIeqcJeqcIe(frmi, frmj, axs) {
    allocatet();
}

void DispCompIeqctJeqcIe::allocatet() {
    ppriIeJeIepXIpt = kine::zeroRow(3);
    ppriIeJeIepEIpt = kine::zeroRow(4);
    ppriIeJeIepXJpt = kine::zeroRow(3);
    ppriIeJeIepEJpt = kine::zeroRow(4);
}

void DispCompIeqctJeqcIe::initialize() {
    DispCompIeqcJeqcIe::initialize();
    allocatet();
}

// The axis second partials of a time-driven frame vary with time and are not there before its
// first pose update; the recomputation reads them (DispCompIeqcJecIe::takeppAjOIepEIpEI).

void DispCompIeqctJeqcIe::preVelIC() {
    // The velocity step does not recompute u and r, so the position recomputation must already
    // have run for the current pose.
    Item::preVelIC();
    calc_pvaluept();
}

// Besides u and r, this step needs U from the recomputation, for the partials by EI and time.
void DispCompIeqctJeqcIe::preAccIC() {
    Item::preAccIC();
    calc_ppvaluepXIpt();
    calc_ppvaluepEIpt();
    calc_ppvaluepXJpt();
    calc_ppvaluepEJpt();
    calc_ppvalueptpt();
}

// d/dt = u_t · r - u · p_t
void DispCompIeqctJeqcIe::calc_pvaluept() {
    // u and r are both set by calc_value, so testing u stands for both.
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_pvaluept", "the value computed first");
    }
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    auto pAjOIept = efrmI->pAjOeptKept(axis);
    priIeJeIept = dot3(pAjOIept, rIeJeO) - dot3(aAjOIe, efrmI->prOeOpt);
}

void DispCompIeqctJeqcIe::calc_ppvaluepXIpt() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_ppvaluepXIpt", "the value computed first");
    }
    auto pAjOIept = std::static_pointer_cast<EndFrameqct>(frmI)->pAjOeptKept(axis);
    // u_t does not depend on where the origins are, so the partials by XI and time are just its
    // negated components.
    for (size_t i = 0; i < 3; i++) {
        ppriIeJeIepXIpt->at(i) = -pAjOIept->at(i);
    }
}

// d2/dEI[k]dt = UU_t(k)·r - U(k)·p_t - u_t·P_I(k) - u·PP_t(k)
void DispCompIeqctJeqcIe::calc_ppvaluepEIpt() {
    if (!pAjOIepEIT) [[unlikely]] {
        outOfOrder("calc_ppvaluepEIpt", "the partials by EI computed first");
    }
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    auto pAjOIept = efrmI->pAjOeptKept(axis);
    auto ppAjOIepEITpt = efrmI->ppAjOepETptKept(axis);
    auto& prIeOpt = efrmI->prOeOpt;
    auto& prIeOpEI = efrmI->prOeOpE;
    auto& pprIeOpEIpt = efrmI->pprOeOpEpt;
    for (size_t k = 0; k < 4; k++) {
        ppriIeJeIepEIpt->at(k) = dot3(ppAjOIepEITpt->at(k), rIeJeO) - dot3(pAjOIepEIT->at(k), prIeOpt) -
                                 dotColumn(pAjOIept, prIeOpEI, k) - dotColumn(aAjOIe, pprIeOpEIpt, k);
    }
}

void DispCompIeqctJeqcIe::calc_ppvaluepXJpt() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_ppvaluepXJpt", "the value computed first");
    }
    auto pAjOIept = std::static_pointer_cast<EndFrameqct>(frmI)->pAjOeptKept(axis);
    // Differs from the partials by XI and time only in sign, as the first partials do.
    for (size_t i = 0; i < 3; i++) {
        ppriIeJeIepXJpt->at(i) = pAjOIept->at(i);
    }
}

void DispCompIeqctJeqcIe::calc_ppvaluepEJpt() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_ppvaluepEJpt", "the value computed first");
    }
    auto pAjOIept = std::static_pointer_cast<EndFrameqct>(frmI)->pAjOeptKept(axis);
    auto& prJeOpEJ = std::static_pointer_cast<EndFrameqc>(frmJ)->prOeOpE;
    // Follows from u · P_J(k) with only u varying explicitly with time; J contributes no time
    // term.
    for (size_t k = 0; k < 4; k++) {
        ppriIeJeIepEJpt->at(k) = dotColumn(pAjOIept, prJeOpEJ, k);
    }
}

// d2/dt2 = u_tt · r - 2 u_t · p_t - u · pp_tt
void DispCompIeqctJeqcIe::calc_ppvalueptpt() {
    if (!aAjOIe) [[unlikely]] {
        outOfOrder("calc_ppvalueptpt", "the value computed first");
    }
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    auto pAjOIept = efrmI->pAjOeptKept(axis);
    auto ppAjOIeptpt = efrmI->ppAjOeptptKept(axis);
    // The factor 2 comes from differentiating u_t·r - u·p_t: both products yield -u_t·p_t, since
    // the time derivative of r is -p_t.
    ppriIeJeIeptpt =
        dot3(ppAjOIeptpt, rIeJeO) - 2.0 * dot3(pAjOIept, efrmI->prOeOpt) - dot3(aAjOIe, efrmI->pprOeOptpt);
}

double DispCompIeqctJeqcIe::pvaluept() {
    return priIeJeIept;
}
double DispCompIeqctJeqcIe::ppvalueptpt() {
    return ppriIeJeIeptpt;
}
KinematicIeJe::RowPtr DispCompIeqctJeqcIe::ppvaluepXIpt() {
    return ppriIeJeIepXIpt;
}
KinematicIeJe::RowPtr DispCompIeqctJeqcIe::ppvaluepEIpt() {
    return ppriIeJeIepEIpt;
}
KinematicIeJe::RowPtr DispCompIeqctJeqcIe::ppvaluepXJpt() {
    return ppriIeJeIepXJpt;
}
KinematicIeJe::RowPtr DispCompIeqctJeqcIe::ppvaluepEJpt() {
    return ppriIeJeIepEJpt;
}

} // namespace Qor
