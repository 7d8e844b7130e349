#include "joints/AllowZRotationConstraintIqctJqc.h"

#include "model/MarkerFrame.h"
#include "numerics/EulerAngleszxz.h"
#include "numerics/Exceptions.h"
#include "symbolic/Symbolic.h"

namespace Qor {

AllowZRotationConstraintIqctJqc::AllowZRotationConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj,
                                                                 size_t axisi, size_t axisj)
    : DirectionCosineConstraintIqctJqc(std::move(frmi), std::move(frmj), axisi, axisj) {}

std::shared_ptr<AllowZRotationConstraintIqctJqc>
AllowZRotationConstraintIqctJqc::With(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj) {
    auto con =
        std::make_shared<AllowZRotationConstraintIqctJqc>(std::move(frmi), std::move(frmj), axisi, axisj);
    con->initialize();
    return con;
}

void AllowZRotationConstraintIqctJqc::postInput() {
    if (!frmJ) {
        throw SimulationStoppingError("Qor: " + classname() + " " + name + " needs an end frame J.");
    }
    auto* efrmIqct = dynamic_cast<EndFrameqct*>(frmI.get());
    if (efrmIqct == nullptr || efrmIqct->phiThePsiBlks == nullptr || frmI->getMarkerFrame() == nullptr) {
        throw SimulationStoppingError("Qor: " + classname() + " " + name +
                                      " needs a frame I turned by angle expressions on a marker.");
    }
    auto aAOm = frmI->getMarkerFrame()->aAOm;
    // Aᵀ·B gives J's axes in marker components; if J is aligned with the marker, the product is
    // the identity and theta is 0.
    auto aAImJe = aAOm->transposeTimesFullMatrix(frmJ->aAOe);
    auto angles = aAImJe->eulerAngleszxz();
    // The extraction returns the theta that rebuilds M on both of its branches, so it is taken as
    // it comes: frame I then starts turned exactly as J stands relative to I's marker.
    double theta = angles->at(1);
    // Must precede frame I's postInput, which would otherwise work from the old expression.
    // Entries 0 and 2 stay as the owner set them.
    efrmIqct->phiThePsiBlks->at(1) = std::make_shared<Constant>(theta);
    frmI->postInput();
    DirectionCosineConstraintIJ::postInput();
}

void AllowZRotationConstraintIqctJqc::postPosIC() {
    throw SimulationStoppingError("To be implemented.");
}

std::string AllowZRotationConstraintIqctJqc::constraintSpec() {
    return "AllowZRotationConstraintIJ";
}

} // namespace Qor
