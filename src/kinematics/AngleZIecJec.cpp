#include "kinematics/AngleZIecJec.h"

#include <cmath>

#include "numerics/CREATE.h"
#include "numerics/Numeric.h"

namespace Qor {

namespace {

constexpr double twoPi = 6.283185307179586;

bool isNotSet(double angle) {
    return angle == std::numeric_limits<double>::min();
}

} // namespace

// ---- AngleZIecJec ----------------------------------------------------------

AngleZIecJec::AngleZIecJec() = default;

AngleZIecJec::AngleZIecJec(EndFrmsptr frmi, EndFrmsptr frmj) : KinematicIeJe(frmi, frmj) {}

void AngleZIecJec::initialize() {
    KinematicIeJe::initialize();
    init_aAijIeJe();
}

// A measure made without initialize() gets its sub-measures here.
void AngleZIecJec::initializeLocally() {
    if (!aA00IeJe) {
        init_aAijIeJe();
    }
    aA00IeJe->initializeLocally();
    aA10IeJe->initializeLocally();
}

void AngleZIecJec::initializeGlobally() {
    aA00IeJe->initializeGlobally();
    aA10IeJe->initializeGlobally();
}

// The first placement: atan2 in (-π/2, π/2) when x > 0, otherwise the [0, 2π) arctangent, which
// then lies in [π/2, 3π/2]; the recomputation that follows keeps it.
void AngleZIecJec::postInput() {
    aA00IeJe->postInput();
    aA10IeJe->postInput();
    if (isNotSet(thez)) {
        double x = aA00IeJe->value();
        double y = aA10IeJe->value();
        thez = x > 0.0 ? std::atan2(y, x) : Numeric::arcTan0to2piYoverX(y, x);
    }
    calcPostDynCorrectorIteration();
}

void AngleZIecJec::prePosIC() {
    aA00IeJe->prePosIC();
    aA10IeJe->prePosIC();
    calcPostDynCorrectorIteration();
}

void AngleZIecJec::postPosICIteration() {
    aA00IeJe->postPosICIteration();
    aA10IeJe->postPosICIteration();
    calcPostDynCorrectorIteration();
}

void AngleZIecJec::preVelIC() {
    aA00IeJe->preVelIC();
    aA10IeJe->preVelIC();
    calcPostDynCorrectorIteration();
}

void AngleZIecJec::preAccIC() {
    aA00IeJe->preAccIC();
    aA10IeJe->preAccIC();
    calcPostDynCorrectorIteration();
}

void AngleZIecJec::simUpdateAll() {
    aA00IeJe->simUpdateAll();
    aA10IeJe->simUpdateAll();
    KinematicIeJe::simUpdateAll();
}

// The sub-measures are fresh: every hook runs them first.
void AngleZIecJec::calcPostDynCorrectorIteration() {
    double x = aA00IeJe->value();
    double y = aA10IeJe->value();
    double d = x * x + y * y;
    double f1 = x / d;
    double f2 = y / d;
    double f3 = 2.0 * x * y / (d * d);
    double f4 = (y * y - x * x) / (d * d);
    // x = y = 0 (or so close that the factors overflow): the angle is undefined, keep the last.
    defined = std::isfinite(f1) && std::isfinite(f2) && std::isfinite(f3) && std::isfinite(f4);
    if (!defined) {
        return;
    }
    // Nearest branch c + 2πn to the previous angle; std::round takes halves away from zero.
    double c = Numeric::arcTan0to2piYoverX(y, x);
    thez = std::round((thez - c) / twoPi) * twoPi + c;
    c1 = f1;
    c2 = f2;
    c3 = f3;
    c4 = f4;
}

double AngleZIecJec::value() {
    return thez;
}

// ---- AngleZIeqcJec ---------------------------------------------------------

AngleZIeqcJec::AngleZIeqcJec() {
    allocateI();
}

AngleZIeqcJec::AngleZIeqcJec(EndFrmsptr frmi, EndFrmsptr frmj) : AngleZIecJec(frmi, frmj) {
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
        return;
    }
    pcthezpEI = aA00IeJe->pvaluepEI();
    psthezpEI = aA10IeJe->pvaluepEI();
    auto ppcthezpEIpEI = aA00IeJe->ppvaluepEIpEI();
    auto ppsthezpEIpEI = aA10IeJe->ppvaluepEIpEI();
    for (size_t k = 0; k < 4; k++) {
        double xk = pcthezpEI->at(k);
        double yk = psthezpEI->at(k);
        pthezpEI->at(k) = yk * c1 - xk * c2;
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

KinematicIeJe::FRowDsptr AngleZIeqcJec::pvaluepEI() {
    return pthezpEI;
}
KinematicIeJe::FMatDsptr AngleZIeqcJec::ppvaluepEIpEI() {
    return ppthezpEIpEI;
}

// ---- AngleZIeqcJeqc --------------------------------------------------------

AngleZIeqcJeqc::AngleZIeqcJeqc() {
    allocateJ();
}

AngleZIeqcJeqc::AngleZIeqcJeqc(EndFrmsptr frmi, EndFrmsptr frmj) : AngleZIeqcJec(frmi, frmj) {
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

KinematicIeJe::FRowDsptr AngleZIeqcJeqc::pvaluepEJ() {
    return pthezpEJ;
}
KinematicIeJe::FMatDsptr AngleZIeqcJeqc::ppvaluepEIpEJ() {
    return ppthezpEIpEJ;
}
KinematicIeJe::FMatDsptr AngleZIeqcJeqc::ppvaluepEJpEJ() {
    return ppthezpEJpEJ;
}

} // namespace Qor
