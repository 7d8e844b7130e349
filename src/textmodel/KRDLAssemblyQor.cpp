// Building the solver model of an assembly and reading its results back.

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "model/Part.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "solvers/SystemSolver.h"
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

} // namespace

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
    // The characteristic mass, length and time are evaluated; the units of a run stay 1 in all
    // four base quantities, so solver values equal text-model values.
    calcCharacteristicMass();
    calcCharacteristicLength();
    calcCharacteristicTime();
    units = std::make_shared<Units>(1.0, 1.0, 1.0, 1.0);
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

double KRDLAssembly::calcCharacteristicLength() {
    auto markers = markerMap();
    double sumOfSquares = 0.0;
    size_t count = 0;
    auto connectors = connectorList();
    for (const auto& connector : *connectors) {
        for (const std::string* markerName : {&connector->markerI, &connector->markerJ}) {
            auto rpmp = markers->at(*markerName)->rpmp();
            sumOfSquares += rpmp->sumOfSquares();
            count++;
        }
    }
    double answer = std::sqrt(sumOfSquares / static_cast<double>(count == 0 ? 1 : count));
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
