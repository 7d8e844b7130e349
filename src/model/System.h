#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/AnalysisType.h"
#include "model/Item.h"
#include "model/LogSink.h"

namespace Qor {

class ExternalSystem;
class SystemSolver;
class Time;
class Part;
class Joint;
class PrescribedMotion;
class LimitIJ;
class ForceTorqueItem;

// The container of one multibody model and the entry point of its analyses; the root of every
// item's owner chain. Sweeps and collectors go list by list (parts, joints and motions, limits,
// forces and torques), each list in order of addition.
class System : public Item {
public:
    using ItemFunction = std::function<void(std::shared_ptr<Item>)>;
    using PartList = std::vector<std::shared_ptr<Part>>;

    // An empty, ready model: a host channel with no links, a time variable, four empty lists and a
    // driver at its default settings.
    System();
    // The same, named.
    explicit System(const std::string& str);
    ~System() override;

    // This system.
    System* root() override;
    // Each item, then the driver.
    void initializeGlobally() override;
    // Clears structureChanged, sets the time to the start time, then each item and the driver.
    void initializeLocally() override;
    // To the host channel, which writes one line to its log sink.
    void logString(const std::string& str) override;
    // The sink of every line the system and its items log (the host channel's); standard output
    // until a host sets one. Set it before a run: the lines of a run go to the sink in force when
    // each is written.
    void setLogSink(LogSink sink);
    const LogSink& logSink() const;

    // ---- Building ----
    void addPart(std::shared_ptr<Part> part);
    void addJoint(std::shared_ptr<Joint> joint);
    void addMotion(std::shared_ptr<PrescribedMotion> motion);
    void addLimit(std::shared_ptr<LimitIJ> limit);
    void addForceTorque(std::shared_ptr<ForceTorqueItem> forTor);
    // Empty name and all four lists.
    void clear();

    // ---- Sweeps ----
    void partsJointsMotionsDo(const ItemFunction& f);
    void partsJointsMotionsForcesTorquesDo(const ItemFunction& f);
    void partsJointsMotionsLimitsDo(const ItemFunction& f);
    void partsJointsMotionsLimitsForcesTorquesDo(const ItemFunction& f);
    void jointsMotionsDo(const std::function<void(std::shared_ptr<Joint>)>& f);

    // ---- Constraint collectors (new lists) ----
    ConstraintListPtr allConstraints();
    ConstraintListPtr essentialConstraints();
    ConstraintListPtr displacementConstraints();
    ConstraintListPtr perpendicularConstraints();
    ConstraintListPtr allRedundantConstraints();

    // ---- Queries ----
    double maximumMass();
    double maximumMomentOfInertia();
    // The two maxima above as the parts' weight fills use them: kept from the last refresh, so that
    // a fill over all parts costs O(parts). Refreshed by initializeLocally, by the runs after
    // postInput, and on demand after a part was added or the lists cleared.
    void maximaForWeights(double& mMax, double& aJiMax);
    void refreshMaxima();
    bool limitsSatisfied();
    void deactivateLimits();
    std::shared_ptr<std::vector<std::string>> discontinuitiesAtIC();
    double qorTimeValue();
    void qorTimeValue(double t);
    double translationLimit();
    double rotationLimit();
    void outputFor(AnalysisType type);

    // ---- Runs ----
    // The initialisation loop: local then global initialisation while an item changed the structure,
    // at most one pass per item plus one.
    void initializeAll();
    // Both runs start by refusing, with std::invalid_argument naming the part, marker or gravity and
    // the quantity, a non-finite pose, velocity, mass, inertia, marker offset or gravity, and a
    // rotation matrix given to a part or a marker that is not a rotation; then initializeAll, and
    // SimulationStoppingError when the structure was still changing at its last pass. A kinematic
    // run that stops passes its error on after giving every part whose state is not finite the
    // state of the last node solved (SystemSolver::restoreNonFiniteParts).
    void runKINEMATIC(std::shared_ptr<System> self);
    void runPreDrag(std::shared_ptr<System> self);
    void runDragStep(std::shared_ptr<System> self,
                     std::shared_ptr<std::vector<std::shared_ptr<Part>>> dragParts);

    std::shared_ptr<ExternalSystem> externalSystem;
    std::shared_ptr<PartList> parts;
    std::shared_ptr<std::vector<std::shared_ptr<Joint>>> jointsMotions;
    std::shared_ptr<std::vector<std::shared_ptr<LimitIJ>>> limits;
    std::shared_ptr<std::vector<std::shared_ptr<ForceTorqueItem>>> forcesTorques;
    bool structureChanged = false;
    std::shared_ptr<SystemSolver> systemSolver;
    std::shared_ptr<Time> time;

private:
    bool maximaValid = false;
    double maximumMassCache = 0.0;
    double maximumMomentCache = 0.0;

    void makeMembers();
    void postInputAll();
    void checkInputs();
    void initializeForRun();
};

} // namespace Qor
