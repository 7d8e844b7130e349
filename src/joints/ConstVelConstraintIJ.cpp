/*
 * Computes G as the sum of two direction cosines less a constant, together with its first and
 * second partials by the Euler parameters of both frames. Each class level allocates its own
 * blocks and extends the level below, while virtual creation hooks let the leaf choose the kind of
 * measure. A recomputation runs from the base outwards: the value, then frame I's blocks, then
 * frame J's and the cross block. The inherited fills read those blocks, so the measures have to be
 * current before it starts.
 */
#include "joints/ConstVelConstraintIJ.h"

#include "kinematics/DirectionCosineIecJec.h"
#include "numerics/Exceptions.h"

namespace Qor {

namespace {

// target(k, l) := a(k, l) + b(k, l) for l >= k, mirrored to (l, k).
void sumSymmetricInto(const ConstraintIJ::MatPtr& target, const ConstraintIJ::MatPtr& a,
                      const ConstraintIJ::MatPtr& b) {
    // Visits the ten entries on and above the diagonal; (1, 3), for example, is summed once and
    // stored at (3, 1) as well. The lower triangles of a and b are not read, and the target comes
    // out exactly symmetric.
    for (size_t k = 0; k < 4; k++) {
        for (size_t l = k; l < 4; l++) {
            double x = a->at(k)->at(l) + b->at(k)->at(l);
            target->at(k)->at(l) = x;
            target->at(l)->at(k) = x;
        }
    }
}

} // namespace

// ConstVelConstraintIJ

ConstVelConstraintIJ::ConstVelConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIJ(std::move(frmi), std::move(frmj)) {}

std::shared_ptr<ConstVelConstraintIJ> ConstVelConstraintIJ::With(EndFramePtr frmi, EndFramePtr frmj) {
    auto con = std::make_shared<ConstVelConstraintIqcJqc>(std::move(frmi), std::move(frmj));
    // Runs after construction because initialize reaches the measures through virtual hooks, and a
    // virtual call made in a base constructor would not reach the leaf's overrides.
    con->initialize();
    return con;
}

void ConstVelConstraintIJ::initialize() {
    initA01IeJe();
    initA10IeJe();
}

// The moving levels replace this hook without calling it, so the throw is met only by a class that
// supplies no measure of its own.
void ConstVelConstraintIJ::initA01IeJe() {
    throw SimulationStoppingError("To be implemented.");
}

void ConstVelConstraintIJ::initA10IeJe() {
    throw SimulationStoppingError("To be implemented.");
}

ConstraintIJ::Measures ConstVelConstraintIJ::measures() {
    return {aA01IeJe.get(), aA10IeJe.get()};
}

void ConstVelConstraintIJ::calcPostDynCorrectorIteration() {
    // The moving levels call this version before they touch a measure, so this one test covers
    // them too.
    requireMeasures("calcPostDynCorrectorIteration");
    // The cosines need not vanish one by one: 0.2 and -0.2 with constant 0 give G = 0.
    aG = aA10IeJe->value() + aA01IeJe->value() - aConstant;
}

ConstraintType ConstVelConstraintIJ::type() {
    return ConstraintType::essential;
}

// ConstVelConstraintIqcJc

template class ConstraintIqcJcLevel<ConstVelConstraintIJ>;

ConstVelConstraintIqcJc::ConstVelConstraintIqcJc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJcLevel<ConstVelConstraintIJ>(std::move(frmi), std::move(frmj)) {}

void ConstVelConstraintIqcJc::initialize() {
    ConstVelConstraintIJ::initialize();
    // Allocated once and then overwritten in place; calcPostDynCorrectorIteration writes through
    // these pointers without testing them.
    pGpEI = std::make_shared<FullRow<double>>(4);
    ppGpEIpEI = std::make_shared<FullMatrix<double>>(4, 4);
}

void ConstVelConstraintIqcJc::initA01IeJe() {
    aA01IeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, 0, 1);
}

void ConstVelConstraintIqcJc::initA10IeJe() {
    aA10IeJe = CREATE<DirectionCosineIeqcJec>::With(frmI, frmJ, 1, 0);
}

void ConstVelConstraintIqcJc::calcPostDynCorrectorIteration() {
    ConstVelConstraintIJ::calcPostDynCorrectorIteration();
    auto pA01pEI = aA01IeJe->pvaluepEI();
    auto pA10pEI = aA10IeJe->pvaluepEI();
    for (size_t k = 0; k < 4; k++) {
        // The constant drops out on differentiation, so the partials of G are plain sums of the
        // measures' partials.
        pGpEI->at(k) = pA01pEI->at(k) + pA10pEI->at(k);
    }
    sumSymmetricInto(ppGpEIpEI, aA01IeJe->ppvaluepEIpEI(), aA10IeJe->ppvaluepEIpEI());
}

// ConstVelConstraintIqcJqc

template class ConstraintIqcJqcLevel<ConstVelConstraintIqcJc>;

ConstVelConstraintIqcJqc::ConstVelConstraintIqcJqc(EndFramePtr frmi, EndFramePtr frmj)
    : ConstraintIqcJqcLevel<ConstVelConstraintIqcJc>(std::move(frmi), std::move(frmj)) {}

void ConstVelConstraintIqcJqc::initialize() {
    ConstVelConstraintIqcJc::initialize();
    pGpEJ = std::make_shared<FullRow<double>>(4);
    ppGpEIpEJ = std::make_shared<FullMatrix<double>>(4, 4);
    ppGpEJpEJ = std::make_shared<FullMatrix<double>>(4, 4);
}

void ConstVelConstraintIqcJqc::initA01IeJe() {
    aA01IeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, 0, 1);
}

void ConstVelConstraintIqcJqc::initA10IeJe() {
    aA10IeJe = CREATE<DirectionCosineIeqcJeqc>::With(frmI, frmJ, 1, 0);
}

void ConstVelConstraintIqcJqc::calcPostDynCorrectorIteration() {
    ConstVelConstraintIqcJc::calcPostDynCorrectorIteration();
    auto pA01pEJ = aA01IeJe->pvaluepEJ();
    auto pA10pEJ = aA10IeJe->pvaluepEJ();
    auto ppA01pEIpEJ = aA01IeJe->ppvaluepEIpEJ();
    auto ppA10pEIpEJ = aA10IeJe->ppvaluepEIpEJ();
    for (size_t k = 0; k < 4; k++) {
        pGpEJ->at(k) = pA01pEJ->at(k) + pA10pEJ->at(k);
        for (size_t l = 0; l < 4; l++) {
            ppGpEIpEJ->at(k)->at(l) = ppA01pEIpEJ->at(k)->at(l) + ppA10pEIpEJ->at(k)->at(l);
        }
    }
    sumSymmetricInto(ppGpEJpEJ, aA01IeJe->ppvaluepEJpEJ(), aA10IeJe->ppvaluepEJpEJ());
}

std::string ConstVelConstraintIqcJqc::constraintSpec() {
    return "ConstVelConstraintIJ";
}

} // namespace Qor
