#include "joints/Joint.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include "joints/AtPointConstraintIJ.h"
#include "joints/DirectionCosineConstraintIJ.h"
#include "joints/TranslationConstraintIJ.h"
#include "model/EndFrameqc.h"
#include "model/ForceTorqueData.h"
#include "model/RedundantConstraint.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor {

// The swap must come before constraints are created, because they take frmI as it stands.
// frmIAtMarker stays empty when no twin was found, which later turns the marker check off.
void Joint::initializeLocally() {
    // Only a frame that moves with its part can carry a twin; a frame that already is a twin
    // (EndFrameqct derives from EndFrameqc) holds none of its own and stays.
    if (auto efrmqc = std::dynamic_pointer_cast<EndFrameqc>(frmI)) {
        if (efrmqc->endFrameqct) {
            frmIAtMarker = frmI;
            frmI = efrmqc->endFrameqct;
        }
    }
    ConstraintSet::initializeLocally();
}

std::string Joint::notHoldingOnDrivenFrame(double limit, const std::vector<std::shared_ptr<Joint>>& joints) {
    if (!isCheckedOnDrivenFrame()) {
        return "";
    }
    auto failing = constraintsNotHoldingAtMarkers(limit);
    if (failing.empty()) {
        return "";
    }
    std::ostringstream text;
    text << classname() << " " << name << " does not hold between its markers (";
    for (size_t k = 0; k < failing.size(); k++) {
        text << (k == 0 ? "" : ", ") << failing[k]->constraintSpec();
    }
    text << ")";
    for (const auto& other : joints) {
        if (other->frmI == frmI && other->drivesItsFrameI) {
            text << " where " << other->classname() << " " << other->name << " drives its frame I";
            break;
        }
    }
    return text.str();
}

// The result is also empty when the test cannot be made: no twin in use, no constraint list, or a
// pose container missing on either frame.
std::vector<std::shared_ptr<Constraint>> Joint::constraintsNotHoldingAtMarkers(double limit) {
    std::vector<std::shared_ptr<Constraint>> failing;
    if (!frmIAtMarker || !constraints || !frmI->rOeO || !frmI->aAOe || !frmIAtMarker->rOeO ||
        !frmIAtMarker->aAOe) {
        return failing;
    }
    std::vector<std::shared_ptr<Constraint>> all;
    constraintsDo([&](std::shared_ptr<Constraint> con) {
        auto wrapper = std::dynamic_pointer_cast<RedundantConstraint>(con);
        // A removed constraint is tested through its original, so redundancy does not hide that it
        // fails at the markers.
        all.push_back(wrapper && wrapper->constraint ? wrapper->constraint : con);
    });
    // The measures read the pose through frame I's containers: the twin takes the marker frame's
    // values for the evaluation and has its own copied back, even when an evaluation raises; the
    // measures are then brought back to the twin's pose. Only the values G are read; the partials
    // computed meanwhile are recomputed by the second pass.
    struct PoseSwap {
        // References to the twin's own containers: the values are exchanged in place, so objects
        // that share these containers see the marker pose.
        FullColumn<double>& r;
        FullMatrix<double>& a;
        double savedr[3];
        double savedA[3][3];
        PoseSwap(FullColumn<double>& rOeO, FullMatrix<double>& aAOe, const FullColumn<double>& rAtMarker,
                 const FullMatrix<double>& aAtMarker)
            : r(rOeO), a(aAOe) {
            for (size_t i = 0; i < 3; i++) {
                savedr[i] = r[i];
                r[i] = rAtMarker[i];
                for (size_t j = 0; j < 3; j++) {
                    savedA[i][j] = a.at(i)->at(j);
                    a.at(i)->at(j) = aAtMarker.at(i)->at(j);
                }
            }
        }
        ~PoseSwap() {
            for (size_t i = 0; i < 3; i++) {
                r[i] = savedr[i];
                for (size_t j = 0; j < 3; j++) {
                    a.at(i)->at(j) = savedA[i][j];
                }
            }
        }
        // A copy would write the saved pose back a second time, at the end of its own life.
        PoseSwap(const PoseSwap&) = delete;
        PoseSwap& operator=(const PoseSwap&) = delete;
    };
    {
        // The inner block ends the swap before the second pass; without it that pass would still
        // compute at the marker pose.
        PoseSwap atMarker(*frmI->rOeO, *frmI->aAOe, *frmIAtMarker->rOeO, *frmIAtMarker->aAOe);
        for (const auto& con : all) {
            con->postPosICIteration();
            // Written as a negation so that a NaN counts as failing: any comparison with NaN is
            // false. With limit 0.001 a G of -0.002 fails too.
            if (!(std::abs(con->aG) <= limit)) {
                failing.push_back(con);
            }
        }
    }
    for (const auto& con : all) {
        con->postPosICIteration();
    }
    return failing;
}

// The list decides the path: a filled one is only initialised further, so create does not add its
// constraints twice; an empty one is filled. The frame checks come before create, so a joint with
// unsuitable frames gets no constraints.
void Joint::initializeGloballyWith(const std::function<void()>& create) {
    if (!constraints) {
        ConstraintSet::initialize();
    }
    if (!constraints->empty()) {
        ConstraintSet::initializeGlobally();
        return;
    }
    requireFrames();
    requireMovingFrames();
    create();
    // The new constraints initialise on the system's next pass, not on this one.
    if (!constraints->empty()) {
        // Tells the system that the set of equations has grown; a joint without a root skips this.
        if (auto sys = root()) {
            sys->structureChanged = true;
        }
    }
}

void Joint::addAtPointConstraint(size_t axis) {
    addConstraint(CREATE<AtPointConstraintIqcJqc>::ConstraintWith(frmI, frmJ, axis));
}

void Joint::addTranslationConstraint(size_t axis, double constant) {
    auto con = CREATE<TranslationConstraintIqcJqc>::ConstraintWith(frmI, frmJ, axis);
    con->setConstant(constant);
    addConstraint(con);
}

void Joint::addDirectionCosineConstraint(size_t axisI, size_t axisJ, double constant) {
    auto con = CREATE<DirectionCosineConstraintIqcJqc>::ConstraintWith(frmI, frmJ, axisI, axisJ);
    con->setConstant(constant);
    addConstraint(con);
}

// Both handles are checked before either member is assigned, so a failed call leaves the joint's
// frames as they were.
void Joint::connectsItoJWithCopies(EndFramePtr frmi, EndFramePtr frmj) {
    if (!frmi || !frmj) {
        throw std::invalid_argument(plainClassName(typeid(*this)) + " " + name +
                                    ": an end frame handle is empty.");
    }
    frmI = frmi->newCopyEndFrameqc();
    frmJ = frmj->newCopyEndFrameqc();
}

// Each constraint adds its share to the same column, hence the sum over the joint. The components
// are along the global axes; aFIeJtIe turns them into those of frame I.
Joint::ColPtr Joint::aFX() const {
    auto col = std::make_shared<FullColumn<double>>(3);
    constraintsDo([&](std::shared_ptr<Constraint> con) { con->addToJointForceI(col); });
    return col;
}

Joint::ColPtr Joint::aTX() const {
    auto col = std::make_shared<FullColumn<double>>(3);
    constraintsDo([&](std::shared_ptr<Constraint> con) { con->addToJointTorqueI(col); });
    return col;
}

Joint::ColPtr Joint::aFIeJtIe() const {
    requireFrames();
    return frmI->aAeO()->timesFullColumn(aFX());
}

Joint::ColPtr Joint::aTIeJtIe() const {
    requireFrames();
    return frmI->aAeO()->timesFullColumn(aTX());
}

std::shared_ptr<StateData> Joint::stateData() {
    // The torque about the marker's origin: the torque about frame I's origin plus rmeO x F.
    requireFrames();
    auto answer = std::make_shared<ForceTorqueData>();
    auto aFIeO = aFX();
    auto aTIeO = aTX();
    auto rmeO = frmI->rmeO();
    answer->aFIO = aFIeO;
    // Moving the reference point adds a moment: rmeO = (1, 0, 0) and F = (0, 2, 0) add (0, 0, 2).
    // The force itself is unchanged.
    answer->aTIO = aTIeO->plusFullColumn(rmeO->cross(aFIeO));
    return answer;
}

// The constraint is handed its own shared pointer, so that the list can hold the object itself.
void Joint::fillRedundantConstraints(ConstraintListPtr list) {
    constraintsDo([&](std::shared_ptr<Constraint> con) { con->fillRedundantConstraints(con, list); });
}

// Equations are matched by iG, so the numbers passed must come from the same numbering that the
// constraints hold now. A null list means nothing to remove.
void Joint::removeRedundantConstraints(EqnListPtr redundantEqnNos) {
    if (!constraints || !redundantEqnNos) {
        return;
    }
    // The loop variable is a reference, so the assignment below replaces the list slot; the
    // wrapper keeps the original constraint alive.
    for (auto& con : *constraints) {
        if (std::find(redundantEqnNos->begin(), redundantEqnNos->end(), con->iG) != redundantEqnNos->end()) {
            auto redunCon = CREATE<RedundantConstraint>::With();
            redunCon->constraint = con;
            redunCon->owner = this;
            con = redunCon;
        }
    }
}

// Undoes removeRedundantConstraints slot by slot; constraints that were not wrapped stay
// untouched.
void Joint::reactivateRedundantConstraints() {
    if (!constraints) {
        return;
    }
    for (auto& con : *constraints) {
        if (con->isRedundant()) {
            // The unchecked cast relies on isRedundant being true for wrappers only. The original
            // is taken out before the slot lets go of its wrapper.
            con = std::static_pointer_cast<RedundantConstraint>(con)->constraint;
        }
    }
}

// The removed constraints are collected first, so that a joint without any writes no heading.
void Joint::constraintsReport() {
    auto redunConstraints = std::make_shared<ConstraintList>();
    constraintsDo([&](std::shared_ptr<Constraint> con) {
        if (con->isRedundant()) {
            redunConstraints->push_back(con);
        }
    });
    if (redunConstraints->empty()) {
        return;
    }
    logString("Qor: " + classname() + " " + name + " has the following constraint(s) removed: ");
    for (const auto& con : *redunConstraints) {
        logString("Qor: " + std::string(4, ' ') + con->constraintSpec());
    }
}

} // namespace Qor
