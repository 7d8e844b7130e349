/*
 * Reads, builds in code, runs and writes one assembly model, and finds its items by full name. The
 * static file functions parse a file into a new assembly and run it or hand it back. Each run
 * makes a new solver system that points back at the assembly, so while runKINEMATIC waits, the
 * solver calls into the same object to build its model, store results and note log lines. The
 * lines noted since a phase began help explain a failed solve in the run's report.
 */
#include "textmodel/KRDLAssembly.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "textmodel/ExternalSystem.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/OutputFile.h"

namespace Qor {

// Every list starts empty rather than null, because the lookups, the add methods and the counts
// dereference them without a check.
KRDLAssembly::KRDLAssembly() {
    parts = std::make_shared<PartList>();
    kinematicIJs = std::make_shared<ItemIJList>();
    constraintSets = std::make_shared<ConstraintSetList>();
    joints = std::make_shared<JointList>();
    motions = std::make_shared<MotionList>();
    limits = std::make_shared<LimitList>();
    forcesTorques = std::make_shared<ForceTorqueList>();
    setConstantGravity(KRDLConstantGravity::With());
    setSimulationParameters(KRDLSimulationParameters::With());
    animationParameters = KRDLAnimationParameters::With();
    // No setter exists for these parameters, so the owner is set by hand here, as the setters
    // above do for theirs.
    animationParameters->owner = this;
    times = std::make_shared<FullRow<double>>();
    time = KRDLTime::With();
    units = std::make_shared<Units>();
}

KRDLAssembly::~KRDLAssembly() = default;

std::shared_ptr<KRDLAssembly> KRDLAssembly::With() {
    return CREATE<KRDLAssembly>::With();
}

KRDLAssembly* KRDLAssembly::root() {
    return this;
}

KRDLSpatialContainer* KRDLAssembly::partOrAssembly() {
    return this;
}

void KRDLAssembly::initialize() {
    KRDLSpatialContainer::initialize();
    // The ground carries no mass, whether the model is read from a file or built in code, so the
    // two assemble alike.
    initprincipalMassMarker();
    times = std::make_shared<FullRow<double>>();
}

std::string KRDLAssembly::classname() {
    return "KRDLAssembly";
}

// Nothing is left to do for an output: updateFromQor has already added it to the series by the
// time the host channel calls this.
void KRDLAssembly::outputResults(AnalysisType /*analysisType*/) {}

KRDLSpatialItem::ColPtr KRDLAssembly::vOcmO() {
    return std::make_shared<FullColumn<double>>(3);
}

KRDLSpatialItem::ColPtr KRDLAssembly::omeOpO() {
    return std::make_shared<FullColumn<double>>(3);
}

// ---- Files ----

void KRDLAssembly::runFile(const std::string& path) {
    runFile(path, LogSink());
}

void KRDLAssembly::runFile(const std::string& path, LogSink sink) {
    KRDLLines lines = KRDLLines::fromFile(path);
    // A file with another second line ends here, before an assembly exists, so the sink receives
    // nothing for it.
    if (!lines.popFileHeader()) {
        return;
    }
    auto assembly = With();
    // The sink comes before setFilename and parseKRDL, since both can log; set later, their lines
    // would go to standard output.
    assembly->setLogSink(std::move(sink));
    assembly->setFilename(path);
    assembly->parseKRDL(lines);
    assembly->runKINEMATIC();
}

std::shared_ptr<KRDLAssembly> KRDLAssembly::assemblyFromFile(const std::string& path) {
    return assemblyFromFile(path, LogSink());
}

// Unlike runFile, a file of the wrong kind raises instead of being passed over, so the caller does
// not receive an empty pointer.
std::shared_ptr<KRDLAssembly> KRDLAssembly::assemblyFromFile(const std::string& path, LogSink sink) {
    KRDLLines lines = KRDLLines::fromFile(path);
    if (!lines.popFileHeader()) {
        throw std::invalid_argument(path + ": not an assembly file (its second line is not \"Assembly\")");
    }
    auto assembly = With();
    assembly->setLogSink(std::move(sink));
    assembly->setFilename(path);
    assembly->parseKRDL(lines);
    return assembly;
}

void KRDLAssembly::readWriteFile(const std::string& path) {
    readWriteFile(path, LogSink());
}

void KRDLAssembly::readWriteFile(const std::string& path, LogSink sink) {
    KRDLLines lines = KRDLLines::fromFile(path);
    std::error_code ec;
    // This compares the files themselves, not the spelling of the paths, so "./assembly.krdl" or a
    // link to it is caught too. With the error code it does not throw: if "assembly.krdl" does not
    // exist yet, the answer is false and the reading goes on.
    if (std::filesystem::equivalent(path, "assembly.krdl", ec)) {
        // The copy would be written over the very file being read.
        throw std::invalid_argument(path + ": is the file \"assembly.krdl\" that the round trip writes");
    }
    if (!lines.popFileHeader()) {
        return;
    }
    auto assembly = With();
    assembly->setLogSink(sink);
    assembly->parseKRDL(lines);
    // A run that stops with SimulationStoppingError returns normally, so its results so far are
    // still written and the file is run again. A SingularMatrixError leaves from here, before
    // "assembly.krdl" is touched.
    assembly->runKINEMATIC();
    assembly->outputFile("assembly.krdl");
    runFile("assembly.krdl", std::move(sink));
}

void KRDLAssembly::writeFileAtomically(const std::string& path,
                                       const std::function<void(std::ostream&)>& write) {
    // A failure inside write leaves the target as it was: the file is dropped uncommitted.
    OutputFile file(path);
    write(file.stream());
    file.commit();
}

void KRDLAssembly::outputFile(const std::string& path) {
    writeFileAtomically(path, [this](std::ostream& os) { storeOn(os); });
}

void KRDLAssembly::storeOn(std::ostream& os) {
    // Seventeen significant digits are enough to read a double back to exactly the same value. The
    // setting stays on the caller's stream afterwards.
    os.precision(17);
    os << "BrisalSolver" << '\n';
    storeOnLevel(os, 0);
}

// ---- The log ----

void KRDLAssembly::setLogSink(LogSink sink) {
    logSink_ = std::move(sink);
    if (system) {
        system->setLogSink(logSink_);
    }
}

// ---- Runs ----

std::shared_ptr<System> KRDLAssembly::newLinkedSystem() {
    auto sys = std::make_shared<System>();
    // This link is a raw pointer because the assembly already owns the system; shared ownership
    // both ways would keep the two alive forever. It is good only as long as the assembly lives.
    sys->externalSystem->krdlAssembly = this;
    sys->setLogSink(logSink_);
    system = sys;
    return sys;
}

// The assembly's own series xs tells whether results exist. If a model holds 5 times but no
// series, a run of 10 outputs would leave 15 times against 10 values; emptying the times first
// keeps entry i of both on the same output.
void KRDLAssembly::alignTimesWithSeries() {
    if (xs->empty()) {
        times = std::make_shared<FullRow<double>>();
    }
}

void KRDLAssembly::runKINEMATIC() {
    if (!simulationParameters)
        throw std::invalid_argument("KRDLAssembly::runKINEMATIC needs simulation parameters.");
    // Everything the last run left is cleared, so that an old stop, message or noted line cannot
    // be taken for one of this run.
    runStopped = false;
    runFailed = false;
    runMessage.clear();
    runReport.clear();
    phaseLines.clear();
    alignTimesWithSeries();
    auto sys = newLinkedSystem();
    try {
        // The solver comes back to this object during the call: through the host channel it has
        // the model built, appends results and passes its log lines to noteSolverLine.
        sys->runKINEMATIC(sys);
    } catch (const SimulationStoppingError& e) {
        // The solver's orderly stop (or an operation that a class does not provide): the run ends
        // here, the results so far stay, and the reason is logged. The stops of a phase solve
        // say where and on what the solve failed.
        runStopped = true;
        runMessage = e.what();
        // The messages are compared whole, so these texts must stay equal to the ones the solver
        // raises; a changed wording would silently lose the details from the report.
        const bool phaseFailure = runMessage == "iterNo > iterMax" || runMessage == "singular matrix" ||
                                  runMessage == "stepSize < stepSizeMin" || runMessage == "iTry > iTryMax";
        runReport = runMessage + (phaseFailure ? phaseFailureDetails(*sys) : "");
        if (runMessage == "To be implemented.") {
            // The stop of a motion whose expression the run could not differentiate names it.
            for (const auto& motion : *motions) {
                // The same message also comes from operations without an implementation, such as
                // those of the host channel, so the motions are asked. The first one with a cause
                // is named; if none has one, the report stays as it is.
                if (const std::string cause = motion->undifferentiableExpression(); !cause.empty()) {
                    runReport += " " + cause + ".";
                    break;
                }
            }
        }
        logString("Qor: " + runReport);
    } catch (const SingularMatrixError& e) {
        // The report is completed before the rethrow, so the caller can read it in its handler.
        // runMessage and runStopped stay clear, and nothing is logged here.
        runFailed = true;
        runReport = e.what() + phaseFailureDetails(*sys);
        throw;
    }
}

void KRDLAssembly::noteSolverLine(const std::string& line) {
    // The first eight lines of a phase are kept and later ones dropped, so the earliest
    // explanation survives.
    constexpr size_t kept = 8;
    // A phase begins: what went before explains nothing that follows.
    if (line.rfind("Qor: Solving for", 0) == 0 || line.rfind("Qor: Assembling system.", 0) == 0 ||
        line.rfind("Time = ", 0) == 0) {
        phaseLines.clear();
        return;
    }
    // These progress lines explain no failure and would use up the eight places.
    if (line.rfind("Qor: Convergence = ", 0) == 0 || line.rfind("Zuv: Step size is at", 0) == 0) {
        return;
    }
    // A text of several lines (the integrator's handlers log theirs at once) is kept line by line.
    size_t start = 0;
    // For "Qor: a\n\nb" the loop keeps "a" and "b" and skips the empty piece. Without a further
    // line end, end becomes the text's size and start passes it, which ends the loop.
    while (start < line.size() && phaseLines.size() < kept) {
        size_t end = std::min(line.find('\n', start), line.size());
        std::string piece = line.substr(start, end - start);
        if (piece.rfind("Qor: ", 0) == 0 || piece.rfind("Zuv: ", 0) == 0) {
            // Both prefixes are five characters long, blank included.
            piece.erase(0, 5);
        }
        if (!piece.empty()) {
            phaseLines.push_back(piece);
        }
        start = end + 1;
    }
}

// The assembly's own simulation parameters are replaced for good: a later runKINEMATIC also finds
// only the initial conditions until others are set.
void KRDLAssembly::solve() {
    setSimulationParameters(KRDLSimulationParameters::initialConditionsOnly());
    runKINEMATIC();
}

// ---- Building the model in code ----

void KRDLAssembly::addPart(std::shared_ptr<KRDLPart> part) {
    // Names are not checked for duplicates; of two parts with one full name, partAt finds the one
    // added first. The part must not be null, as its owner is set through it.
    parts->push_back(part);
    part->owner = this;
}

void KRDLAssembly::addJoint(std::shared_ptr<KRDLJoint> joint) {
    joints->push_back(joint);
    joint->owner = this;
}

void KRDLAssembly::addMotion(std::shared_ptr<KRDLMotion> motion) {
    motions->push_back(motion);
    motion->owner = this;
    // Called last, when the motion is in the list and has its owner, so the assembly is within its
    // reach while it sets up its markers.
    motion->initMarkers();
}

void KRDLAssembly::addLimit(std::shared_ptr<KRDLLimit> limit) {
    limits->push_back(limit);
    limit->owner = this;
    limit->initMarkers();
}

void KRDLAssembly::setConstantGravity(std::shared_ptr<KRDLConstantGravity> gravity) {
    constantGravity = gravity;
    gravity->owner = this;
}

void KRDLAssembly::setSimulationParameters(std::shared_ptr<KRDLSimulationParameters> parameters) {
    simulationParameters = parameters;
    parameters->owner = this;
}

void KRDLAssembly::setFilename(const std::string& path) {
    logString("FileName = " + path + "\n");
    filename = path;
}

void KRDLAssembly::initprincipalMassMarker() {
    auto massMarker = KRDLPrincipalMassMarker::With();
    massMarker->setMass(0.0);
    massMarker->setDensity(0.0);
    massMarker->setMomentOfInertias(0.0, 0.0, 0.0);
    setPrincipalMassMarker(massMarker);
}

// ---- Lookups ----

namespace {

// A walk in list order that asks each item for its full name; the first match wins, and an empty
// pointer means none.
template <typename List>
auto firstWithFullName(const List& list, const std::string& fullName) -> typename List::value_type {
    for (const auto& item : list) {
        if (item->fullName("") == fullName) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<KRDLPart> KRDLAssembly::partAt(const std::string& fullName) const {
    return firstWithFullName(*parts, fullName);
}

std::shared_ptr<KRDLPart> KRDLAssembly::partNamed(const std::string& fullName) const {
    return partAt(fullName);
}

// The text may stand anywhere in the full name. With parts "/A/rod1" and "/A/rod2", "rod" gives
// whichever comes first in the list.
std::shared_ptr<KRDLPart> KRDLAssembly::partPartialNamed(const std::string& text) const {
    for (const auto& part : *parts) {
        if (part->fullName("").find(text) != std::string::npos) {
            return part;
        }
    }
    return nullptr;
}

std::shared_ptr<KRDLJoint> KRDLAssembly::jointAt(const std::string& fullName) const {
    return firstWithFullName(*joints, fullName);
}

std::shared_ptr<KRDLMotion> KRDLAssembly::motionAt(const std::string& fullName) const {
    return firstWithFullName(*motions, fullName);
}

std::shared_ptr<KRDLForceTorque> KRDLAssembly::forceTorqueAt(const std::string& fullName) const {
    return firstWithFullName(*forcesTorques, fullName);
}

std::shared_ptr<KRDLMarker> KRDLAssembly::markerAt(const std::string& fullName) const {
    // While the solver model is built, the map alone answers; a marker added after the map was
    // made is not found until the map is dropped.
    if (markersWhileBuilding) {
        auto found = markersWhileBuilding->find(fullName);
        return found != markersWhileBuilding->end() ? found->second : nullptr;
    }
    auto* self = const_cast<KRDLAssembly*>(this);
    if (auto marker = firstWithFullName(*self->markerList(), fullName)) {
        return marker;
    }
    for (const auto& part : *parts) {
        if (auto marker = firstWithFullName(*part->markerList(), fullName)) {
            return marker;
        }
    }
    return nullptr;
}

std::shared_ptr<KRDLAssembly::MarkerMap> KRDLAssembly::markerMap() const {
    auto map = std::make_shared<MarkerMap>();
    auto* self = const_cast<KRDLAssembly*>(this);
    auto addAll = [&map](const std::shared_ptr<MarkerList>& markers) {
        for (const auto& marker : *markers) {
            // emplace leaves an existing entry alone. Together with the order below, assembly
            // first and then the parts, this gives the same marker for a repeated name as the walk
            // in markerAt; change both or neither.
            map->emplace(marker->fullName(""), marker);
        }
    };
    addAll(self->markerList());
    for (const auto& part : *parts) {
        addAll(part->markerList());
    }
    return map;
}

// The list is new on each call but shares its items with the model: reordering it changes nothing
// there, while changing an item does.
std::shared_ptr<KRDLAssembly::ItemIJList> KRDLAssembly::connectorList() const {
    auto list = std::make_shared<ItemIJList>();
    list->insert(list->end(), joints->begin(), joints->end());
    list->insert(list->end(), motions->begin(), motions->end());
    list->insert(list->end(), kinematicIJs->begin(), kinematicIJs->end());
    list->insert(list->end(), forcesTorques->begin(), forcesTorques->end());
    return list;
}

std::shared_ptr<KRDLSpatialContainer> KRDLAssembly::spatialContainerAt(std::shared_ptr<KRDLAssembly> assembly,
                                                                       const std::string& fullName) {
    // The assembly is tried first because it is the ground and not in its own part list. When no
    // part matches either, the result is an empty pointer.
    if (assembly->fullName("") == fullName) {
        return assembly;
    }
    return assembly->partAt(fullName);
}

size_t KRDLAssembly::numberOfFrames() const {
    return times->size();
}

size_t KRDLAssembly::seriesValuesPerOutput() const {
    // With 2 parts, 2 joints and 1 motion this is 1 + 18 * 3 + 6 * 3 = 73; an assembly without
    // items still gives 19.
    return 1 + 18 * (1 + parts->size()) + 6 * (joints->size() + motions->size());
}

} // namespace Qor
