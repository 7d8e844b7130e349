/*
 * Gives every model object a name, a link to its owner and a default answer to each solver phase.
 * The defaults fall into three groups: some do nothing or return a neutral value, some forward to
 * another phase method, and the rest stop the run with an exception. Several phase hooks lead to
 * calcPostDynCorrectorIteration, so a class that overrides that one method is refreshed at all of
 * them. Finding the system and logging both go up the owner chain. The pair item at the end adds
 * two end frames to this base.
 */
#include "model/Item.h"

#include <chrono>
#include <cstdlib>
#include <cxxabi.h>

#include "model/LogSink.h"
#include "model/System.h"

namespace Qor {

namespace {

// Being noreturn, this lets defaults with a result type, such as isJointForce, end in the call
// without a return statement.
[[noreturn]] void throwToBeImplemented() {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace

Item::Item(const std::string& str) : name(str) {}

// The generated name is only a clock reading, so it differs between runs and is no stable key for
// finding an item.
Item::Item() : name(clockName()) {}

Item::~Item() = default;

// The steady clock does not go backwards, but its epoch is unspecified, so the number cannot be
// read as a date. Two calls within one clock tick give the same text.
std::string Item::clockName() {
    auto count = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    return std::to_string(static_cast<int64_t>(count));
}

std::string Item::plainClassName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used, so the result is still a usable string.
    std::string str = (status == 0 && demangled != nullptr) ? demangled : info.name();
    // The demangler allocates its result with malloc, so it is released with free, after the text
    // has been copied into str. Freeing null after a failure does nothing.
    std::free(demangled);
    const std::string prefix = "Qor::";
    // The search resumes at pos because erasing moves the following text there. Template arguments
    // are stripped as well: "Qor::A<Qor::B>" becomes "A<B>".
    for (size_t pos = str.find(prefix); pos != std::string::npos; pos = str.find(prefix, pos)) {
        str.erase(pos, prefix.size());
    }
    return str;
}

void Item::noop() {}

void Item::calcPostDynCorrectorIteration() {}
void Item::checkForCollisionDiscontinuityBetweenand(double /*impulsePrevious*/, double /*impulse*/) {
    throwToBeImplemented();
}
// Returning the end of the interval means that nothing interrupts the step.
double Item::checkForDynDiscontinuityBetweenand(double /*tstart*/, double tend) {
    return tend;
}
// The recursion ends at an override that returns the system itself or at an item without an owner,
// which gives null. The owner links must not form a loop, or the call would not return.
System* Item::root() {
    return owner != nullptr ? owner->root() : nullptr;
}
// Since *this is polymorphic, typeid gives the most derived type. Inside a constructor or
// destructor it gives the class whose constructor or destructor is running.
std::string Item::classname() {
    return plainClassName(typeid(*this));
}
void Item::constraintsReport() {}
void Item::discontinuityAtICAddTo(DiscontinuityTypes /*types*/) {
    throwToBeImplemented();
}
// An empty fill means that the item contributes no terms, so a solver can call it on items that
// have no part in the equations.
void Item::fillAccICIterError(ColPtr /*col*/) {}
void Item::fillAccICIterJacob(SpMatPtr /*mat*/) {}
void Item::fillCollisionDerivativeICError(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillCollisionDerivativeICJacob(SpMatPtr /*mat*/) {
    throwToBeImplemented();
}
void Item::fillCollisionError(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillCollisionpFpy(SpMatPtr /*mat*/) {
    throwToBeImplemented();
}
void Item::fillCollisionpFpydot(SpMatPtr /*mat*/) {
    throwToBeImplemented();
}
// The gathering methods raise, so an item that is asked for its constraints must override them
// even if it has none. Only fillRedundantConstraints may be left alone.
void Item::fillConstraints(ConstraintListPtr /*allConstraints*/) {
    throwToBeImplemented();
}
void Item::fillDispConstraints(ConstraintListPtr /*dispConstraints*/) {
    throwToBeImplemented();
}
void Item::fillDynError(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillEssenConstraints(ConstraintListPtr /*essenConstraints*/) {
    throwToBeImplemented();
}
void Item::fillPerpenConstraints(ConstraintListPtr /*perpenConstraints*/) {
    throwToBeImplemented();
}
void Item::fillpFpy(SpMatPtr /*mat*/) {
    throwToBeImplemented();
}
void Item::fillpFpydot(SpMatPtr /*mat*/) {
    throwToBeImplemented();
}
void Item::fillPosICError(ColPtr /*col*/) {}
void Item::fillPosKineError(ColPtr /*col*/) {}
void Item::fillPosKineJacob(SpMatPtr /*mat*/) {}
void Item::fillpqsumu(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillpqsumudot(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillqsu(ColPtr /*col*/) {}
void Item::fillqsuddotlam(ColPtr /*col*/) {}
void Item::fillqsudot(ColPtr /*col*/) {}
void Item::fillqsudotPlam(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillqsudotPlamDeriv(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillqsudotWeights(DiagPtr /*diagMat*/) {}
void Item::fillqsulam(ColPtr /*col*/) {}
void Item::fillqsuWeights(DiagPtr /*diagMat*/) {}
void Item::fillRedundantConstraints(ConstraintListPtr /*redunConstraints*/) {}
void Item::fillStaticError(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::fillStaticJacob(MatPtr /*mat*/) {
    throwToBeImplemented();
}
void Item::fillVelICError(ColPtr /*col*/) {}
void Item::fillVelICJacob(SpMatPtr /*mat*/) {}
void Item::initialize() {}
void Item::initializeGlobally() {}
void Item::initializeLocally() {}
bool Item::isJointForce() {
    throwToBeImplemented();
}
bool Item::isJointTorque() {
    throwToBeImplemented();
}
bool Item::isKinedotIJ() {
    throwToBeImplemented();
}
bool Item::isKineIJ() {
    return false;
}
// True is the neutral answer for an item with no preferred branch. An override that can return
// false needs a matching turnToPrescribedBranch, whose default moves nothing.
bool Item::isOnPrescribedBranch() {
    return true;
}
void Item::logStringwithArgument(const std::string& /*str*/, const std::string& /*argument*/) {
    throwToBeImplemented();
}
void Item::logStringwithArguments(const std::string& /*str*/,
                                  std::shared_ptr<std::vector<std::string>> /*arguments*/) {
    throwToBeImplemented();
}
void Item::normalImpulse(double /*imp*/) {
    throwToBeImplemented();
}
void Item::postAccIC() {}
void Item::postAccICIteration() {}
void Item::postCollisionCorrector() {
    throwToBeImplemented();
}
void Item::postCollisionCorrectorIteration() {
    throwToBeImplemented();
}
void Item::postCollisionDerivativeIC() {
    throwToBeImplemented();
}
void Item::postCollisionPredictor() {
    throwToBeImplemented();
}
void Item::postCollisionStep() {
    throwToBeImplemented();
}
void Item::postDyn() {}
void Item::postDynCorrector() {
    throwToBeImplemented();
}
void Item::postDynCorrectorIteration() {
    throwToBeImplemented();
}
// The first step is handled like any other, so overriding postDynStep covers both. An override of
// this method must call postDynStep itself if it still wants that work done.
void Item::postDynFirstStep() {
    postDynStep();
}
void Item::postDynOutput() {
    throwToBeImplemented();
}
void Item::postDynPredictor() {
    throwToBeImplemented();
}
void Item::postDynStep() {}
void Item::postInput() {
    calcPostDynCorrectorIteration();
}
void Item::postPosIC() {}
// The coordinates have just changed, so derived values must be recomputed before the next
// residuals are filled. An override that neither calls this default nor recomputes them leaves
// those values one iteration behind.
void Item::postPosICIteration() {
    calcPostDynCorrectorIteration();
}
void Item::postStatic() {
    throwToBeImplemented();
}
void Item::postStaticIteration() {
    throwToBeImplemented();
}
void Item::postVelIC() {}
void Item::preAccIC() {
    calcPostDynCorrectorIteration();
}
void Item::preCollision() {
    throwToBeImplemented();
}
void Item::preCollisionCorrector() {
    throwToBeImplemented();
}
void Item::preCollisionCorrectorIteration() {
    throwToBeImplemented();
}
void Item::preCollisionDerivativeIC() {
    throwToBeImplemented();
}
void Item::preCollisionPredictor() {
    throwToBeImplemented();
}
void Item::preCollisionStep() {
    throwToBeImplemented();
}
void Item::preDyn() {}
void Item::preDynCorrector() {
    throwToBeImplemented();
}
void Item::preDynCorrectorIteration() {
    throwToBeImplemented();
}
void Item::preDynFirstStep() {
    preDynStep();
}
void Item::preDynOutput() {
    throwToBeImplemented();
}
void Item::preDynPredictor() {
    throwToBeImplemented();
}
void Item::preDynStep() {}
void Item::preICRestart() {
    throwToBeImplemented();
}
void Item::prePosIC() {
    calcPostDynCorrectorIteration();
}
// Going through prePosIC, not straight to the calculation, makes an override of prePosIC take
// effect for kinematic solves too.
void Item::prePosKine() {
    prePosIC();
}
void Item::preStatic() {
    throwToBeImplemented();
}
void Item::preVelIC() {
    calcPostDynCorrectorIteration();
}
void Item::reactivateRedundantConstraints() {}
void Item::registerName() {
    throwToBeImplemented();
}
void Item::removeRedundantConstraints(EqnListPtr /*redundantEqnNos*/) {}
void Item::setpqsumu(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::setpqsumuddot(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::setpqsumudot(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::setqsu(ColPtr /*col*/) {}
void Item::setqsuddotlam(ColPtr /*col*/) {}
void Item::setqsudot(ColPtr /*col*/) {}
void Item::setqsudotlam(ColPtr /*col*/) {}
void Item::setqsudotPlam(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::setqsudotPlamDeriv(ColPtr /*col*/) {
    throwToBeImplemented();
}
void Item::setqsulam(ColPtr /*col*/) {}
void Item::simUpdateAll() {
    throwToBeImplemented();
}
std::shared_ptr<StateData> Item::stateData() {
    throwToBeImplemented();
}
void Item::storeCollisionState() {
    throwToBeImplemented();
}
void Item::storeDynState() {}
double Item::suggestSmallerOrAcceptCollisionFirstStepSize(double /*hnew*/) {
    throwToBeImplemented();
}
double Item::suggestSmallerOrAcceptCollisionStepSize(double /*hnew*/) {
    throwToBeImplemented();
}
// The proposed step is accepted unchanged; an override that limits the step should return a value
// no larger than hnew.
double Item::suggestSmallerOrAcceptDynFirstStepSize(double hnew) {
    return hnew;
}
double Item::suggestSmallerOrAcceptDynStepSize(double hnew) {
    return hnew;
}
void Item::turnToPrescribedBranch() {}
void Item::useEquationNumbers() {}
void Item::discontinuityAtaddTypeTo(double /*t*/, DiscontinuityTypes /*types*/) {}
// Both matrix forms default to nothing, so an item that overrides just one adds no terms when a
// solver uses the other.
void Item::fillPosICJacob(SpMatPtr /*mat*/) {}
void Item::fillPosICJacob(MatPtr /*mat*/) {}

void Item::logString(const std::string& str) {
    // The owner chain is walked on each call, so an item added to a system later logs through that
    // system from then on.
    System* sys = root();
    if (sys != nullptr) {
        sys->logString(str);
    } else {
        // An item outside any system has no host channel; the line goes where a channel without a
        // sink of its own writes it.
        LogSink::writeStandardOutput(str);
    }
}

std::ostream& Item::printOn(std::ostream& s) const {
    // The name is taken from the type directly because classname() is not const and cannot be
    // called here. An override of classname() therefore does not change this output.
    s << plainClassName(typeid(*this)) << '\n';
    return s;
}

std::ostream& operator<<(std::ostream& s, const Item& item) {
    // The virtual call lets derived classes change what is streamed by overriding printOn alone.
    return item.printOn(s);
}

ItemIJ::ItemIJ(const std::string& str) : Item(str) {}

ItemIJ::ItemIJ() : Item() {}

// The pointers are taken by value and moved, which avoids a second change of the reference count.
// Null frames are accepted without a check.
ItemIJ::ItemIJ(EndFramePtr frmi, EndFramePtr frmj) : Item(), frmI(std::move(frmi)), frmJ(std::move(frmj)) {}

// Connecting again replaces both frames and drops this item's share in the old ones. Anything a
// derived class has computed from the old frames is not reset here.
void ItemIJ::connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) {
    frmI = std::move(frmi);
    frmJ = std::move(frmj);
}

} // namespace Qor
