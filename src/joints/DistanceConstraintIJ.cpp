/*
 * Holds the origins of two end frames at a set distance. The measure distIeJe gives the length and
 * its partials by position (X) and orientation (E); each level calls the one below, then adds the
 * blocks its extra moving frame brings. Before the position Jacobians are filled, the level with
 * two moving frames checks that the distance has a direction.
 */
#include "joints/DistanceConstraintIJ.h"

#include "kinematics/DistIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

// DistanceConstraintIJ

DistanceConstraintIJ::DistanceConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<DistanceConstraintIJ> DistanceConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    // The concrete type is made here, so init_distIeJe() reaches the override for two moving
    // frames and the result is returned with its measure in place.
    auto con = std::make_shared<DistanceConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->init_distIeJe();
    return con;
}

void DistanceConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    init_distIeJe();
}

// A distance between two fixed frames is never built.
void DistanceConstraintIJ::init_distIeJe() {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintIJ::Measures DistanceConstraintIJ::measures() {
    return {distIeJe.get(), nullptr};
}

void DistanceConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    // Signed error: origins at (0,0,0) and (3,4,0) are 5 apart, so a constant of 5 gives 0 and a
    // constant of 7 gives -2.
    aG = distIeJe->value() - aConstant;
}

ConstraintType DistanceConstraintIJ::type() {
    return ConstraintType::displacement;
}

// DistanceConstraintIqcJc

template class ConstraintIqcJcLevel<DistanceConstraintIJ>;

DistanceConstraintIqcJc::DistanceConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<DistanceConstraintIJ>(std::move(frmi), std::move(frmj)) {}

void DistanceConstraintIqcJc::init_distIeJe() {
    distIeJe = CREATE<DistIeqcJec>::With(frmI, frmJ);
}

void DistanceConstraintIqcJc::calcPostDynCorrectorIteration() {
    // Runs first because it checks the measure before the partials below are read from it.
    DistanceConstraintIJ::calcPostDynCorrectorIteration();
    pGpXI = distIeJe->pvaluepXI();
    pGpEI = distIeJe->pvaluepEI();
    ppGpXIpXI = distIeJe->ppvaluepXIpXI();
    ppGpXIpEI = distIeJe->ppvaluepXIpEI();
    ppGpEIpEI = distIeJe->ppvaluepEIpEI();
}

// DistanceConstraintIqcJqc

template class ConstraintIqcJqcLevel<DistanceConstraintIqcJc>;

DistanceConstraintIqcJqc::DistanceConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<DistanceConstraintIqcJc>(std::move(frmi), std::move(frmj)) {}

void DistanceConstraintIqcJqc::init_distIeJe() {
    distIeJe = CREATE<DistIeqcJeqc>::With(frmI, frmJ);
}

void DistanceConstraintIqcJqc::calcPostDynCorrectorIteration() {
    // Four coordinate groups (XI, EI, XJ, EJ) make 16 second-partial blocks. The level below
    // stores three and this one seven; the other six are transposes of stored mixed blocks.
    DistanceConstraintIqcJc::calcPostDynCorrectorIteration();
    pGpXJ = distIeJe->pvaluepXJ();
    pGpEJ = distIeJe->pvaluepEJ();
    ppGpXIpXJ = distIeJe->ppvaluepXIpXJ();
    ppGpEIpXJ = distIeJe->ppvaluepEIpXJ();
    ppGpXJpXJ = distIeJe->ppvaluepXJpXJ();
    ppGpXIpEJ = distIeJe->ppvaluepXIpEJ();
    ppGpEIpEJ = distIeJe->ppvaluepEIpEJ();
    ppGpXJpEJ = distIeJe->ppvaluepXJpEJ();
    ppGpEJpEJ = distIeJe->ppvaluepEJpEJ();
}

void DistanceConstraintIqcJqc::checkGradient() {
    // The gradient of a distance is the difference vector divided by its length, which is
    // undefined at length zero. The distance itself is still a valid number there, so the check
    // guards the Jacobian fills and not the value.
    if (lacksDirection()) {
        throw SimulationStoppingError("Qor: " + ownedName() +
                                      " has no direction: the origins of its end frames coincide.");
    }
}

void DistanceConstraintIqcJqc::fillPosICJacob(SpMatPtr mat) {
    // Checked before the fill, so a throw leaves mat without any entries from this constraint.
    checkGradient();
    // The qualified name calls the inherited fill; a plain call would recurse into this override.
    ConstraintIqcJqcLevel<DistanceConstraintIqcJc>::fillPosICJacob(mat);
}

void DistanceConstraintIqcJqc::fillPosKineJacob(SpMatPtr mat) {
    checkGradient();
    ConstraintIqcJqcLevel<DistanceConstraintIqcJc>::fillPosKineJacob(mat);
}

std::string DistanceConstraintIqcJqc::constraintSpec() {
    return "DistanceConstraintIJ";
}

// DistanceConstraintIqctJqc

template class ConstraintIqctJqcLevel<DistanceConstraintIqcJqc>;

DistanceConstraintIqctJqc::DistanceConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqctJqcLevel<DistanceConstraintIqcJqc>(std::move(frmi), std::move(frmj)) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
