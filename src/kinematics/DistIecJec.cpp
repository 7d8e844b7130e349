/*
 * Computes the straight-line distance between two frame origins with its first and second
 * partials. The recomputation is written once, in the base class: it forms the difference vector
 * and its length, then calls the virtual calcPrivate, whose overrides run their parent's version
 * first and build on its results. The levels share one coincidence test, which guards their
 * divisions by the distance. The partials are written entry by entry into arrays made by
 * initialize, which must therefore run first.
 */
#include "kinematics/DistIecJec.h"

#include <cmath>

#include "model/EndFrameqc.h"

namespace Qor {

using kine::dot3;

namespace {

// Entry (i, j) of the identity matrix, which is what the product of two position partials of r
// gives, up to sign.
double delta(size_t i, size_t j) {
    return i == j ? 1.0 : 0.0;
}

} // namespace

// ---- DistIecJec ------------------------------------------------------------

DistIecJec::DistIecJec() = default;

DistIecJec::DistIecJec(EndFramePtr frmi, EndFramePtr frmj) : KinematicIeJe(frmi, frmj) {}

void DistIecJec::calcPostDynCorrectorIteration() {
    requireFrames("calcPostDynCorrectorIteration");
    kine::differenceInto(*frmJ->rOeO, *frmI->rOeO, rIeJeO);
    // For r = (3, 4, 0) the distance is 5.
    distIeJe = std::sqrt(dot3(rIeJeO, rIeJeO));
    // Virtual call: it brings the partials of the object's own level up to date in the same pass,
    // and needs r and d already set.
    calcPrivate();
}

// Coincident origins leave the direction undefined; 1/d must also be finite for the partials.
bool DistIecJec::coincident() const {
    // Squares of offsets below about 1e-162 underflow, so d can be 0 for origins that are not
    // exactly equal. A NaN distance also counts as coincident, since 1/NaN is not finite.
    return distIeJe == 0.0 || !std::isfinite(1.0 / distIeJe);
}

void DistIecJec::calcPrivate() {
    if (coincident()) {
        return;
    }
    // With r = (3, 4, 0) and d = 5, u is (0.6, 0.8, 0).
    kine::timesInto(*rIeJeO, 1.0 / distIeJe, uIeJeO);
    kine::timesInto(*uIeJeO, -1.0, muIeJeO);
}

double DistIecJec::value() {
    return distIeJe;
}

// ---- DistIeqcJec -----------------------------------------------------------

DistIeqcJec::DistIeqcJec() = default;

DistIeqcJec::DistIeqcJec(EndFramePtr frmi, EndFramePtr frmj) : DistIecJec(frmi, frmj) {}

void DistIeqcJec::initialize() {
    DistIecJec::initialize();
    // A repeated initialize replaces these arrays, so pointers handed out earlier no longer follow
    // the recomputation.
    pdistpXI = kine::zeroRow(3);
    pdistpEI = kine::zeroRow(4);
    ppdistpXIpXI = kine::zeroMatrix(3, 3);
    ppdistpXIpEI = kine::zeroMatrix(3, 4);
    ppdistpEIpEI = kine::zeroMatrix(4, 4);
}

// With P_I = prOeOpE of I and p_I,l its column l:
//   pXI = -u,  pEI_l = -u · p_I,l
//   ppXIpXI(i, j) = (δij - u_i u_j) / d
//   ppXIpEI(i, l) = (P_I(i, l) - pEI_l pXI_i) / d
//   ppEIpEI(k, l) = (p_I,k · p_I,l - PP_I(k, l) · r - pEI_k pEI_l) / d
void DistIeqcJec::calcPrivate() {
    requireInitialised(pdistpXI, "calcPostDynCorrectorIteration");
    DistIecJec::calcPrivate();
    if (coincident()) {
        return;
    }
    auto efrmI = std::static_pointer_cast<EndFrameqc>(frmI);
    auto& prIeOpEI = efrmI->prOeOpE;
    auto& pprIeOpEIpEI = efrmI->pprOeOpEpE;
    // The transpose puts the partial of the origin by one Euler parameter into one row of 3, the
    // form dot3 takes. It is kept as a member because DistIeqcJeqc needs it for its EI-EJ block.
    prIeOpEIT = prIeOpEI->transpose();
    double oneOverD = 1.0 / distIeJe;
    // The first partials come before the second ones, which subtract their products.
    for (size_t i = 0; i < 3; i++) {
        pdistpXI->at(i) = muIeJeO->at(i);
    }
    for (size_t l = 0; l < 4; l++) {
        pdistpEI->at(l) = dot3(muIeJeO, prIeOpEIT->at(l));
    }
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            // With r = (3, 4, 0): entry (0, 0) = (1 - 0.36) / 5 = 0.128 and entry (0, 1) = (0 -
            // 0.48) / 5 = -0.096.
            ppdistpXIpXI->at(i)->at(j) = (delta(i, j) - pdistpXI->at(j) * pdistpXI->at(i)) * oneOverD;
        }
        for (size_t l = 0; l < 4; l++) {
            // P_I enters with a plus sign because r has the partials -1 by XI and -P_I by EI, and
            // the two minus signs cancel.
            ppdistpXIpEI->at(i)->at(l) =
                (prIeOpEI->at(i)->at(l) - pdistpEI->at(l) * pdistpXI->at(i)) * oneOverD;
        }
    }
    for (size_t k = 0; k < 4; k++) {
        for (size_t l = 0; l < 4; l++) {
            // The PP_I term is subtracted because I's origin enters r with a minus sign.
            ppdistpEIpEI->at(k)->at(l) =
                (dot3(prIeOpEIT->at(k), prIeOpEIT->at(l)) - dot3(pprIeOpEIpEI->at(k)->at(l), rIeJeO) -
                 pdistpEI->at(k) * pdistpEI->at(l)) *
                oneOverD;
        }
    }
}

// The accessors hand out the member arrays themselves. The next recomputation rewrites their
// entries, so a caller that needs the old numbers must copy them.
KinematicIeJe::RowPtr DistIeqcJec::pvaluepXI() {
    return pdistpXI;
}
KinematicIeJe::RowPtr DistIeqcJec::pvaluepEI() {
    return pdistpEI;
}
KinematicIeJe::MatPtr DistIeqcJec::ppvaluepXIpXI() {
    return ppdistpXIpXI;
}
KinematicIeJe::MatPtr DistIeqcJec::ppvaluepXIpEI() {
    return ppdistpXIpEI;
}
KinematicIeJe::MatPtr DistIeqcJec::ppvaluepEIpEI() {
    return ppdistpEIpEI;
}

// ---- DistIeqcJeqc ----------------------------------------------------------

DistIeqcJeqc::DistIeqcJeqc() = default;

DistIeqcJeqc::DistIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj) : DistIeqcJec(frmi, frmj) {}

void DistIeqcJeqc::initialize() {
    DistIeqcJec::initialize();
    pdistpXJ = kine::zeroRow(3);
    pdistpEJ = kine::zeroRow(4);
    ppdistpXIpXJ = kine::zeroMatrix(3, 3);
    ppdistpXIpEJ = kine::zeroMatrix(3, 4);
    ppdistpEIpXJ = kine::zeroMatrix(4, 3);
    ppdistpEIpEJ = kine::zeroMatrix(4, 4);
    ppdistpXJpXJ = kine::zeroMatrix(3, 3);
    ppdistpXJpEJ = kine::zeroMatrix(3, 4);
    ppdistpEJpEJ = kine::zeroMatrix(4, 4);
}

// With P_J = prOeOpE of J and p_J,l its column l:
//   pXJ = u,  pEJ_l = u · p_J,l
//   ppXIpXJ(i, j) = (-δij - pXJ_j pXI_i) / d        ppXJpXJ(i, j) = (δij - pXJ_j pXJ_i) / d
//   ppEIpXJ(k, j) = (-P_I(j, k) - pXJ_j pEI_k) / d   ppXIpEJ(i, l) = (-P_J(i, l) - pEJ_l pXI_i) / d
//   ppEIpEJ(k, l) = (-p_I,k · p_J,l - pEJ_l pEI_k) / d
//   ppXJpEJ(i, l) = (P_J(i, l) - pEJ_l pXJ_i) / d
//   ppEJpEJ(k, l) = (PP_J(k, l) · r + p_J,k · p_J,l - pEJ_l pEJ_k) / d
void DistIeqcJeqc::calcPrivate() {
    requireInitialised(pdistpXJ, "calcPostDynCorrectorIteration");
    // The parent fills pdistpXI, pdistpEI and prIeOpEIT, which the cross blocks below read.
    DistIeqcJec::calcPrivate();
    // The parent's early return ends only its own part, so the test is repeated before dividing
    // here.
    if (coincident()) {
        return;
    }
    auto efrmJ = std::static_pointer_cast<EndFrameqc>(frmJ);
    auto& prJeOpEJ = efrmJ->prOeOpE;
    auto& pprJeOpEJpEJ = efrmJ->pprOeOpEpE;
    auto prJeOpEJT = prJeOpEJ->transpose();
    auto& prIeOpEI = std::static_pointer_cast<EndFrameqc>(frmI)->prOeOpE;
    double oneOverD = 1.0 / distIeJe;
    for (size_t i = 0; i < 3; i++) {
        // The exact opposite of pdistpXI: moving both origins by the same step leaves the distance
        // unchanged.
        pdistpXJ->at(i) = uIeJeO->at(i);
    }
    for (size_t l = 0; l < 4; l++) {
        pdistpEJ->at(l) = dot3(uIeJeO, prJeOpEJT->at(l));
    }
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            // With r = (3, 4, 0), entry (0, 0) = (-1 + 0.36) / 5 = -0.128, the opposite of the
            // XI-XI entry.
            ppdistpXIpXJ->at(i)->at(j) = (-delta(i, j) - pdistpXJ->at(j) * pdistpXI->at(i)) * oneOverD;
            ppdistpXJpXJ->at(i)->at(j) = (delta(i, j) - pdistpXJ->at(j) * pdistpXJ->at(i)) * oneOverD;
        }
        for (size_t l = 0; l < 4; l++) {
            ppdistpXIpEJ->at(i)->at(l) =
                (-prJeOpEJ->at(i)->at(l) - pdistpEJ->at(l) * pdistpXI->at(i)) * oneOverD;
            ppdistpXJpEJ->at(i)->at(l) =
                (prJeOpEJ->at(i)->at(l) - pdistpEJ->at(l) * pdistpXJ->at(i)) * oneOverD;
        }
    }
    for (size_t k = 0; k < 4; k++) {
        for (size_t j = 0; j < 3; j++) {
            // P_I is 3x4 while this block has its rows over EI, hence the swapped indices j and k.
            ppdistpEIpXJ->at(k)->at(j) =
                (-prIeOpEI->at(j)->at(k) - pdistpXJ->at(j) * pdistpEI->at(k)) * oneOverD;
        }
        for (size_t l = 0; l < 4; l++) {
            ppdistpEIpEJ->at(k)->at(l) =
                (-dot3(prIeOpEIT->at(k), prJeOpEJT->at(l)) - pdistpEJ->at(l) * pdistpEI->at(k)) * oneOverD;
            // J's origin enters r with a plus sign, so its second partials are added here, whereas
            // I's are subtracted in the EI-EI block.
            ppdistpEJpEJ->at(k)->at(l) =
                (dot3(pprJeOpEJpEJ->at(k)->at(l), rIeJeO) + dot3(prJeOpEJT->at(k), prJeOpEJT->at(l)) -
                 pdistpEJ->at(l) * pdistpEJ->at(k)) *
                oneOverD;
        }
    }
}

KinematicIeJe::RowPtr DistIeqcJeqc::pvaluepXJ() {
    return pdistpXJ;
}
KinematicIeJe::RowPtr DistIeqcJeqc::pvaluepEJ() {
    return pdistpEJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepXIpXJ() {
    return ppdistpXIpXJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepXIpEJ() {
    return ppdistpXIpEJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepEIpXJ() {
    return ppdistpEIpXJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepEIpEJ() {
    return ppdistpEIpEJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepXJpXJ() {
    return ppdistpXJpXJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepXJpEJ() {
    return ppdistpXJpEJ;
}
KinematicIeJe::MatPtr DistIeqcJeqc::ppvaluepEJpEJ() {
    return ppdistpEJpEJ;
}

} // namespace Qor
