#include "joints/PrescribedMotion.h"

#include "joints/AllowZRotationConstraintIqctJqc.h"
#include "model/EndFrameqct.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/RedundantConstraint.h"
#include "numerics/CREATE.h"
#include "numerics/EulerParameters.h"
#include "numerics/Exceptions.h"
#include "numerics/FullMatrix.h"
#include "symbolic/Symbolic.h"

namespace Qor {

// Overwrites all six expressions, so a drive has to be assigned after this call and before the
// first initializeGlobally(). Those left alone stay zero and add no offset or angle.
void PrescribedMotion::initialize() {
    Joint::initialize();
    xBlk = std::make_shared<Constant>(0.0);
    yBlk = std::make_shared<Constant>(0.0);
    zBlk = std::make_shared<Constant>(0.0);
    phiBlk = std::make_shared<Constant>(0.0);
    theBlk = std::make_shared<Constant>(0.0);
    psiBlk = std::make_shared<Constant>(0.0);
}

void PrescribedMotion::connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) {
    Joint::connectsItoJ(frmi, frmj);
    if (auto efrmqc = std::dynamic_pointer_cast<EndFrameqc>(frmI); efrmqc && efrmqc->endFrameqct) {
        frmI = frmI->newCopyEndFrameqc();
    }
    // Virtual, so FullMotion makes its own kind of twin here. It comes after the copy above, so
    // the twin belongs to this motion's own frame.
    makeTimeDrivenFrameI();
}

void PrescribedMotion::makeTimeDrivenFrameI() {
    frmI->initEndFrameqct();
}

void PrescribedMotion::initMotions() {
    // The cast succeeds only once initializeLocally() has put the twin in place of frame I.
    auto efrmqct = std::dynamic_pointer_cast<EndFrameqct>(frmI);
    if (!efrmqct) {
        throw SimulationStoppingError("Motion " + name + " has no time-driven end frame I.");
    }
    auto rmemBlks = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(3);
    rmemBlks->at(0) = xBlk;
    rmemBlks->at(1) = yBlk;
    rmemBlks->at(2) = zBlk;
    auto phiThePsiBlks = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(3);
    phiThePsiBlks->at(0) = phiBlk;
    phiThePsiBlks->at(1) = theBlk;
    phiThePsiBlks->at(2) = psiBlk;
    efrmqct->rmemBlks = rmemBlks;
    efrmqct->phiThePsiBlks = phiThePsiBlks;
}

namespace {

// Entry (a, b) of (frame I axes)ᵀ·(frame J axes): axis a of frame I dotted with axis b of frame J.
double directionCosine(const EndFramec& frmI, const EndFramec& frmJ, size_t a, size_t b) {
    // The columns of aAOe are the frame's axes in global components, so k runs over the components
    // and a and b pick the axes.
    const auto& aI = *frmI.aAOe;
    const auto& aJ = *frmJ.aAOe;
    double sum = 0.0;
    for (size_t k = 0; k < 3; k++) {
        sum += aI.at(k)->at(a) * aJ.at(k)->at(b);
    }
    return sum;
}

Part* partOf(const EndFramec& frm) {
    auto* marker = frm.getMarkerFrame();
    auto* partFrame = marker != nullptr ? marker->getPartFrame() : nullptr;
    return partFrame != nullptr ? partFrame->getPart() : nullptr;
}

// A part counts as fixed when its part frame holds at least one aGabs constraint.
bool isFixed(const Part& part) {
    return part.partFrame && part.partFrame->aGabs && !part.partFrame->aGabs->empty();
}

// Turns the part by π about the unit axis a through the point c: r' = c + R(r - c) with
// R v = 2a(a·v) - v, and its Euler parameters (vector e, scalar e0, stored last) by the
// quaternion product (a, 0)(e, e0) = (e0·a + a × e, -a·e).
void turnByPi(Part& part, const double a[3], const double c[3]) {
    auto& qX = *part.qX();
    double v[3] = {qX[0] - c[0], qX[1] - c[1], qX[2] - c[2]};
    // For a = (0, 0, 1) and v = (1, 2, 3), av is 3 and the turned vector is (-1, -2, 3).
    double av = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
    for (size_t k = 0; k < 3; k++) {
        qX[k] = c[k] + 2.0 * a[k] * av - v[k];
    }
    auto& qE = *part.qE();
    // Copied first, because each new component below needs old values that the assignments
    // overwrite.
    double e[3] = {qE[0], qE[1], qE[2]};
    double e0 = qE[3];
    qE[0] = e0 * a[0] + a[1] * e[2] - a[2] * e[1];
    qE[1] = e0 * a[1] + a[2] * e[0] - a[0] * e[2];
    qE[2] = e0 * a[2] + a[0] * e[1] - a[1] * e[0];
    qE[3] = -(a[0] * e[0] + a[1] * e[1] + a[2] * e[2]);
}

} // namespace

bool PrescribedMotion::isOnPrescribedBranch() {
    auto kind = prescribedRotation();
    // Whatever cannot be judged is reported as on its branch, so turnToPrescribedBranch() leaves
    // it alone.
    if (kind == PrescribedRotation::none || !constraints || !frmI || !frmJ || !frmI->aAOe || !frmJ->aAOe) {
        return true;
    }
    for (const auto& con : *constraints) {
        if (con->isRedundant()) {
            return true;
        }
    }
    // The axes' dot product is 1 at the prescribed angle and -1 half a turn away. The negated
    // comparison also puts exactly zero and NaN off the branch.
    if (!(directionCosine(*frmI, *frmJ, 0, 0) > 0.0)) {
        return false;
    }
    return kind == PrescribedRotation::aboutZ || directionCosine(*frmI, *frmJ, 1, 1) > 0.0;
}

void PrescribedMotion::turnToPrescribedBranch() {
    if (isOnPrescribedBranch()) {
        return;
    }
    size_t axis = 2;
    if (prescribedRotation() == PrescribedRotation::full) {
        bool xFlipped = !(directionCosine(*frmI, *frmJ, 0, 0) > 0.0);
        bool yFlipped = !(directionCosine(*frmI, *frmJ, 1, 1) > 0.0);
        // A half turn keeps its own axis and reverses the other two. If M is diag(-1, 1, -1), only
        // x is flagged, and turning about y (axis 1) restores x and z together.
        axis = (xFlipped && yFlipped) ? 2 : (xFlipped ? 1 : 0);
    }
    Part* part = partOf(*frmJ);
    if (part == nullptr || isFixed(*part)) {
        // Turning frame I's part instead gives the same relative change, since a half turn is its
        // own inverse. If neither part can move, nothing is changed.
        part = partOf(*frmI);
    }
    if (part == nullptr || isFixed(*part)) {
        return;
    }
    const auto& aI = *frmI->aAOe;
    const auto& rI = *frmI->rOeO;
    double a[3] = {aI.at(0)->at(axis), aI.at(1)->at(axis), aI.at(2)->at(axis)};
    // With the axis through frame I's origin, J's displacement along that axis is kept and the
    // components across it change sign.
    double c[3] = {rI[0], rI[1], rI[2]};
    turnByPi(*part, a, c);
}

void PrescribedMotion::initializeGloballyMotion(const std::function<void()>& create) {
    initializeGloballyWith([&] {
        // Runs inside the creation step, so expressions are handed over only while the list is
        // empty, and a missing twin throws before any constraint is added.
        initMotions();
        create();
    });
}

void ZRotation::initializeGlobally() {
    // With J turned by an angle t about I's z axis, this cosine is sin t, which is zero at both 0
    // and π.
    initializeGloballyMotion([this] { addDirectionCosineConstraint(1, 0); });
}

void ZTranslation::initializeGlobally() {
    initializeGloballyMotion([this] { addTranslationConstraint(2); });
}

void Translation::initializeGlobally() {
    initializeGloballyMotion([this] {
        addTranslationConstraint(0);
        addTranslationConstraint(1);
        addTranslationConstraint(2);
    });
}

void Orientation::initializeGlobally() {
    // Zeroing the three entries of M below its diagonal leaves a rotation matrix diagonal, so the
    // solutions are the identity and the half turns about x, y and z.
    initializeGloballyMotion([this] {
        addDirectionCosineConstraint(1, 0);
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

void FullMotion::connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) {
    PrescribedMotion::connectsItoJ(frmi, frmj);
}

void FullMotion::makeTimeDrivenFrameI() {
    frmI->initEndFrameqct2();
}

// The six expressions of the base class play no part here. rIJI and angIJJ are passed on as they
// stand, so they must be set before the first initializeGlobally().
void FullMotion::initMotions() {
    auto efrmqct = std::dynamic_pointer_cast<EndFrameqct>(frmI);
    if (!efrmqct) {
        throw SimulationStoppingError("Motion " + name + " has no time-driven end frame I.");
    }
    efrmqct->rmemBlks = rIJI;
    efrmqct->phiThePsiBlks = angIJJ;
}

void FullMotion::initializeGlobally() {
    initializeGloballyMotion([this] {
        addTranslationConstraint(0);
        addTranslationConstraint(1);
        addTranslationConstraint(2);
        addDirectionCosineConstraint(1, 0);
        addDirectionCosineConstraint(2, 0);
        addDirectionCosineConstraint(2, 1);
    });
}

std::shared_ptr<AllowZRotation> AllowZRotation::With() {
    return CREATE<AllowZRotation>::With();
}

void AllowZRotation::initializeGlobally() {
    initializeGloballyMotion(
        [this] { addConstraint(AllowZRotationConstraintIqctJqc::With(frmI, frmJ, 1, 0)); });
}

void AllowZRotation::postPosIC() {
    for (auto& con : *constraints) {
        // Skipping wrappers keeps a repeated call from wrapping one inside another.
        if (con->isRedundant()) {
            continue;
        }
        auto redunCon = CREATE<RedundantConstraint>::With();
        // The wrapper must take hold of the constraint before the slot is overwritten, as con
        // refers to the list entry itself. reactivateRedundantConstraints() can then put it back.
        redunCon->constraint = con;
        redunCon->owner = this;
        con = redunCon;
    }
}

} // namespace Qor
