/*
 * Couples the advance along I's z axis to the rotation about it, in one equation scaled by 2π so
 * that the pitch enters as length per turn. Either initialize or With makes the two measures
 * through virtual calls that the levels override; postInput then settles the constant, and a
 * recomputation turns the values and partials the measures hold into G and its blocks. The derived
 * levels call the one beneath first and add the blocks of one more frame. The factors 2π and
 * -pitch stand in measured() and in both derived recomputations, and must agree in all three.
 */
#include "joints/ScrewConstraintIJ.h"

#include <cfloat>

#include "kinematics/AngleZIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "numerics/Exceptions.h"

namespace Qor {

// ScrewConstraintIJ

ScrewConstraintIJ::ScrewConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<ScrewConstraintIJ> ScrewConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    auto con = std::make_shared<ScrewConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initzIeJeIe();
    con->initthezIeJe();
    return con;
}

void ScrewConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_zthez();
}

void ScrewConstraintIJ::init_zthez() {
    initzIeJeIe();
    initthezIeJe();
}

void ScrewConstraintIJ::initzIeJeIe() {
    throw SimulationStoppingError("To be implemented.");
}

void ScrewConstraintIJ::initthezIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintIJ::Measures ScrewConstraintIJ::measures() {
    return {zIeJeIe.get(), thezIeJe.get()};
}

void ScrewConstraintIJ::postInput() {
    forEachMeasure(&Item::postInput);
    if (aConstant == DBL_MIN) {
        aConstant = measured();
    }
    // Comes last because its recomputation subtracts aConstant and would otherwise work with the
    // not-set value.
    Constraint::postInput();
}

double ScrewConstraintIJ::measured() {
    // With pitch = 2, a full turn (θ = 2π) and an advance of z = 2 give 2π·2 - 2·2π = 0, so G does
    // not change. θ must run on over turns: a jump back by 2π would change G by 2π·pitch.
    return 6.283185307179586 * zIeJeIe->value() - pitch * thezIeJe->value();
}

void ScrewConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    aG = measured() - aConstant;
}

ConstraintType ScrewConstraintIJ::type() {
    return ConstraintType::essential;
}

// ScrewConstraintIqcJc

template class ConstraintIqcJcLevel<ScrewConstraintIJ>;

ScrewConstraintIqcJc::ScrewConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<ScrewConstraintIJ>(std::move(frmi), std::move(frmj)) {}

void ScrewConstraintIqcJc::initzIeJeIe() {
    zIeJeIe = CREATE<DispCompIeqcJecIe>::With(frmI, frmJ, 2);
}

void ScrewConstraintIqcJc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJec>::With(frmI, frmJ);
}

void ScrewConstraintIqcJc::calcPostDynCorrectorIteration() {
    ScrewConstraintIJ::calcPostDynCorrectorIteration();
    double cz = 6.283185307179586; // 2π
    // Negative because measured() subtracts the rotation term; with the other sign the partials
    // would belong to a thread of opposite hand.
    double ct = -pitch;
    combineRowsInto(pGpXI, {{cz, zIeJeIe->pvaluepXI()}});
    combineRowsInto(pGpEI, {{cz, zIeJeIe->pvaluepEI()}, {ct, thezIeJe->pvaluepEI()}});
    combineInto(ppGpXIpEI, {{cz, zIeJeIe->ppvaluepXIpEI()}});
    combineInto(ppGpEIpEI, {{cz, zIeJeIe->ppvaluepEIpEI()}, {ct, thezIeJe->ppvaluepEIpEI()}});
}

// ScrewConstraintIqcJqc

template class ConstraintIqcJqcLevel<ScrewConstraintIqcJc>;

ScrewConstraintIqcJqc::ScrewConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<ScrewConstraintIqcJc>(std::move(frmi), std::move(frmj)) {}

void ScrewConstraintIqcJqc::initzIeJeIe() {
    zIeJeIe = CREATE<DispCompIeqcJeqcIe>::With(frmI, frmJ, 2);
}

void ScrewConstraintIqcJqc::initthezIeJe() {
    thezIeJe = CREATE<AngleZIeqcJeqc>::With(frmI, frmJ);
}

void ScrewConstraintIqcJqc::calcPostDynCorrectorIteration() {
    ScrewConstraintIqcJc::calcPostDynCorrectorIteration();
    double cz = 6.283185307179586; // 2π
    double ct = -pitch;
    combineRowsInto(pGpXJ, {{cz, zIeJeIe->pvaluepXJ()}});
    combineRowsInto(pGpEJ, {{cz, zIeJeIe->pvaluepEJ()}, {ct, thezIeJe->pvaluepEJ()}});
    combineInto(ppGpEIpXJ, {{cz, zIeJeIe->ppvaluepEIpXJ()}});
    combineInto(ppGpEIpEJ, {{cz, zIeJeIe->ppvaluepEIpEJ()}, {ct, thezIeJe->ppvaluepEIpEJ()}});
    combineInto(ppGpEJpEJ, {{cz, zIeJeIe->ppvaluepEJpEJ()}, {ct, thezIeJe->ppvaluepEJpEJ()}});
}

std::string ScrewConstraintIqcJqc::constraintSpec() {
    return "ScrewConstraintIJ";
}

} // namespace Qor
