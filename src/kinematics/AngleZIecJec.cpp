/*
 * Turns two direction cosines into a rotation angle and its first and second partials by the
 * frames' Euler parameters. The derived classes create the two sub-measures in init_aAijIeJe, and
 * the arctangent base class reaches them through xMeasure and yMeasure. A recomputation runs the
 * inherited one first, then reads the flag it finds in defined and fills the blocks from the
 * sub-measures' partials by the chain rule. The mixed I-J block also uses first partials that the
 * frame-I level has kept as members.
 */
#include "kinematics/AngleZIecJec.h"

#include "numerics/CREATE.h"

namespace Qor {

// ---- AngleZIecJec ----------------------------------------------------------

AngleZIecJec::AngleZIecJec() = default;

AngleZIecJec::AngleZIecJec(EndFramePtr frmi, EndFramePtr frmj) : ArcTanXYIecJec(frmi, frmj) {}

void AngleZIecJec::initialize() {
    KinematicIeJe::initialize();
    init_aAijIeJe();
}

void AngleZIecJec::initializeLocally() {
    // One test covers both, since init_aAijIeJe makes the two together. Sub-measures already made
    // by initialize() are kept.
    if (!aA00IeJe) {
        init_aAijIeJe();
    }
    ArcTanXYIecJec::initializeLocally();
}

KinematicIeJe* AngleZIecJec::xMeasure() {
    return aA00IeJe.get();
}

KinematicIeJe* AngleZIecJec::yMeasure() {
    // The roles matter: with x and y exchanged the arctangent would give π/2 - θ.
    return aA10IeJe.get();
}

// ---- AngleZIeqcJec ---------------------------------------------------------

AngleZIeqcJec::AngleZIeqcJec() {
    allocateI();
}

AngleZIeqcJec::AngleZIeqcJec(EndFramePtr frmi, EndFramePtr frmj) : AngleZIecJec(frmi, frmj) {
    // Storage is made here for objects used without initialize(); initialize() makes it anew, so a
    // row or matrix fetched before that call is not the one filled later.
    allocateI();
}

void AngleZIeqcJec::allocateI() {
    pthezpEI = kine::zeroRow(4);
    ppthezpEIpEI = kine::zeroMatrix(4, 4);
}

void AngleZIeqcJec::initialize() {
    AngleZIecJec::initialize();
    allocateI();
}

void AngleZIeqcJec::init_aAijIeJe() {
    aA00IeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, 0, 0);
    aA10IeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, 1, 0);
}

void AngleZIeqcJec::calcPostDynCorrectorIteration() {
    AngleZIecJec::calcPostDynCorrectorIteration();
    if (!defined) {
        // The partials keep their previous values while the angle is undefined.
        return;
    }
    pcthezpEI = aA00IeJe->pvaluepEI();
    psthezpEI = aA10IeJe->pvaluepEI();
    auto ppcthezpEIpEI = aA00IeJe->ppvaluepEIpEI();
    auto ppsthezpEIpEI = aA10IeJe->ppvaluepEIpEI();
    for (size_t k = 0; k < 4; k++) {
        double xk = pcthezpEI->at(k);
        double yk = psthezpEI->at(k);
        // At θ = 0 (x = 1, y = 0) the entry is simply y_k: a small turn changes the sine and, to
        // first order, leaves the cosine.
        pthezpEI->at(k) = yk * c1 - xk * c2;
        // The second partials are symmetric, so ten entries are computed and mirrored to fill
        // sixteen.
        for (size_t l = k; l < 4; l++) {
            double xl = pcthezpEI->at(l);
            double yl = psthezpEI->at(l);
            double term = ppsthezpEIpEI->at(k)->at(l) * c1 - ppcthezpEIpEI->at(k)->at(l) * c2 +
                          (xk * xl - yk * yl) * c3 + (xk * yl + yk * xl) * c4;
            ppthezpEIpEI->at(k)->at(l) = term;
            ppthezpEIpEI->at(l)->at(k) = term;
        }
    }
}

KinematicIeJe::RowPtr AngleZIeqcJec::pvaluepEI() {
    return pthezpEI;
}
KinematicIeJe::MatPtr AngleZIeqcJec::ppvaluepEIpEI() {
    return ppthezpEIpEI;
}

// ---- AngleZIeqcJeqc --------------------------------------------------------

AngleZIeqcJeqc::AngleZIeqcJeqc() {
    allocateJ();
}

AngleZIeqcJeqc::AngleZIeqcJeqc(EndFramePtr frmi, EndFramePtr frmj) : AngleZIeqcJec(frmi, frmj) {
    allocateJ();
}

void AngleZIeqcJeqc::allocateJ() {
    pthezpEJ = kine::zeroRow(4);
    ppthezpEIpEJ = kine::zeroMatrix(4, 4);
    ppthezpEJpEJ = kine::zeroMatrix(4, 4);
}

void AngleZIeqcJeqc::initialize() {
    AngleZIeqcJec::initialize();
    allocateJ();
}

void AngleZIeqcJeqc::init_aAijIeJe() {
    aA00IeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, 0, 0);
    aA10IeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, 1, 0);
}

void AngleZIeqcJeqc::calcPostDynCorrectorIteration() {
    AngleZIeqcJec::calcPostDynCorrectorIteration();
    // Tested again because the return in the frame-I level ends that method only; past this point
    // pcthezpEI and psthezpEI would be from an earlier pass, or null before the first.
    if (!defined) {
        return;
    }
    auto pcthezpEJ = aA00IeJe->pvaluepEJ();
    auto psthezpEJ = aA10IeJe->pvaluepEJ();
    auto ppcthezpEIpEJ = aA00IeJe->ppvaluepEIpEJ();
    auto ppsthezpEIpEJ = aA10IeJe->ppvaluepEIpEJ();
    auto ppcthezpEJpEJ = aA00IeJe->ppvaluepEJpEJ();
    auto ppsthezpEJpEJ = aA10IeJe->ppvaluepEJpEJ();
    for (size_t k = 0; k < 4; k++) {
        double xk = pcthezpEJ->at(k);
        double yk = psthezpEJ->at(k);
        pthezpEJ->at(k) = yk * c1 - xk * c2;
        // I-J block: rows over EI, columns over EJ, all sixteen entries.
        double xIk = pcthezpEI->at(k);
        double yIk = psthezpEI->at(k);
        for (size_t l = 0; l < 4; l++) {
            double xl = pcthezpEJ->at(l);
            double yl = psthezpEJ->at(l);
            ppthezpEIpEJ->at(k)->at(l) = ppsthezpEIpEJ->at(k)->at(l) * c1 - ppcthezpEIpEJ->at(k)->at(l) * c2 +
                                         (xIk * xl - yIk * yl) * c3 + (yIk * xl + xIk * yl) * c4;
        }
        for (size_t l = k; l < 4; l++) {
            double xl = pcthezpEJ->at(l);
            double yl = psthezpEJ->at(l);
            double term = ppsthezpEJpEJ->at(k)->at(l) * c1 - ppcthezpEJpEJ->at(k)->at(l) * c2 +
                          (xk * xl - yk * yl) * c3 + (xk * yl + yk * xl) * c4;
            ppthezpEJpEJ->at(k)->at(l) = term;
            ppthezpEJpEJ->at(l)->at(k) = term;
        }
    }
}

KinematicIeJe::RowPtr AngleZIeqcJeqc::pvaluepEJ() {
    return pthezpEJ;
}
KinematicIeJe::MatPtr AngleZIeqcJeqc::ppvaluepEIpEJ() {
    return ppthezpEIpEJ;
}
KinematicIeJe::MatPtr AngleZIeqcJeqc::ppvaluepEJpEJ() {
    return ppthezpEJpEJ;
}

} // namespace Qor
