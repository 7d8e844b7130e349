/*
 * Evaluates the difference of two frame origins along one global axis and hands out its partials,
 * each class level adding its own set to what its parent computed. Global initialisation sets the
 * constant unit rows and makes a first reading of the second partials. A recomputation then
 * refreshes the value, the second partials and the Euler-parameter rows, parent level first. The
 * time terms come separately from the velocity and acceleration hooks, so the accessors only
 * return what the last hook stored.
 */
#include "kinematics/DispCompIecJecO.h"

#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"

namespace Qor {

namespace {

// e_axis scaled by sign, a new row of 3.
std::shared_ptr<FullRow<double>> unitRow(size_t axis, double sign) {
    // For axis 1 and sign -1 the row is (0, -1, 0).
    auto row = kine::zeroRow(3);
    row->at(axis) = sign;
    return row;
}

} // namespace

// axis stays at SIZE_MAX here, so a real axis (0 to 2) must be set before any hook indexes with
// it.
DispCompIecJecO::DispCompIecJecO() = default;

DispCompIecJecO::DispCompIecJecO(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : KinematicIeJe(frmi, frmj), axis(axs) {}

void DispCompIecJecO::calcPostDynCorrectorIteration() {
    requireFrames("calcPostDynCorrectorIteration");
    riIeJeO = frmJ->riOeO(axis) - frmI->riOeO(axis);
}

double DispCompIecJecO::value() {
    return riIeJeO;
}

namespace {

// target(k, l) := factor·pprOeOpEpE(k, l)[axis], rewritten in place (the frame rewrote its second
// partials in place).
void secondPartialsInto(const EndFrameqc& frame, size_t axis, double factor, FullMatrix<double>& target) {
    // Only entries are assigned, so target must already be 4x4. Each entry of the frame's matrix
    // is a 3-column, from which the one component is taken.
    for (size_t k = 0; k < 4; k++) {
        const auto& rowk = frame.pprOeOpEpE->rowAt(k);
        FullRow<double>& row = target.rowAt(k);
        for (size_t l = 0; l < 4; l++) {
            row[l] = factor * rowk.at(l)->at(axis);
        }
    }
}

} // namespace

DispCompIeqcJecO::DispCompIeqcJecO() = default;

DispCompIeqcJecO::DispCompIeqcJecO(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : DispCompIecJecO(frmi, frmj, axs) {}

void DispCompIeqcJecO::initializeGlobally() {
    requireFrames("initializeGlobally");
    priIeJeOpXI = unitRow(axis, -1.0);
    // Constant for a frame that moves only with its part: A is quadratic in E. A time-driven
    // frame I has them from its first pose update on.
    takeppriIeJeOpEIpEI(true);
}

void DispCompIeqcJecO::takeppriIeJeOpEIpEI(bool atGlobalInit) {
    auto& efrmI = static_cast<EndFrameqc&>(*frmI);
    // The first lambda makes a new negated matrix; the second overwrites the entries of the
    // present one, so it needs a matrix that the first has made.
    followSecondPartials(
        efrmI.pprOeOpEpE, secondPartialsCount(efrmI, true, sourceOfppriIeJeOpEIpEI), sourceOfppriIeJeOpEIpEI,
        atGlobalInit, [&] { ppriIeJeOpEIpEI = efrmI.ppriOeOpEpE(axis)->times(-1.0); },
        [&] { secondPartialsInto(efrmI, axis, -1.0, *ppriIeJeOpEIpEI); });
}

void DispCompIeqcJecO::calcPostDynCorrectorIteration() {
    DispCompIecJecO::calcPostDynCorrectorIteration();
    takeppriIeJeOpEIpEI(false);
    auto efrmI = std::static_pointer_cast<EndFrameqc>(frmI);
    // The sign differs from the frame's own row, so the negated numbers go into a row of this
    // object and the frame's stays unchanged.
    kine::timesInto(*efrmI->priOeOpE(axis), -1.0, priIeJeOpEI);
}

KinematicIeJe::RowPtr DispCompIeqcJecO::pvaluepXI() {
    return priIeJeOpXI;
}
KinematicIeJe::RowPtr DispCompIeqcJecO::pvaluepEI() {
    return priIeJeOpEI;
}
KinematicIeJe::MatPtr DispCompIeqcJecO::ppvaluepEIpEI() {
    return ppriIeJeOpEIpEI;
}

DispCompIeqcJeqcO::DispCompIeqcJeqcO() = default;

DispCompIeqcJeqcO::DispCompIeqcJeqcO(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : DispCompIeqcJecO(frmi, frmj, axs) {}

void DispCompIeqcJeqcO::initializeGlobally() {
    DispCompIeqcJecO::initializeGlobally();
    priIeJeOpXJ = unitRow(axis, 1.0);
    takeppriIeJeOpEJpEJ(true);
}

void DispCompIeqcJeqcO::takeppriIeJeOpEJpEJ(bool atGlobalInit) {
    auto& efrmJ = static_cast<EndFrameqc&>(*frmJ);
    followSecondPartials(
        efrmJ.pprOeOpEpE, secondPartialsCount(efrmJ, true, sourceOfppriIeJeOpEJpEJ), sourceOfppriIeJeOpEJpEJ,
        atGlobalInit, [&] { ppriIeJeOpEJpEJ = efrmJ.ppriOeOpEpE(axis); },
        [&] { secondPartialsInto(efrmJ, axis, 1.0, *ppriIeJeOpEJpEJ); });
}

void DispCompIeqcJeqcO::calcPostDynCorrectorIteration() {
    DispCompIeqcJecO::calcPostDynCorrectorIteration();
    takeppriIeJeOpEJpEJ(false);
    auto efrmJ = std::static_pointer_cast<EndFrameqc>(frmJ);
    // J counts with a plus sign, so the frame's row serves unscaled. Writing through priIeJeOpEJ
    // would alter the frame's partials.
    priIeJeOpEJ = efrmJ->priOeOpE(axis);
}

KinematicIeJe::RowPtr DispCompIeqcJeqcO::pvaluepXJ() {
    return priIeJeOpXJ;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcO::pvaluepEJ() {
    return priIeJeOpEJ;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcO::ppvaluepEJpEJ() {
    return ppriIeJeOpEJpEJ;
}

DispCompIeqctJeqcO::DispCompIeqctJeqcO() = default;

DispCompIeqctJeqcO::DispCompIeqctJeqcO(EndFramePtr frmi, EndFramePtr frmj, size_t axs)
    : DispCompIeqcJeqcO(frmi, frmj, axs) {}

// The second partials of a time-driven frame I vary with time and do not exist before its first
// pose update: the recomputation reads them (DispCompIeqcJecO::takeppriIeJeOpEIpEI).

void DispCompIeqctJeqcO::preVelIC() {
    Item::preVelIC();
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    priIeJeOpt = -efrmI->priOeOpt(axis);
}

void DispCompIeqctJeqcO::preAccIC() {
    Item::preAccIC();
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    kine::timesInto(*efrmI->ppriOeOpEpt(axis), -1.0, ppriIeJeOpEIpt);
    ppriIeJeOptpt = -efrmI->ppriOeOptpt(axis);
}

double DispCompIeqctJeqcO::pvaluept() {
    return priIeJeOpt;
}
double DispCompIeqctJeqcO::ppvalueptpt() {
    return ppriIeJeOptpt;
}
KinematicIeJe::RowPtr DispCompIeqctJeqcO::ppvaluepEIpt() {
    return ppriIeJeOpEIpt;
}

} // namespace Qor
