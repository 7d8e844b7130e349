// Building the solver model of an assembly and reading its results back.

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "joints/Joint.h"
#include "model/Constraint.h"
#include "model/Part.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "solvers/AccNewtonRaphson.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SystemSolver.h"
#include "solvers/VelSolver.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"

namespace Qor {

namespace {

// Orders by the item's own name, byte by byte (a prefix first); equal names keep their order.
template <typename List> void sortByName(List& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->name < b->name; });
}

template <typename T> bool isA(const Solver* solver) {
    return dynamic_cast<const T*>(solver) != nullptr;
}

// The solve a phase solver makes, in words; "" for one that is not a phase solver. A derived kind
// comes before the kind it derives from.
std::string phaseOf(const Solver* solver) {
    const struct {
        bool (*is)(const Solver*);
        const char* name;
    } phases[] = {
        {isA<PosICNewtonRaphson>, "assembly position solve"},
        {isA<PosICKineNewtonRaphson>, "quasi-kinematic position solve"},
        {isA<PosICDragNewtonRaphson>, "drag position solve"},
        {isA<PosICDragLimitNewtonRaphson>, "drag position solve"},
        {isA<PosKineNewtonRaphson>, "kinematic position solve"},
        {isA<VelICKineSolver>, "quasi-kinematic velocity solve"},
        {isA<VelICSolver>, "initial velocity solve"},
        {isA<VelKineSolver>, "kinematic velocity solve"},
        {isA<AccICKineNewtonRaphson>, "quasi-kinematic acceleration solve"},
        {isA<AccICNewtonRaphson>, "initial acceleration solve"},
        {isA<AccKineNewtonRaphson>, "kinematic acceleration solve"},
    };
    for (const auto& phase : phases) {
        if (phase.is(solver)) {
            return phase.name;
        }
    }
    return "";
}

// The equation that the last iteration left not finite, or else furthest from zero, in words.
// The rows of joints and motions come first, the parts' own rows after them. "" when every
// residual is zero (a singular matrix at the first step points at nothing).
std::string worstResidual(SystemSolver& driver, const FullColumn<double>& y) {
    std::vector<bool> ofJoint(y.size(), false);
    const auto constraints = driver.allConstraints();
    for (const auto& con : *constraints) {
        if (con->iG < y.size() && dynamic_cast<Joint*>(con->owner) != nullptr) {
            ofJoint[con->iG] = true;
        }
    }
    const size_t none = y.size();
    auto first = [&](bool jointsOnly, bool nonFinite) {
        size_t worst = none;
        for (size_t i = 0; i < y.size(); i++) {
            if ((jointsOnly && !ofJoint[i]) || std::isfinite(y[i]) == nonFinite) {
                continue;
            }
            if (nonFinite) {
                return i;
            }
            if (y[i] != 0.0 && (worst == none || std::abs(y[i]) > std::abs(y[worst]))) {
                worst = i;
            }
        }
        return worst;
    };
    size_t worst = none;
    for (bool nonFinite : {true, false}) {
        for (bool jointsOnly : {true, false}) {
            if (worst == none) {
                worst = first(jointsOnly, nonFinite);
            }
        }
    }
    if (worst == none) {
        return "";
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    if (std::isfinite(y[worst])) {
        text << "the largest residual of the last iteration, " << y[worst] << ", is that of ";
    } else {
        text << "a residual of the last iteration is " << y[worst] << ", that of ";
    }
    text << driver.describeRow(worst);
    return text.str();
}

} // namespace

std::string KRDLAssembly::phaseFailureDetails(System& sys) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << ": ";
    for (const auto& line : phaseLines) {
        text << line << " ";
    }
    text << (phaseLines.empty() ? "at time " : "At time ") << sys.qorTimeValue();
    SystemSolver& driver = *sys.systemSolver;
    std::string phase = phaseOf(driver.icTypeSolver.get());
    if (!phase.empty()) {
        text << ", in the " << phase;
    }
    // The cause: a drive that is not finite there, else the equation that the last iteration
    // left furthest from zero (or not finite).
    std::string cause;
    for (const auto& motion : *motions) {
        if (cause.empty()) {
            cause = motion->nonFiniteExpression();
        }
    }
    auto solver = std::dynamic_pointer_cast<VectorNewtonRaphson>(driver.icTypeSolver);
    if (cause.empty() && solver && solver->y) {
        cause = worstResidual(driver, *solver->y);
    }
    if (!cause.empty()) {
        text << ": " << cause;
    }
    text << ".";
    return text.str();
}

void KRDLAssembly::checkConnectorNames() const {
    auto markers = markerMap();
    std::set<std::string> jointNames;
    for (const auto& joint : *joints) {
        jointNames.insert(joint->fullName(""));
    }
    auto checkMarker = [&](KRDLItemIJ& item, const std::string& markerName) {
        if (markers->find(markerName) == markers->end()) {
            throw std::out_of_range(item.fullName("") + ": no marker " + krdlQuoted(markerName));
        }
    };
    auto checkJoint = [&](KRDLItemIJ& item, const std::string& jointName) {
        if (!jointName.empty() && jointNames.count(jointName) == 0) {
            throw std::out_of_range(item.fullName("") + ": no joint " + krdlQuoted(jointName));
        }
    };
    for (const auto& motion : *motions) {
        if (auto* rotational = dynamic_cast<KRDLRotationalMotion*>(motion.get())) {
            checkJoint(*motion, rotational->motionJoint);
        } else if (auto* translational = dynamic_cast<KRDLTranslationalMotion*>(motion.get())) {
            checkJoint(*motion, translational->motionJoint);
        } else if (auto* allow = dynamic_cast<KRDLAllowRotation*>(motion.get())) {
            checkJoint(*motion, allow->motionJoint);
        }
    }
    for (const auto& limit : *limits) {
        checkJoint(*limit, limit->motionJoint);
    }
    auto connectors = connectorList();
    for (const auto& connector : *connectors) {
        checkMarker(*connector, connector->markerI);
        checkMarker(*connector, connector->markerJ);
    }
    for (const auto& limit : *limits) {
        checkMarker(*limit, limit->markerI);
        checkMarker(*limit, limit->markerJ);
    }
}

void KRDLAssembly::preQorrun(std::shared_ptr<System> sys) {
    // Every name a connector uses, and every setting, is checked before anything uses it.
    checkConnectorNames();
    if (!simulationParameters)
        throw std::invalid_argument("KRDLAssembly::preQorrun needs simulation parameters.");
    auto invalid = simulationParameters->invalidSetting();
    if (!invalid.first.empty()) {
        throw std::invalid_argument(invalid.second);
    }
    calcCharacteristicDimensions();
    deleteQor();
    struct ClearOnExit {
        std::shared_ptr<MarkerMap>& markers;
        ~ClearOnExit() { markers.reset(); }
    } clear{markersWhileBuilding};
    markersWhileBuilding = markerMap();
    createQor(sys, units);
    qorPart()->asFixed();
}

void KRDLAssembly::calcCharacteristicDimensions() {
    // Time, mass and angle units stay 1. The length unit is the power of two nearest the size of
    // the mechanism's parts (Units::lengthUnitFor of calcCharacteristicPartLength): 1 for models of
    // parts whose size lies in [1/16, 16], whose solver values therefore equal their text-model
    // values; a model in millimetres reaches the solver at the size of the same model in metres.
    calcCharacteristicMass();
    calcCharacteristicLength();
    const double length = Units::lengthUnitFor(calcCharacteristicPartLength());
    calcCharacteristicTime();
    units = std::make_shared<Units>(1.0, 1.0, length, 1.0);
}

double KRDLAssembly::calcCharacteristicMass() {
    double sumOfSquares = 0.0;
    for (const auto& part : *parts) {
        double m = part->principalMassMarker->mass;
        sumOfSquares += m * m;
    }
    double answer = std::sqrt(sumOfSquares / static_cast<double>(parts->size()));
    return answer > 0.0 ? answer : 1.0;
}

namespace {

// The root mean square of the lengths of rpmp of every connector's marker I and then marker J,
// those on the assembly itself left out when `skip` is the assembly; {value, number of markers}.
std::pair<double, size_t> rmsOfConnectorMarkerOffsets(const KRDLAssembly& assembly, const KRDLSpatialContainer* skip) {
    auto markers = assembly.markerMap();
    double sumOfSquares = 0.0;
    size_t count = 0;
    auto connectors = assembly.connectorList();
    for (const auto& connector : *connectors) {
        for (const std::string* markerName : {&connector->markerI, &connector->markerJ}) {
            const auto& marker = markers->at(*markerName);
            if (skip != nullptr && marker->partOrAssembly() == skip) {
                continue;
            }
            sumOfSquares += marker->rpmp()->sumOfSquares();
            count++;
        }
    }
    return {std::sqrt(sumOfSquares / static_cast<double>(count == 0 ? 1 : count)), count};
}

} // namespace

double KRDLAssembly::calcCharacteristicLength() {
    double answer = rmsOfConnectorMarkerOffsets(*this, nullptr).first;
    return answer > 0.0 ? answer : 1.0;
}

double KRDLAssembly::calcCharacteristicPartLength() {
    // The assembly's own markers are left out: their offsets say where the mechanism stands (and
    // grow with the number of links along a ladder), not how large its parts are.
    auto [answer, count] = rmsOfConnectorMarkerOffsets(*this, this);
    if (count == 0) {
        return calcCharacteristicLength();
    }
    return answer > 0.0 ? answer : 1.0;
}

double KRDLAssembly::calcCharacteristicTime() {
    return std::abs(simulationParameters->hout);
}

void KRDLAssembly::deleteQor() {
    KRDLSpatialContainer::deleteQor();
    constantGravity->deleteQor();
    time->deleteQor();
    for (const auto& part : *parts) {
        part->deleteQor();
    }
    for (const auto& joint : *joints) {
        joint->deleteQor();
    }
    for (const auto& motion : *motions) {
        motion->deleteQor();
    }
    for (const auto& limit : *limits) {
        limit->deleteQor();
    }
    for (const auto& forceTorque : *forcesTorques) {
        forceTorque->deleteQor();
    }
}

void KRDLAssembly::createQor(std::shared_ptr<System> sys, std::shared_ptr<Units> unitsOfRun) {
    KRDLSpatialContainer::createQor(sys, unitsOfRun);
    constantGravity->createQor(sys, unitsOfRun);
    time->createQor(sys, unitsOfRun);

    sortByName(*parts);
    std::vector<std::shared_ptr<KRDLConstraintSet>> jointsMotions;
    jointsMotions.reserve(joints->size() + motions->size());
    jointsMotions.insert(jointsMotions.end(), joints->begin(), joints->end());
    jointsMotions.insert(jointsMotions.end(), motions->begin(), motions->end());
    sortByName(jointsMotions);
    sortByName(*limits);
    sortByName(*forcesTorques);

    for (const auto& part : *parts) {
        part->createQor(sys, unitsOfRun);
    }
    for (const auto& jointOrMotion : jointsMotions) {
        jointOrMotion->createQor(sys, unitsOfRun);
    }
    for (const auto& limit : *limits) {
        limit->createQor(sys, unitsOfRun);
    }
    for (const auto& forceTorque : *forcesTorques) {
        forceTorque->createQor(sys, unitsOfRun);
    }

    const KRDLSimulationParameters& p = *simulationParameters;
    const Units& u = *unitsOfRun;
    SystemSolver& solver = *sys->systemSolver;
    // The file's errorTol, once given, is the position-kinematics tolerance.
    solver.errorTolPosKine = p.errorTolGiven ? p.errorTol : p.errorTolPosKine;
    solver.errorTolAccKine = p.errorTolAccKine;
    solver.iterMaxPosKine = p.iterMaxPosKine;
    solver.iterMaxAccKine = p.iterMaxAccKine;
    solver.tstart = p.tstart / u.time;
    solver.tend = p.tend / u.time;
    solver.hmin = p.hmin / u.time;
    solver.hmax = p.hmax / u.time;
    solver.hout = p.hout / u.time;
    solver.corAbsTol = p.corAbsTol;
    solver.corRelTol = p.corRelTol;
    solver.intAbsTol = p.intAbsTol;
    solver.intRelTol = p.intRelTol;
    solver.iterMaxDyn = p.iterMaxDyn;
    solver.orderMax = p.orderMax;
    solver.translationLimitPerStep = p.translationLimit / u.length;
    solver.rotationLimitPerStep = p.rotationLimit;
}

void KRDLAssembly::updateFromQor() {
    KRDLSpatialContainer::updateFromQor();
    double t = time->getValue();
    times->push_back(t);
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << "Time = " << t;
    logString(line.str());
    for (const auto& part : *parts) {
        part->updateFromQor();
    }
    for (const auto& joint : *joints) {
        joint->updateFromQor();
    }
    for (const auto& motion : *motions) {
        motion->updateFromQor();
    }
    for (const auto& forceTorque : *forcesTorques) {
        forceTorque->updateFromQor();
    }
}

void KRDLAssembly::compareResults(AnalysisType analysisType) {
    KRDLSpatialContainer::compareResults(analysisType);
    for (const auto& part : *parts) {
        part->compareResults(analysisType);
    }
    for (const auto& joint : *joints) {
        joint->compareResults(analysisType);
    }
    for (const auto& motion : *motions) {
        motion->compareResults(analysisType);
    }
    for (const auto& forceTorque : *forcesTorques) {
        forceTorque->compareResults(analysisType);
    }
}

void KRDLAssembly::updateForFrame(size_t index) {
    KRDLSpatialContainer::updateForFrame(index);
    for (const auto& part : *parts) {
        part->updateForFrame(index);
    }
}

} // namespace Qor
