#include "kinematics/DispCompIecJecO.h"

#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"

namespace Qor {

namespace {

// e_axis scaled by sign, a new row of 3.
std::shared_ptr<FullRow<double>> unitRow(size_t axis, double sign) {
    auto row = kine::zeroRow(3);
    row->at(axis) = sign;
    return row;
}

} // namespace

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
    takeSecondPartials(efrmI, efrmI.pprOeOpEpE, sourceOfppriIeJeOpEIpEI, atGlobalInit,
                       [&] { ppriIeJeOpEIpEI = efrmI.ppriOeOpEpE(axis)->times(-1.0); });
}

void DispCompIeqcJecO::calcPostDynCorrectorIteration() {
    DispCompIecJecO::calcPostDynCorrectorIteration();
    takeppriIeJeOpEIpEI(false);
    auto efrmI = std::static_pointer_cast<EndFrameqc>(frmI);
    priIeJeOpEI = efrmI->priOeOpE(axis)->times(-1.0);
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
    takeSecondPartials(efrmJ, efrmJ.pprOeOpEpE, sourceOfppriIeJeOpEJpEJ, atGlobalInit,
                       [&] { ppriIeJeOpEJpEJ = efrmJ.ppriOeOpEpE(axis); });
}

void DispCompIeqcJeqcO::calcPostDynCorrectorIteration() {
    DispCompIeqcJecO::calcPostDynCorrectorIteration();
    takeppriIeJeOpEJpEJ(false);
    auto efrmJ = std::static_pointer_cast<EndFrameqc>(frmJ);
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
    ppriIeJeOpEIpt = efrmI->ppriOeOpEpt(axis)->times(-1.0);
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
