/*
 * Holds the lists of a multibody model and drives its runs. A run hands the model to the host
 * channel, checks the input values, repeats local and global initialisation until the structure
 * settles, calls postInput on the items and then leaves the solving to systemSolver; a drag step
 * skips the check and the initialisation. The sweeps carry nearly all of this, and their list
 * order is also the order of the collected constraints. Items and runs share two pieces of state:
 * structureChanged, which asks for another pass, and the cached maxima, which go stale when parts
 * change.
 */
#include "model/System.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "joints/Joint.h"
#include "joints/LimitIJ.h"
#include "joints/PrescribedMotion.h"
#include "model/ConstantGravity.h"
#include "model/ForceTorqueItem.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/Exceptions.h"
#include "numerics/FullMatrix.h"
#include "solvers/SystemSolver.h"
#include "symbolic/Symbolic.h"
#include "textmodel/ExternalSystem.h"

namespace Qor {

System::System() : Item() {
    makeMembers();
}

System::System(const std::string& str) : Item(str) {
    makeMembers();
}

System::~System() = default;

// Both constructors come through here, so a named and an unnamed system start alike. The driver
// gets a plain pointer to this system, since no shared pointer to it can be had during
// construction, and it is made after the lists and the time exist.
void System::makeMembers() {
    externalSystem = std::make_shared<ExternalSystem>();
    time = std::make_shared<Time>();
    parts = std::make_shared<PartList>();
    jointsMotions = std::make_shared<std::vector<std::shared_ptr<Joint>>>();
    limits = std::make_shared<std::vector<std::shared_ptr<LimitIJ>>>();
    forcesTorques = std::make_shared<std::vector<std::shared_ptr<ForceTorqueItem>>>();
    structureChanged = false;
    systemSolver = std::make_shared<SystemSolver>(this);
    systemSolver->initialize();
}

System* System::root() {
    return this;
}

// ---- Building ----

void System::addPart(std::shared_ptr<Part> part) {
    part->setSystem(this);
    parts->push_back(part);
    // The new part may hold the largest mass or inertia, so the cached values no longer count.
    // Writing to part->m later does not clear this flag; such a change shows in the cache only
    // after the next refresh.
    maximaValid = false;
}

void System::addJoint(std::shared_ptr<Joint> joint) {
    joint->owner = this;
    jointsMotions->push_back(joint);
}

void System::addMotion(std::shared_ptr<PrescribedMotion> motion) {
    motion->owner = this;
    // Motions share the list of the joints, so sweeps and collectors meet both kinds in the order
    // they were added.
    jointsMotions->push_back(motion);
}

void System::addLimit(std::shared_ptr<LimitIJ> limit) {
    limit->owner = this;
    limits->push_back(limit);
}

void System::addForceTorque(std::shared_ptr<ForceTorqueItem> forTor) {
    forTor->owner = this;
    forcesTorques->push_back(forTor);
}

// The time, the host channel with its log sink and the driver are kept, so the emptied system can
// be filled again.
void System::clear() {
    // All four lists: a limit left behind would keep pointers into the end frames of parts that
    // are gone.
    name = "";
    parts->clear();
    jointsMotions->clear();
    limits->clear();
    forcesTorques->clear();
    maximaValid = false;
}

// ---- Sweeps ----

void System::partsJointsMotionsDo(const ItemFunction& f) {
    for (auto& part : *parts) {
        f(part);
    }
    for (auto& joint : *jointsMotions) {
        f(joint);
    }
}

// Limits are left out here; the sweep for all four lists is the last of this group.
void System::partsJointsMotionsForcesTorquesDo(const ItemFunction& f) {
    partsJointsMotionsDo(f);
    for (auto& forTor : *forcesTorques) {
        f(forTor);
    }
}

void System::partsJointsMotionsLimitsDo(const ItemFunction& f) {
    partsJointsMotionsDo(f);
    for (auto& limit : *limits) {
        f(limit);
    }
}

void System::partsJointsMotionsLimitsForcesTorquesDo(const ItemFunction& f) {
    partsJointsMotionsLimitsDo(f);
    for (auto& forTor : *forcesTorques) {
        f(forTor);
    }
}

void System::jointsMotionsDo(const std::function<void(std::shared_ptr<Joint>)>& f) {
    for (auto& joint : *jointsMotions) {
        f(joint);
    }
}

// ---- Constraint collectors ----

Item::ConstraintListPtr System::allConstraints() {
    auto list = std::make_shared<ConstraintList>();
    partsJointsMotionsLimitsDo([&](std::shared_ptr<Item> item) { item->fillConstraints(list); });
    return list;
}

Item::ConstraintListPtr System::essentialConstraints() {
    auto list = std::make_shared<ConstraintList>();
    // Limits are not asked, so a constraint held by a limit can appear in allConstraints but not
    // in this list.
    partsJointsMotionsDo([&](std::shared_ptr<Item> item) { item->fillEssenConstraints(list); });
    return list;
}

Item::ConstraintListPtr System::displacementConstraints() {
    auto list = std::make_shared<ConstraintList>();
    jointsMotionsDo([&](std::shared_ptr<Joint> joint) { joint->fillDispConstraints(list); });
    return list;
}

Item::ConstraintListPtr System::perpendicularConstraints() {
    auto list = std::make_shared<ConstraintList>();
    jointsMotionsDo([&](std::shared_ptr<Joint> joint) { joint->fillPerpenConstraints(list); });
    return list;
}

Item::ConstraintListPtr System::allRedundantConstraints() {
    auto list = std::make_shared<ConstraintList>();
    partsJointsMotionsDo([&](std::shared_ptr<Item> item) { item->fillRedundantConstraints(list); });
    return list;
}

// ---- Queries ----

double System::maximumMass() {
    // Starting from zero, a model without parts gives 0. Masses 2, 5 and 3 give 5.
    double mMax = 0.0;
    for (auto& part : *parts) {
        if (part->m > mMax) {
            mMax = part->m;
        }
    }
    return mMax;
}

// Finds the largest single moment over all parts and axes, not a sum per part: moments (1, 4, 2)
// and (3, 3, 6) give 6. A part with no aJ is passed over, and a model without any gives 0.
double System::maximumMomentOfInertia() {
    double aJiMax = 0.0;
    for (auto& part : *parts) {
        if (part->aJ == nullptr) {
            continue;
        }
        for (size_t i = 0; i < 3; i++) {
            double aJi = part->aJ->at(i);
            if (aJi > aJiMax) {
                aJiMax = aJi;
            }
        }
    }
    return aJiMax;
}

void System::refreshMaxima() {
    maximumMassCache = maximumMass();
    maximumMomentCache = maximumMomentOfInertia();
    maximaValid = true;
}

// Computes the maxima only when the cache is stale, so in a fill over many parts at most the first
// call scans the part list.
void System::maximaForWeights(double& mMax, double& aJiMax) {
    if (!maximaValid) {
        refreshMaxima();
    }
    mMax = maximumMassCache;
    aJiMax = maximumMomentCache;
}

// True for a model without limits; otherwise the search stops at the first limit that is not
// satisfied.
bool System::limitsSatisfied() {
    return std::all_of(limits->begin(), limits->end(),
                       [](const std::shared_ptr<LimitIJ>& limit) { return limit->satisfied(); });
}

void System::deactivateLimits() {
    for (auto& limit : *limits) {
        limit->deactivate();
    }
}

std::shared_ptr<std::vector<std::string>> System::discontinuitiesAtIC() {
    return std::make_shared<std::vector<std::string>>();
}

double System::qorTimeValue() {
    return time->getValue();
}

void System::qorTimeValue(double t) {
    time->setValue(t);
}

double System::translationLimit() {
    return systemSolver->translationLimit();
}

double System::rotationLimit() {
    return systemSolver->rotationLimit();
}

void System::outputFor(AnalysisType type) {
    externalSystem->outputFor(type);
}

void System::logString(const std::string& str) {
    externalSystem->logString(str);
}

void System::setLogSink(LogSink sink) {
    externalSystem->logSink = std::move(sink);
}

const LogSink& System::logSink() const {
    return externalSystem->logSink;
}

// ---- Initialisation and runs ----

void System::initializeLocally() {
    // Cleared before the sweeps, so that after a full pass the flag tells only of changes made
    // during that pass.
    structureChanged = false;
    // The time is set before the sweep, so an item that reads it while initialising finds the
    // start time and not the end of an earlier run.
    time->setValue(systemSolver->startTime());
    partsJointsMotionsLimitsForcesTorquesDo([](std::shared_ptr<Item> item) { item->initializeLocally(); });
    systemSolver->initializeLocally();
    refreshMaxima();
}

void System::initializeGlobally() {
    partsJointsMotionsLimitsForcesTorquesDo([](std::shared_ptr<Item> item) { item->initializeGlobally(); });
    systemSolver->initializeGlobally();
}

namespace {

// Raises std::invalid_argument when one of the first count values of list is NaN or infinite.
template <typename List>
void requireFinite(const List& list, size_t count, const std::string& item, const std::string& quantity) {
    // An absent list counts as valid, and a list shorter than count is checked only as far as it
    // goes. Element numbers in the message start at 0: for (0, NaN, 1) it names element 1.
    if (!list) {
        return;
    }
    for (size_t i = 0; i < count && i < list->size(); i++) {
        double v = list->at(i);
        if (!std::isfinite(v)) {
            std::ostringstream s;
            s << item << ": " << quantity << " is not finite (element " << i << " is " << v << ").";
            throw std::invalid_argument(s.str());
        }
    }
}

} // namespace

void System::checkInputs() {
    // A NaN or an infinity in the model would only show as a Newton-Raphson run that never
    // converges; it is refused here, naming where it is.
    for (auto& part : *parts) {
        const std::string item = "Part " + part->name;
        if (!std::isfinite(part->m)) {
            throw std::invalid_argument(item + ": mass is not finite.");
        }
        requireFinite(part->aJ, 3, item, "moment of inertia");
        auto& frame = part->partFrame;
        if (frame == nullptr) {
            continue;
        }
        // Tested before qE, so a refused matrix is reported as a rotation fault and not as a bad
        // orientation value.
        if (!frame->aAapFault.empty()) {
            throw std::invalid_argument("The rotation matrix of part " + part->name + " " + frame->aAapFault +
                                        ".");
        }
        requireFinite(frame->qX, 3, item, "position");
        requireFinite(frame->qE, 4, item, "orientation");
        requireFinite(frame->qXdot, 3, item, "velocity");
        // The values tested are the four Euler-parameter rates, though the message speaks of
        // angular velocity.
        requireFinite(frame->qEdot, 4, item, "angular velocity");
        if (frame->markerFrames == nullptr) {
            continue;
        }
        for (auto& marker : *frame->markerFrames) {
            const std::string mitem = "Marker " + marker->name + " on part " + part->name;
            requireFinite(marker->rpmp, 3, mitem, "position");
            if (marker->aApm != nullptr) {
                auto fault = CartesianFrame::rotationFault(*marker->aApm);
                if (!fault.empty()) {
                    throw std::invalid_argument("The rotation matrix of marker " + marker->name +
                                                " on part " + part->name + " " + fault + ".");
                }
            }
        }
    }
    for (auto& forTor : *forcesTorques) {
        // Only constant gravity is examined; other kinds of force or torque pass through this
        // check unread.
        if (auto gravity = std::dynamic_pointer_cast<ConstantGravity>(forTor)) {
            requireFinite(gravity->gravity, 3, "Gravity " + gravity->name, "acceleration");
        }
    }
}

void System::initializeAll() {
    // Joints, motions and limits set structureChanged when they make their constraints, on their
    // first global initialisation only, so a new model needs one pass more than a model without
    // them. Every item creates its constraints once, so more passes than items plus one mean an
    // item that keeps reporting a change without making anything: the loop stops there.
    size_t maxPasses = parts->size() + jointsMotions->size() + limits->size() + forcesTorques->size() + 1;
    size_t passes = 0;
    do {
        initializeLocally();
        initializeGlobally();
        passes++;
    } while (structureChanged && passes < maxPasses);
}

void System::initializeForRun() {
    // The check comes first, so a refused model has not yet been touched by any initialisation
    // pass.
    checkInputs();
    initializeAll();
    if (structureChanged) {
        // initializeAll stopped at its cap: a run would go on from a half-initialised model.
        throw SimulationStoppingError("The model keeps changing its structure after " +
                                      std::to_string(parts->size() + jointsMotions->size() + limits->size() +
                                                     forcesTorques->size() + 1) +
                                      " initialisation passes.");
    }
}

void System::postInputAll() {
    partsJointsMotionsLimitsForcesTorquesDo([](std::shared_ptr<Item> item) { item->postInput(); });
    // Taken again after the sweep, so the weights use the masses and inertias as postInput leaves
    // them.
    refreshMaxima();
}

void System::runKINEMATIC(std::shared_ptr<System> self) {
    // Run settings are checked before the host channel is told of the run, so an error raised here
    // leaves the channel uncalled.
    systemSolver->checkRunSettings();
    externalSystem->preQorrun(self);
    initializeForRun();
    postInputAll();
    // Placed before the try block because the handler falls back on the solved state recorded by
    // the driver. The record is renewed once the initial conditions are solved, so a later failure
    // in the kinematic run has that newer state to return to.
    systemSolver->startSolvedState();
    try {
        externalSystem->outputFor(AnalysisType::input);
        systemSolver->runAllIC();
        systemSolver->noteSolvedState();
        externalSystem->outputFor(AnalysisType::initialConditions);
        systemSolver->runBasicKinematic();
    } catch (...) {
        // The run stopped: no part is left with a state that is not finite (see
        // SystemSolver::restoreNonFiniteParts), so that the next run on this system can start.
        systemSolver->restoreNonFiniteParts();
        // Passes on the same exception with its type intact. The closing call to the host channel
        // is then skipped, so postQorrun marks completed runs only.
        throw;
    }
    externalSystem->postQorrun();
}

// Prepares the model in full, then solves once for the drag and has the host channel update from
// the result.
void System::runPreDrag(std::shared_ptr<System> self) {
    externalSystem->preQorrun(self);
    initializeForRun();
    postInputAll();
    systemSolver->runPreDrag();
    externalSystem->updateFromQor();
}

// Does not check or initialise the model, so it relies on an earlier run, such as runPreDrag,
// having built the constraints. Each step still repeats postInput, after the host channel has been
// given the dragged parts.
void System::runDragStep(std::shared_ptr<System> self,
                         std::shared_ptr<std::vector<std::shared_ptr<Part>>> dragParts) {
    externalSystem->preQorrunDragStep(self, dragParts);
    postInputAll();
    systemSolver->runDragStep(dragParts);
    externalSystem->updateFromQor();
}

} // namespace Qor
