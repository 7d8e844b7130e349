#include "joints/PrescribedMotion.h"

#include "joints/AllowZRotationConstraintIqctJqc.h"
#include "model/EndFrameqct.h"
#include "model/RedundantConstraint.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "symbolic/Symbolic.h"

namespace Qor {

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
    makeTimeDrivenFrameI();
}

void PrescribedMotion::makeTimeDrivenFrameI() {
    frmI->initEndFrameqct();
}

void PrescribedMotion::initMotions() {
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

void PrescribedMotion::initializeGloballyMotion(const std::function<void()>& create) {
    initializeGloballyWith([&] {
        initMotions();
        create();
    });
}

void ZRotation::initializeGlobally() {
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
        if (con->isRedundant()) {
            continue;
        }
        auto redunCon = CREATE<RedundantConstraint>::With();
        redunCon->constraint = con;
        redunCon->owner = this;
        con = redunCon;
    }
}

} // namespace Qor
