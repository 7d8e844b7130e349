/*
 * Drives a time integration: run fixes the sequence of phases, the select methods propose order
 * and step size, and incrementTime moves the operator and the interface to the new time. Both
 * setSystem and initialize have to come before run, which uses interface and opBDF without a
 * check. During a step t is the time already reached and tnew the one being solved; they meet
 * again in the post-step methods. BasicQuasiIntegrator supplies the steps and leaves the solution
 * at each new time to the interface.
 */
#include "solvers/BasicIntegrator.h"

#include <algorithm>
#include <stdexcept>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/DifferenceOperator.h"

namespace Qor {

// ---------------------------------------------------------------------------------------------------
// BasicIntegrator

void BasicIntegrator::initialize() {
    tpast = std::make_shared<std::vector<double>>();
    opBDF = CREATE<StableBackwardDifference>::With();
    // The operator shares this vector rather than a copy, so times inserted by incrementTime reach
    // it directly; replacing tpast alone would cut that link.
    opBDF->timeNodes = tpast;
}

void BasicIntegrator::initializeLocally() {
    // Raised before the first step, so a stop requested during that step keeps subsequentSteps
    // from starting another.
    continueFlag = true;
}

void BasicIntegrator::initializeGlobally() {
    sett(interface->tstart);
    direction = interface->direction;
    orderMax = interface->orderMax();
}

void BasicIntegrator::run() {
    preRun();
    initializeLocally();
    initializeGlobally();
    firstStep();
    subsequentSteps();
    finalize();
    reportStats();
    postRun();
}

void BasicIntegrator::preRun() {}

void BasicIntegrator::finalize() {}

void BasicIntegrator::reportStats() {}

void BasicIntegrator::postRun() {}

void BasicIntegrator::logString(const std::string& str) {
    interface->logString(str);
}

void BasicIntegrator::setSystem(Solver* sys) {
    // The cast is unchecked: sys has to be an IntegratorInterface, and it must outlive its use
    // here because only a raw pointer is kept.
    interface = static_cast<IntegratorInterface*>(sys);
}

void BasicIntegrator::preFirstStep() {
    interface->preFirstStep();
}

void BasicIntegrator::postFirstStep() {
    t = tnew;
    interface->postFirstStep();
}

void BasicIntegrator::subsequentSteps() {
    while (continueFlag) {
        nextStep();
    }
}

void BasicIntegrator::preStep() {
    interface->preStep();
}

void BasicIntegrator::postStep() {
    // Advanced before the hook, so the interface already finds t at the solved time.
    t = tnew;
    interface->postStep();
}

void BasicIntegrator::iStep(size_t i) {
    istep = i;
    opBDF->setiStep(i);
}

void BasicIntegrator::selectOrder() {
    if (iTry == 1) {
        // The order climbs by one per step up to the limit: with orderMax 3, steps 1 to 5 use
        // orders 1, 2, 3, 3, 3. A repeated try keeps orderNew.
        orderNew = std::min(orderMax, istep + 1);
    }
}

void BasicIntegrator::calcOperatorMatrix() {
    opBDF->calcOperatorMatrix();
}

void BasicIntegrator::incrementTime() {
    // Newest time first, with t still the last one reached. With orderMax 2 at most three past
    // times are kept.
    tpast->insert(tpast->begin(), t);
    if (tpast->size() > orderMax + 1) {
        tpast->pop_back();
    }
    iStep(istep + 1);
    setorder(orderNew);
    h = hnew;
    // The step h is a length and direction gives its sign: t = 1, h = 0.25 and direction -1 lead
    // to 0.75.
    settnew(t + direction * h);
    // Comes after step number, order and time are set, since the operator has received all three
    // by then.
    calcOperatorMatrix();
    interface->incrementTime(tnew);
}

void BasicIntegrator::incrementTry() {
    throw SimulationStoppingError("To be implemented.");
}

void BasicIntegrator::setorder(size_t o) {
    order = o;
    opBDF->setorder(o);
}

void BasicIntegrator::settnew(double tt) {
    tnew = tt;
    opBDF->settime(tt);
}

void BasicIntegrator::sett(double tt) {
    t = tt;
    opBDF->settime(tt);
}

void BasicIntegrator::settime(double tt) {
    opBDF->settime(tt);
}

double BasicIntegrator::tprevious() {
    if (tpast->empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return tpast->front();
}

double BasicIntegrator::selectFirstStepSize() {
    double proposal = (interface->tout - t) * direction;
    return interface->suggestSmallerOrAcceptFirstStepSize(proposal);
}

double BasicIntegrator::selectStepSize() {
    // A first try proposes the whole way to tout, later ones a quarter of the last step, such as
    // 0.1 after 0.4.
    double proposal = (iTry == 1) ? (interface->tout - t) * direction : 0.25 * h;
    return interface->suggestSmallerOrAcceptStepSize(proposal);
}

// ---------------------------------------------------------------------------------------------------
// BasicQuasiIntegrator

void BasicQuasiIntegrator::firstStep() {
    istep = 0;
    preFirstStep();
    iTry = 1;
    orderNew = 1;
    // Size and order must be chosen before incrementTime, which consumes hnew and orderNew.
    hnew = selectFirstStepSize();
    incrementTime();
    runInitialConditionTypeSolution();
    postFirstStep();
}

void BasicQuasiIntegrator::nextStep() {
    preStep();
    iTry = 1;
    selectOrder();
    hnew = selectStepSize();
    incrementTime();
    runInitialConditionTypeSolution();
    postStep();
}

void BasicQuasiIntegrator::runInitialConditionTypeSolution() {
    interface->runInitialConditionTypeSolution();
}

} // namespace Qor
