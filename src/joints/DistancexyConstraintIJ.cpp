/*
 * Evaluates x² + y² - c² for two end frames, with its first and second partials. Each derived
 * level runs the level below it and then adds its own blocks, so one calcPostDynCorrectorIteration
 * on the top level yields G, the frame-I blocks, the frame-J blocks and the cross blocks. pGpa and
 * ppGpapb form the blocks from the values and partials of the two displacement components. Those
 * components must therefore exist (init_xyIeJeIe) and be up to date before the calculation runs.
 * The position fills test for a missing direction before they write.
 */
#include "joints/DistancexyConstraintIJ.h"

#include "kinematics/DispCompIecJecIe.h"
#include "numerics/Exceptions.h"

namespace Qor {

// DistancexyConstraintIJ

DistancexyConstraintIJ::DistancexyConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

// The object is built at the top level, so the virtual init_xyIeJeIe reaches the override whose
// components have partials by both frames.
std::shared_ptr<DistancexyConstraintIJ> DistancexyConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    auto con = std::make_shared<DistancexyConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->init_xyIeJeIe();
    return con;
}

// The measures are made anew on each call; pointers obtained earlier from measures() do not
// survive it.
void DistancexyConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_xyIeJeIe();
}

// Reached only on a level without an override: the choice of component class depends on which
// frames have coordinates, and this level knows neither.
void DistancexyConstraintIJ::init_xyIeJeIe() {
    throw SimulationStoppingError("To be implemented.");
}

// Plain pointers without ownership; the shared pointers of this object keep the components alive.
ConstraintIJ::Measures DistancexyConstraintIJ::measures() {
    return {xIeJeIe.get(), yIeJeIe.get()};
}

// The squared form needs no square root and stays differentiable at x = y = 0. G is thus in
// squared length: x = 3, y = 4, c = 5 gives 0, while c = 4 gives 9 although the distance is off by
// 1 only. The sign of the constant has no effect.
void DistancexyConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    double x = xIeJeIe->value();
    double y = yIeJeIe->value();
    aG = x * x + y * y - aConstant * aConstant;
}

ConstraintType DistancexyConstraintIJ::type() {
    return ConstraintType::displacement;
}

// DistancexyConstraintIqcJc

template class ConstraintIqcJcLevel<DistancexyConstraintIJ>;

DistancexyConstraintIqcJc::DistancexyConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<DistancexyConstraintIJ>(std::move(frmi), std::move(frmj)) {}

void DistancexyConstraintIqcJc::init_xyIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 0);
    yIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 1);
}

// The row takes its length from xa, so ya must be as long. With parallel frames, x = 3, y = 4, xa
// = (-1, 0, 0) and ya = (0, -1, 0) give (-6, -8, 0).
DistancexyConstraintIqcJc::RowPtr DistancexyConstraintIqcJc::pGpa(const RowPtr& xa, const RowPtr& ya) const {
    double x = xIeJeIe->value();
    double y = yIeJeIe->value();
    auto row = std::make_shared<FullRow<double>>(xa->size());
    for (size_t k = 0; k < xa->size(); k++) {
        row->at(k) = 2.0 * (x * xa->at(k) + y * ya->at(k));
    }
    return row;
}

// Rows run over the coordinates a, columns over b, so the order of the arguments decides the
// layout of a cross block. The products of first partials remain where the components are linear:
// with parallel frames the XI-XI block is diag(2, 2, 0), whatever x and y are.
DistancexyConstraintIqcJc::MatPtr DistancexyConstraintIqcJc::ppGpapb(const RowPtr& xa, const RowPtr& xb,
                                                                     const RowPtr& ya, const RowPtr& yb,
                                                                     const MatPtr& xab,
                                                                     const MatPtr& yab) const {
    double x = xIeJeIe->value();
    double y = yIeJeIe->value();
    auto mat = std::make_shared<FullMatrix<double>>(xa->size(), xb->size());
    for (size_t i = 0; i < xa->size(); i++) {
        auto& row = mat->at(i);
        for (size_t j = 0; j < xb->size(); j++) {
            double sum = xa->at(i) * xb->at(j) + ya->at(i) * yb->at(j);
            // The test of xab stands for both matrices: pass both or neither, since yab is read
            // without a test of its own.
            if (xab) {
                sum += x * xab->at(i)->at(j) + y * yab->at(i)->at(j);
            }
            row->at(j) = 2.0 * sum;
        }
    }
    return mat;
}

// G comes first through the base; the blocks read only the measures, not G or each other, so their
// order among themselves is free.
void DistancexyConstraintIqcJc::calcPostDynCorrectorIteration() {
    DistancexyConstraintIJ::calcPostDynCorrectorIteration();
    calc_pGpXI();
    calc_pGpEI();
    calc_ppGpXIpXI();
    calc_ppGpXIpEI();
    calc_ppGpEIpEI();
}

void DistancexyConstraintIqcJc::calc_pGpXI() {
    pGpXI = pGpa(xIeJeIe->pvaluepXI(), yIeJeIe->pvaluepXI());
}

void DistancexyConstraintIqcJc::calc_pGpEI() {
    pGpEI = pGpa(xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI());
}

void DistancexyConstraintIqcJc::calc_ppGpXIpXI() {
    ppGpXIpXI = ppGpapb(xIeJeIe->pvaluepXI(), xIeJeIe->pvaluepXI(), yIeJeIe->pvaluepXI(),
                        yIeJeIe->pvaluepXI(), nullptr, nullptr);
}

void DistancexyConstraintIqcJc::calc_ppGpXIpEI() {
    ppGpXIpEI = ppGpapb(xIeJeIe->pvaluepXI(), xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepXI(),
                        yIeJeIe->pvaluepEI(), xIeJeIe->ppvaluepXIpEI(), yIeJeIe->ppvaluepXIpEI());
}

void DistancexyConstraintIqcJc::calc_ppGpEIpEI() {
    ppGpEIpEI = ppGpapb(xIeJeIe->pvaluepEI(), xIeJeIe->pvaluepEI(), yIeJeIe->pvaluepEI(),
                        yIeJeIe->pvaluepEI(), xIeJeIe->ppvaluepEIpEI(), yIeJeIe->ppvaluepEIpEI());
}

// DistancexyConstraintIqcJqc

template class ConstraintIqcJqcLevel<DistancexyConstraintIqcJc>;

DistancexyConstraintIqcJqc::DistancexyConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<DistancexyConstraintIqcJc>(std::move(frmi), std::move(frmj)) {}

// Replaces the frame-I kind of component; the calc methods for XJ and EJ below depend on the
// partials by frame J that this kind supplies.
void DistancexyConstraintIqcJqc::init_xyIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 0);
    yIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 1);
}

void DistancexyConstraintIqcJqc::calcPostDynCorrectorIteration() {
    DistancexyConstraintIqcJc::calcPostDynCorrectorIteration();
    calc_pGpXJ();
    calc_pGpEJ();
    calc_ppGpXIpXJ();
    calc_ppGpEIpXJ();
    calc_ppGpXJpXJ();
    calc_ppGpXIpEJ();
    calc_ppGpEIpEJ();
    calc_ppGpXJpEJ();
    calc_ppGpEJpEJ();
}

void DistancexyConstraintIqcJqc::calc_pGpXJ() {
    pGpXJ = pGpa(xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ());
}

void DistancexyConstraintIqcJqc::calc_pGpEJ() {
    pGpEJ = pGpa(xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ());
}

void DistancexyConstraintIqcJqc::calc_ppGpXIpXJ() {
    ppGpXIpXJ = ppGpapb(xIeJeIe->pvaluepXI(), xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXI(),
                        yIeJeIe->pvaluepXJ(), nullptr, nullptr);
}

// Rows by EI and columns by XJ. The first partials must be passed in that order to match the
// layout of ppvaluepEIpXJ.
void DistancexyConstraintIqcJqc::calc_ppGpEIpXJ() {
    ppGpEIpXJ = ppGpapb(xIeJeIe->pvaluepEI(), xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepEI(),
                        yIeJeIe->pvaluepXJ(), xIeJeIe->ppvaluepEIpXJ(), yIeJeIe->ppvaluepEIpXJ());
}

void DistancexyConstraintIqcJqc::calc_ppGpXJpXJ() {
    ppGpXJpXJ = ppGpapb(xIeJeIe->pvaluepXJ(), xIeJeIe->pvaluepXJ(), yIeJeIe->pvaluepXJ(),
                        yIeJeIe->pvaluepXJ(), nullptr, nullptr);
}

// No mixed term: XI and EJ enter rJ - rI as separate summands, so neither changes the other's
// effect on x and y.
void DistancexyConstraintIqcJqc::calc_ppGpXIpEJ() {
    ppGpXIpEJ = ppGpapb(xIeJeIe->pvaluepXI(), xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepXI(),
                        yIeJeIe->pvaluepEJ(), nullptr, nullptr);
}

void DistancexyConstraintIqcJqc::calc_ppGpEIpEJ() {
    ppGpEIpEJ = ppGpapb(xIeJeIe->pvaluepEI(), xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEI(),
                        yIeJeIe->pvaluepEJ(), xIeJeIe->ppvaluepEIpEJ(), yIeJeIe->ppvaluepEIpEJ());
}

// XJ and the offset turned by EJ are likewise added in rJ, which leaves only the products of first
// partials.
void DistancexyConstraintIqcJqc::calc_ppGpXJpEJ() {
    ppGpXJpEJ = ppGpapb(xIeJeIe->pvaluepXJ(), xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepXJ(),
                        yIeJeIe->pvaluepEJ(), nullptr, nullptr);
}

void DistancexyConstraintIqcJqc::calc_ppGpEJpEJ() {
    ppGpEJpEJ = ppGpapb(xIeJeIe->pvaluepEJ(), xIeJeIe->pvaluepEJ(), yIeJeIe->pvaluepEJ(),
                        yIeJeIe->pvaluepEJ(), xIeJeIe->ppvaluepEJpEJ(), yIeJeIe->ppvaluepEJpEJ());
}

void DistancexyConstraintIqcJqc::checkGradient() {
    if (lacksDirection()) {
        throw SimulationStoppingError(
            "Qor: " + ownedName() + " has no direction: the origin of frame J lies on the z axis of frame I.");
    }
}

// The check precedes the fill, so a run that stops here leaves mat without entries from this
// constraint.
void DistancexyConstraintIqcJqc::fillPosICJacob(SpMatPtr mat) {
    checkGradient();
    ConstraintIqcJqcLevel<DistancexyConstraintIqcJc>::fillPosICJacob(mat);
}

void DistancexyConstraintIqcJqc::fillPosKineJacob(SpMatPtr mat) {
    checkGradient();
    ConstraintIqcJqcLevel<DistancexyConstraintIqcJc>::fillPosKineJacob(mat);
}

std::string DistancexyConstraintIqcJqc::constraintSpec() {
    return "DistancexyConstraintIJ";
}

} // namespace Qor
