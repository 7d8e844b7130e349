/*
 * Ties the travel of frame J along I's x axis to its rotation about I's z axis, as one equation G
 * whose value and partials are linear combinations of those of two measures. The base class holds
 * the combination and leaves the making of the measures to overrides, so each level picks measures
 * that supply the partials it reads. The measures must exist before postInput, which settles the
 * constant, and before G is computed. A recomputation runs from the base outwards: G first, then
 * the frame-I blocks, then those of frame J.
 */
#include "joints/RackPinConstraintIJ.h"

#include <cfloat>

#include "kinematics/AngleZIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "numerics/Exceptions.h"

namespace Qor {

// RackPinConstraintIJ

RackPinConstraintIJ::RackPinConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<RackPinConstraintIJ> RackPinConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    auto con = std::make_shared<RackPinConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    // Called on the finished object, so the overrides of RackPinConstraintIqcJqc run and make
    // measures with partials by both frames.
    con->initxIeJeIe();
    con->initthezIeJe();
    return con;
}

void RackPinConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_xthez();
}

void RackPinConstraintIJ::init_xthez() {
    initxIeJeIe();
    initthezIeJe();
}

void RackPinConstraintIJ::initxIeJeIe() {
    throw SimulationStoppingError("To be implemented.");
}

void RackPinConstraintIJ::initthezIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintIJ::Measures RackPinConstraintIJ::measures() {
    return {xIeJeIe.get(), thezIeJe.get()};
}

void RackPinConstraintIJ::postInput() {
    forEachMeasure(&Item::postInput);
    // An exact comparison works because DBL_MIN is stored, not computed; a constant of 0.0 is
    // kept. With x = 0.3, pitchRadius = 0.05 and θ = 2 the constant becomes 0.3 + 0.1 = 0.4, and a
    // second postInput leaves it.
    if (aConstant == DBL_MIN) {
        aConstant = measured();
    }
    Constraint::postInput();
}

double RackPinConstraintIJ::measured() {
    return xIeJeIe->value() + pitchRadius * thezIeJe->value();
}

void RackPinConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    aG = measured() - aConstant;
}

ConstraintType RackPinConstraintIJ::type() {
    return ConstraintType::essential;
}

// RackPinConstraintIqcJc

template class ConstraintIqcJcLevel<RackPinConstraintIJ>;

RackPinConstraintIqcJc::RackPinConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<RackPinConstraintIJ>(std::move(frmi), std::move(frmj)) {}

void RackPinConstraintIqcJc::initxIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 0);
}

void RackPinConstraintIqcJc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJec>::With(frmI, frmJ);
}

void RackPinConstraintIqcJc::calcPostDynCorrectorIteration() {
    RackPinConstraintIJ::calcPostDynCorrectorIteration();
    // The derivatives of measured() by x and by θ; a change to that formula must be repeated here
    // and in RackPinConstraintIqcJqc.
    double cz = 1.0;
    double ct = pitchRadius;
    // θ does not depend on positions, so x alone contributes.
    combineRowsInto(pGpXI, {{cz, xIeJeIe->pvaluepXI()}});
    combineRowsInto(pGpEI, {{cz, xIeJeIe->pvaluepEI()}, {ct, thezIeJe->pvaluepEI()}});
    combineInto(ppGpXIpEI, {{cz, xIeJeIe->ppvaluepXIpEI()}});
    combineInto(ppGpEIpEI, {{cz, xIeJeIe->ppvaluepEIpEI()}, {ct, thezIeJe->ppvaluepEIpEI()}});
}

// RackPinConstraintIqcJqc

template class ConstraintIqcJqcLevel<RackPinConstraintIqcJc>;

RackPinConstraintIqcJqc::RackPinConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<RackPinConstraintIqcJc>(std::move(frmi), std::move(frmj)) {}

void RackPinConstraintIqcJqc::initxIeJeIe() {
    xIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 0);
}

void RackPinConstraintIqcJqc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJeqc>::With(frmI, frmJ);
}

void RackPinConstraintIqcJqc::calcPostDynCorrectorIteration() {
    RackPinConstraintIqcJc::calcPostDynCorrectorIteration();
    double cz = 1.0;
    double ct = pitchRadius;
    combineRowsInto(pGpXJ, {{cz, xIeJeIe->pvaluepXJ()}});
    combineRowsInto(pGpEJ, {{cz, xIeJeIe->pvaluepEJ()}, {ct, thezIeJe->pvaluepEJ()}});
    combineInto(ppGpEIpXJ, {{cz, xIeJeIe->ppvaluepEIpXJ()}});
    combineInto(ppGpEIpEJ, {{cz, xIeJeIe->ppvaluepEIpEJ()}, {ct, thezIeJe->ppvaluepEIpEJ()}});
    combineInto(ppGpEJpEJ, {{cz, xIeJeIe->ppvaluepEJpEJ()}, {ct, thezIeJe->ppvaluepEJpEJ()}});
}

std::string RackPinConstraintIqcJqc::constraintSpec() {
    return "RackPinConstraintIJ";
}

} // namespace Qor
