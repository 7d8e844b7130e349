#include "joints/GearConstraintIJ.h"

#include <cfloat>

#include "kinematics/OrbitAngleZIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

// GearConstraintIJ

GearConstraintIJ::GearConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

// Both radii are still 0.0 on return, and ratio() would be 0/0; the caller sets them before the
// first evaluation.
std::shared_ptr<GearConstraintIJ> GearConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    auto con = std::make_shared<GearConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    con->initorbitsIJ();
    return con;
}

void GearConstraintIJ::initialize() {
    ConstraintIJ::initialize();
    initorbitsIJ();
}

void GearConstraintIJ::initorbitsIJ() {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintIJ::Measures GearConstraintIJ::measures() {
    return {orbitIeJe.get(), orbitJeIe.get()};
}

// The angles must be placed before the constant is taken from them. With radiusI = 2, radiusJ = 1,
// θIJ = 0.5 and θJI = 0.25 the constant becomes 0.25 + 2·0.5 = 1.25, and G starts at 0.
void GearConstraintIJ::postInput() {
    forEachMeasure(&Item::postInput);
    // The exact comparison works because the marker value is assigned, not computed. A constant
    // given by the caller, 0.0 included, is kept, as is the phase found by an earlier postInput.
    if (aConstant == DBL_MIN) {
        aConstant = orbitJeIe->value() + ratio() * orbitIeJe->value();
    }
    Constraint::postInput();
}

void GearConstraintIJ::calcPostDynCorrectorIteration() {
    requireMeasures("calcPostDynCorrectorIteration");
    aG = orbitJeIe->value() + ratio() * orbitIeJe->value() - aConstant;
}

ConstraintType GearConstraintIJ::type() {
    return ConstraintType::essential;
}

double GearConstraintIJ::ratio() {
    return radiusI / radiusJ;
}

// GearConstraintIqcJc

template class ConstraintIqcJcLevel<GearConstraintIJ>;

GearConstraintIqcJc::GearConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<GearConstraintIJ>(std::move(frmi), std::move(frmj)) {}

void GearConstraintIqcJc::initorbitsIJ() {
    orbitIeJe = CREATE<OrbitAngleZIeqcJec>::With(frmI, frmJ);
    orbitJeIe = CREATE<OrbitAngleZIeqcJec>::With(frmJ, frmI);
}

void GearConstraintIqcJc::calcPostDynCorrectorIteration() {
    GearConstraintIJ::calcPostDynCorrectorIteration();
    double r = ratio();
    combineRowsInto(pGpXI, {{1.0, orbitJeIe->pvaluepXJ()}, {r, orbitIeJe->pvaluepXI()}});
    combineRowsInto(pGpEI, {{1.0, orbitJeIe->pvaluepEJ()}, {r, orbitIeJe->pvaluepEI()}});
    combineInto(ppGpXIpXI, {{1.0, orbitJeIe->ppvaluepXJpXJ()}, {r, orbitIeJe->ppvaluepXIpXI()}});
    combineInto(ppGpXIpEI, {{1.0, orbitJeIe->ppvaluepXJpEJ()}, {r, orbitIeJe->ppvaluepXIpEI()}});
    combineInto(ppGpEIpEI, {{1.0, orbitJeIe->ppvaluepEJpEJ()}, {r, orbitIeJe->ppvaluepEIpEI()}});
}

// GearConstraintIqcJqc

template class ConstraintIqcJqcLevel<GearConstraintIqcJc>;

GearConstraintIqcJqc::GearConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<GearConstraintIqcJc>(std::move(frmi), std::move(frmj)) {}

// With coordinates on both frames each angle has partials by its first and its second frame; the
// exchanged names below need both kinds.
void GearConstraintIqcJqc::initorbitsIJ() {
    orbitIeJe = CREATE<OrbitAngleZIeqcJeqc>::With(frmI, frmJ);
    orbitJeIe = CREATE<OrbitAngleZIeqcJeqc>::With(frmJ, frmI);
}

void GearConstraintIqcJqc::calcPostDynCorrectorIteration() {
    GearConstraintIqcJc::calcPostDynCorrectorIteration();
    double r = ratio();
    combineRowsInto(pGpXJ, {{1.0, orbitJeIe->pvaluepXI()}, {r, orbitIeJe->pvaluepXJ()}});
    combineRowsInto(pGpEJ, {{1.0, orbitJeIe->pvaluepEI()}, {r, orbitIeJe->pvaluepEJ()}});
    // The flag true transposes a block. θJI's first frame is J, so its XI-XJ block has rows by our
    // XJ: entry (0, 2) here takes its entry (2, 0).
    combineInto(ppGpXIpXJ, {{1.0, orbitJeIe->ppvaluepXIpXJ(), true}, {r, orbitIeJe->ppvaluepXIpXJ()}});
    combineInto(ppGpXIpEJ, {{1.0, orbitJeIe->ppvaluepEIpXJ(), true}, {r, orbitIeJe->ppvaluepXIpEJ()}});
    combineInto(ppGpEIpXJ, {{1.0, orbitJeIe->ppvaluepXIpEJ(), true}, {r, orbitIeJe->ppvaluepEIpXJ()}});
    combineInto(ppGpEIpEJ, {{1.0, orbitJeIe->ppvaluepEIpEJ(), true}, {r, orbitIeJe->ppvaluepEIpEJ()}});
    combineInto(ppGpXJpXJ, {{1.0, orbitJeIe->ppvaluepXIpXI()}, {r, orbitIeJe->ppvaluepXJpXJ()}});
    combineInto(ppGpXJpEJ, {{1.0, orbitJeIe->ppvaluepXIpEI()}, {r, orbitIeJe->ppvaluepXJpEJ()}});
    combineInto(ppGpEJpEJ, {{1.0, orbitJeIe->ppvaluepEIpEI()}, {r, orbitIeJe->ppvaluepEJpEJ()}});
}

std::string GearConstraintIqcJqc::constraintSpec() {
    return "GearConstraintIJ";
}

} // namespace Qor
