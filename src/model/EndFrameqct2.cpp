/*
 * Supplies an end frame's rotation and its first two time derivatives from Euler-angle objects
 * whose entries are expressions. The two init methods build a chain by differentiating with
 * respect to the system's time: angles, then rates, then second rates. The eval methods evaluate
 * one link each and take its matrix. The rates must therefore be made before the second rates, and
 * both before they are evaluated.
 */
#include "model/EndFrameqct2.h"

#include "model/System.h"
#include "numerics/EulerAngles.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "symbolic/Symbolic.h"

namespace Qor {

namespace {

using SymEulerAngles = EulerAngles<std::shared_ptr<Symbolic>>;
using SymEulerAnglesDot = EulerAnglesDot<std::shared_ptr<Symbolic>>;
using SymEulerAnglesDDot = EulerAnglesDDot<std::shared_ptr<Symbolic>>;

// A null pointer and an object of another type both give a null cast, so either one stops the run
// here with the frame's name.
template <typename T>
std::shared_ptr<T> asAngles(const EndFrameqct::SymColPtr& blks, const std::string& name) {
    auto angles = std::dynamic_pointer_cast<T>(blks);
    if (angles == nullptr) {
        throw SimulationStoppingError("End frame " + name + " has no Euler-angle object of expressions.");
    }
    return angles;
}

// Differentiation needs the system's own time object, so the frame must already hang on an owner
// chain that ends in a system.
std::shared_ptr<Symbolic> timeOf(System* sys, const std::string& name) {
    if (sys == nullptr || sys->time == nullptr) {
        throw SimulationStoppingError("End frame " + name + " is driven by time but belongs to no system.");
    }
    return sys->time;
}

} // namespace

EndFrameqct2::EndFrameqct2() : EndFrameqct() {}

EndFrameqct2::EndFrameqct2(const std::string& str) : EndFrameqct(str) {}

void EndFrameqct2::initpPhiThePsiptBlks() {
    auto angles = asAngles<SymEulerAngles>(phiThePsiBlks, name);
    pPhiThePsiptBlks = angles->differentiateWRT(timeOf(root(), name));
}

void EndFrameqct2::initppPhiThePsiptptBlks() {
    // The cast fails until initpPhiThePsiptBlks has stored the rates, so calling out of order
    // raises.
    auto anglesDot = asAngles<SymEulerAnglesDot>(pPhiThePsiptBlks, name);
    ppPhiThePsiptptBlks = anglesDot->differentiateWRT(timeOf(root(), name));
}

void EndFrameqct2::evalAme() {
    // Without angles the frame keeps the aAme it already has; the two derivative methods test the
    // same pointer, not their own blocks.
    if (phiThePsiBlks == nullptr) {
        return;
    }
    auto angles = asAngles<SymEulerAngles>(phiThePsiBlks, name);
    angles->calc();
    aAme = angles->aA;
}

void EndFrameqct2::evalpAmept() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    // The rates recompute their angles first.
    auto anglesDot = asAngles<SymEulerAnglesDot>(pPhiThePsiptBlks, name);
    anglesDot->calc();
    pAmept = anglesDot->aAdot;
}

void EndFrameqct2::evalppAmeptpt() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    auto anglesDDot = asAngles<SymEulerAnglesDDot>(ppPhiThePsiptptBlks, name);
    anglesDDot->calc();
    ppAmeptpt = anglesDDot->aAddot;
}

} // namespace Qor
