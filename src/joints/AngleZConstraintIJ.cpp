/*
 * Holds the angle of J about I's z axis by taking both the value and its partials from one measure
 * object. Initialisation picks the measure through a virtual call, so each level gets the kind
 * that supplies the partials it needs. Every recomputation then runs from the base outward: G
 * first, then the partials by I, then those by J.
 */
#include "joints/AngleZConstraintIJ.h"

#include "kinematics/AngleZIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

// AngleZConstraintIJ

AngleZConstraintIJ::AngleZConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<AngleZConstraintIJ> AngleZConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    // Made as the most derived level, although the pointer returned is of the base type; the base
    // level makes no measure of its own.
    auto con = std::make_shared<AngleZConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initialize();
    return con;
}

void AngleZConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    // Called here and not in the constructor, where virtual dispatch would stop at the level under
    // construction and never reach a derived override.
    initthezIeJe();
}

void AngleZConstraintIJ::initthezIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintIJ::Measures AngleZConstraintIJ::measures() {
    return {thezIeJe.get(), nullptr};
}

void AngleZConstraintIJ::postInput() {
    Constraint::postInput();
}

void AngleZConstraintIJ::calcPostDynCorrectorIteration() {
    // Runs before the measure is dereferenced on the next line.
    requireMeasures("calcPostDynCorrectorIteration");
    aG = thezIeJe->value() - aConstant;
}

ConstraintType AngleZConstraintIJ::type() {
    return ConstraintType::essential;
}

std::string AngleZConstraintIJ::constraintSpec() {
    return "AngleZConstraintIJ";
}

// AngleZConstraintIqcJc

template class ConstraintIqcJcLevel<AngleZConstraintIJ>;

AngleZConstraintIqcJc::AngleZConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<AngleZConstraintIJ>(std::move(frmi), std::move(frmj)) {
    // One entry per Euler parameter of frame I. These objects only stand in until the first
    // recomputation replaces the pointers.
    pGpEI = std::make_shared<FullRow<double>>(4);
    ppGpEIpEI = std::make_shared<FullMatrix<double>>(4, 4);
}

void AngleZConstraintIqcJc::initthezIeJe() {
    thezIeJe = std::make_shared<AngleZIeqcJec>(frmI, frmJ);
}

void AngleZConstraintIqcJc::calcPostDynCorrectorIteration() {
    AngleZConstraintIJ::calcPostDynCorrectorIteration();
    calc_pGpEI();
    calc_ppGpEIpEI();
}

void AngleZConstraintIqcJc::calc_pGpEI() {
    // Takes over the measure's row instead of filling the one made in the constructor, so a write
    // through pGpEI would change the measure too.
    pGpEI = thezIeJe->pvaluepEI();
}

void AngleZConstraintIqcJc::calc_ppGpEIpEI() {
    ppGpEIpEI = thezIeJe->ppvaluepEIpEI();
}

// AngleZConstraintIqcJqc

template class ConstraintIqcJqcLevel<AngleZConstraintIqcJc>;

AngleZConstraintIqcJqc::AngleZConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<AngleZConstraintIqcJc>(std::move(frmi), std::move(frmj)) {
    pGpEJ = std::make_shared<FullRow<double>>(4);
    ppGpEIpEJ = std::make_shared<FullMatrix<double>>(4, 4);
    ppGpEJpEJ = std::make_shared<FullMatrix<double>>(4, 4);
}

void AngleZConstraintIqcJqc::initthezIeJe() {
    thezIeJe = std::make_shared<AngleZIeqcJeqc>(frmI, frmJ);
}

void AngleZConstraintIqcJqc::calcPostDynCorrectorIteration() {
    AngleZConstraintIqcJc::calcPostDynCorrectorIteration();
    calc_pGpEJ();
    calc_ppGpEIpEJ();
    calc_ppGpEJpEJ();
}

void AngleZConstraintIqcJqc::calc_pGpEJ() {
    pGpEJ = thezIeJe->pvaluepEJ();
}

void AngleZConstraintIqcJqc::calc_ppGpEIpEJ() {
    ppGpEIpEJ = thezIeJe->ppvaluepEIpEJ();
}

void AngleZConstraintIqcJqc::calc_ppGpEJpEJ() {
    ppGpEJpEJ = thezIeJe->ppvaluepEJpEJ();
}

} // namespace Qor
