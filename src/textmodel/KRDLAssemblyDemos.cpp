// The demonstrations of KRDLAssembly: worked examples of building a model in code and of driving
// the dragging entry points the way a host does. Each static demonstration is a thin wrapper over
// the step of textmodel/Demonstrations.h that builds or drags the model.

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "textmodel/Demonstrations.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor {

namespace {

using ColPtr = std::shared_ptr<FullColumn<double>>;
using Column = FullColumn<double>;
using MatPtr = std::shared_ptr<FullMatrix<double>>;

MatPtr identity3() {
    return FullMatrix<double>::identitysptr(3);
}

std::shared_ptr<KRDLMarker> newMarker(const std::string& name) {
    auto marker = KRDLMarker::With();
    marker->setName(name);
    return marker;
}

// The values of the single pendulum with a revolute joint: a bar of mass 0.2 whose frame sits at
// (-0.1, -0.1, -0.1), its marker at (0.1, 0.1, 0.1) in the bar's axes, so on the global origin,
// where the assembly's marker is. The joint holds as placed and the motion holds the angle at 0,
// so the bar assembles where it is.
constexpr double kPartMass = 0.2;
constexpr double kPartDensity = 10.0;
constexpr double kMoments[3] = {0.00083333333333333, 0.016833333333333, 0.017333333333333};
constexpr double kMassMarkerAt[3] = {0.5, 0.1, 0.05};

// The joint, the motion holding its rotation at 0.0 and the zero gravity of both full pendulums.
void addRevoluteJointAndMotion(KRDLAssembly& assembly) {
    auto joint = KRDLRevoluteJoint::With();
    joint->setName("Joint1");
    joint->setMarkerI("/Assembly1/Marker1");
    joint->setMarkerJ("/Assembly1/Part1/Marker1");
    assembly.addJoint(joint);

    auto motion = KRDLRotationalMotion::With();
    motion->setName("Motion1");
    // Set before the motion is added: adding it takes the joint's markers.
    motion->setMotionJoint("/Assembly1/Joint1");
    motion->setRotationZ("0.0");
    assembly.addMotion(motion);
}

// A drag step: the part's position moves by the given amount from where it stands now (its last
// solved pose, or the pose restored after a failed step); its rotation is kept.
void dragBy(KRDLAssembly& assembly, const std::shared_ptr<KRDLAssembly::PartList>& dragParts,
            const std::shared_ptr<KRDLPart>& part, const ColPtr& move) {
    part->setPosition3D(part->getPosition3D()->plusFullColumn(move));
    assembly.runDragStep(dragParts);
}

void dragTwice(KRDLAssembly& assembly, const std::shared_ptr<KRDLPart>& part, const ColPtr& move1,
               const ColPtr& move2) {
    auto dragParts = std::make_shared<KRDLAssembly::PartList>();
    dragParts->push_back(part);
    assembly.runPreDrag();
    dragBy(assembly, dragParts, part, move1);
    dragBy(assembly, dragParts, part, move2);
    assembly.runPostDrag();
}

const char* const kCrankSliderFile = "../../testapp/dragCrankSlider.krdl";
const char* const kRackPinionFile = "../../testapp/rackPinion3.krdl";
const char* const kRackName = "/BrisalAssembly/rackPinion#Box";

} // namespace

namespace demonstrations {

std::shared_ptr<KRDLAssembly> singlePendulum() {
    auto assembly = KRDLAssembly::With();
    assembly->setNotes("");
    assembly->setName("Assembly1");
    assembly->setPosition3D(Column::xyz(0.0, 0.0, 0.0));
    assembly->setRotationMatrix(identity3());
    assembly->setVelocity3D(Column::xyz(0.0, 0.0, 0.0));
    assembly->setOmega3D(Column::xyz(0.0, 0.0, 0.0));

    auto groundMass = KRDLPrincipalMassMarker::With();
    groundMass->setMass(0.0);
    groundMass->setDensity(0.0);
    groundMass->setMomentOfInertias(
        std::make_shared<DiagonalMatrix<double>>(std::initializer_list<double>{0.0, 0.0, 0.0}));
    groundMass->setPosition3D(Column::xyz(0.0, 0.0, 0.0));
    groundMass->setRotationMatrix(identity3());
    assembly->setPrincipalMassMarker(groundMass);

    auto groundMarker = newMarker("Marker1");
    groundMarker->setPosition3D(Column::xyz(0.0, 0.0, 0.0));
    groundMarker->setRotationMatrix(identity3());
    assembly->addMarker(groundMarker);

    auto part = KRDLPart::With();
    part->setName("Part1");
    part->setPosition3D(Column::xyz(-0.1, -0.1, -0.1));
    part->setRotationMatrix(identity3());
    part->setVelocity3D(Column::xyz(0.0, 0.0, 0.0));
    part->setOmega3D(Column::xyz(0.0, 0.0, 0.0));
    auto partMass = KRDLPrincipalMassMarker::With();
    partMass->setMass(kPartMass);
    partMass->setDensity(kPartDensity);
    partMass->setMomentOfInertias(std::make_shared<DiagonalMatrix<double>>(
        std::initializer_list<double>{kMoments[0], kMoments[1], kMoments[2]}));
    partMass->setPosition3D(Column::xyz(kMassMarkerAt[0], kMassMarkerAt[1], kMassMarkerAt[2]));
    partMass->setRotationMatrix(identity3());
    part->setPrincipalMassMarker(partMass);
    auto partMarker = newMarker("Marker1");
    partMarker->setPosition3D(Column::xyz(0.1, 0.1, 0.1));
    partMarker->setRotationMatrix(identity3());
    part->addMarker(partMarker);
    assembly->addPart(part);

    addRevoluteJointAndMotion(*assembly);

    auto gravity = KRDLConstantGravity::With();
    gravity->setg(Column::xyz(0.0, 0.0, 0.0));
    assembly->setConstantGravity(gravity);
    assembly->setSimulationParameters(KRDLSimulationParameters::initialConditionsOnly());
    return assembly;
}

std::shared_ptr<KRDLAssembly> singlePendulumSimplified() {
    auto assembly = KRDLAssembly::With();
    assembly->setNotes("");
    assembly->setName("Assembly1");
    assembly->setPosition3D(0.0, 0.0, 0.0);
    assembly->setRotationMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    assembly->setVelocity3D(0.0, 0.0, 0.0);
    assembly->setOmega3D(0.0, 0.0, 0.0);

    auto groundMass = KRDLPrincipalMassMarker::With();
    groundMass->setMass(0.0);
    groundMass->setDensity(0.0);
    groundMass->setMomentOfInertias(0.0, 0.0, 0.0);
    groundMass->setPosition3D(0.0, 0.0, 0.0);
    groundMass->setRotationMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    assembly->setPrincipalMassMarker(groundMass);

    auto groundMarker = newMarker("Marker1");
    groundMarker->setPosition3D(0.0, 0.0, 0.0);
    groundMarker->setRotationMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    assembly->addMarker(groundMarker);

    auto part = KRDLPart::With();
    part->setName("Part1");
    part->setPosition3D(-0.1, -0.1, -0.1);
    part->setRotationMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    part->setVelocity3D(0.0, 0.0, 0.0);
    part->setOmega3D(0.0, 0.0, 0.0);
    auto partMass = KRDLPrincipalMassMarker::With();
    partMass->setMass(kPartMass);
    partMass->setDensity(kPartDensity);
    partMass->setMomentOfInertias(kMoments[0], kMoments[1], kMoments[2]);
    partMass->setPosition3D(kMassMarkerAt[0], kMassMarkerAt[1], kMassMarkerAt[2]);
    partMass->setRotationMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    part->setPrincipalMassMarker(partMass);
    auto partMarker = newMarker("Marker1");
    partMarker->setPosition3D(0.1, 0.1, 0.1);
    partMarker->setRotationMatrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    part->addMarker(partMarker);
    assembly->addPart(part);

    addRevoluteJointAndMotion(*assembly);

    auto gravity = KRDLConstantGravity::With();
    gravity->setg(0.0, 0.0, 0.0);
    assembly->setConstantGravity(gravity);
    assembly->setSimulationParameters(KRDLSimulationParameters::initialConditionsOnly());
    return assembly;
}

// A part welded to the ground by a fixed joint: its marker at (0.1, 0.1, 0.1) in a part frame at
// (-0.1, -0.1, -0.1) sits on the ground's marker at the origin, so the part stays where it is.
std::shared_ptr<KRDLAssembly> singlePendulumSuperSimplified() {
    auto assembly = KRDLAssembly::With();
    assembly->setName("Assembly1");
    assembly->addMarker(newMarker("Marker1"));

    auto part = KRDLPart::With();
    part->setName("Part1");
    part->setPosition3D(-0.1, -0.1, -0.1);
    auto partMarker = newMarker("Marker1");
    partMarker->setPosition3D(0.1, 0.1, 0.1);
    part->addMarker(partMarker);
    assembly->addPart(part);

    auto joint = KRDLFixedJoint::With();
    joint->setName("Joint1");
    joint->setMarkerI("/Assembly1/Marker1");
    joint->setMarkerJ("/Assembly1/Part1/Marker1");
    assembly->addJoint(joint);

    assembly->setSimulationParameters(KRDLSimulationParameters::initialConditionsOnly());
    return assembly;
}

// part1 is welded to the ground at the origin; part2 hangs on a revolute joint (about z) at
// part1's marker2, (20, 10, 0). part2's own marker2 is placed at (50, 10, 0) in part2's frame,
// itself at (20, 10, 0), so the joint does not hold as placed: the assembly moves part2 until its
// marker2 lies on (20, 10, 0) with its z axis along global z.
std::shared_ptr<KRDLAssembly> singlePendulumSuperSimplified2() {
    auto assembly = KRDLAssembly::With();
    assembly->setName("BrisalAssembly");
    assembly->addMarker(newMarker("marker1"));

    auto part1 = KRDLPart::With();
    part1->setName("part1");
    part1->addMarker(newMarker("FixingMarker"));
    auto part1Marker2 = newMarker("marker2");
    part1Marker2->setPosition3D(20.0, 10.0, 0.0);
    part1->addMarker(part1Marker2);
    assembly->addPart(part1);

    auto part2 = KRDLPart::With();
    part2->setName("part2");
    part2->setPosition3D(20.0, 10.0, 0.0);
    auto part2Marker2 = newMarker("marker2");
    part2Marker2->setPosition3D(50.0, 10.0, 0.0);
    part2->addMarker(part2Marker2);
    assembly->addPart(part2);

    auto joint1 = KRDLFixedJoint::With();
    joint1->setName("Joint1");
    joint1->setMarkerI("/BrisalAssembly/marker1");
    joint1->setMarkerJ("/BrisalAssembly/part1/FixingMarker");
    assembly->addJoint(joint1);

    auto joint2 = KRDLRevoluteJoint::With();
    joint2->setName("Joint2");
    joint2->setMarkerI("/BrisalAssembly/part1/marker2");
    joint2->setMarkerJ("/BrisalAssembly/part2/marker2");
    assembly->addJoint(joint2);

    assembly->setSimulationParameters(KRDLSimulationParameters::initialConditionsOnly());
    return assembly;
}

std::shared_ptr<KRDLAssembly> dragCrankSlider(bool limitsFromJoints) {
    auto assembly = KRDLAssembly::assemblyFromFile(kCrankSliderFile);
    assembly->setDebug(true);

    auto limit1 = KRDLRotationLimit::With();
    limit1->setName("Limit1");
    auto limit2 = KRDLTranslationLimit::With();
    limit2->setName("Limit2");
    if (limitsFromJoints) {
        limit1->setmotionJoint("/Assembly1/Joint1");
        limit1->settype("=>");
        limit1->setlimit("0.0*pi/180.0");
        limit2->setmotionJoint("/Assembly1/Joint4");
        limit2->settype("=<");
        limit2->setlimit("0.0");
    } else {
        limit1->setMarkerI("/Assembly1/Marker2");
        limit1->setMarkerJ("/Assembly1/Part1/Marker1");
        limit1->settype("=>");
        limit1->setlimit("30.0*pi/180.0");
        limit2->setMarkerI("/Assembly1/Part3/Marker2");
        limit2->setMarkerJ("/Assembly1/Marker1");
        limit2->settype("=<");
        limit2->setlimit("1.2");
    }
    limit1->settol("1.0e-9");
    limit2->settol("1.0e-9");
    assembly->addLimit(limit1);
    assembly->addLimit(limit2);

    if (limitsFromJoints) {
        assembly->outputFile("assembly.krdl");
    }

    // The first part, by a checked access: a model without parts stops here, before the drag.
    if (assembly->parts->empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    auto part = assembly->parts->front();
    dragTwice(*assembly, part, Column::xyz(0.1, 0.2, 0.3), Column::xyz(0.3, 0.2, 0.1));
    return assembly;
}

std::shared_ptr<KRDLAssembly> dragRackPinion() {
    auto assembly = KRDLAssembly::assemblyFromFile(kRackPinionFile);
    assembly->setDebug(true);
    auto part = assembly->partNamed(kRackName);
    if (!part) {
        throw std::invalid_argument(std::string("No part named ") + kRackName + " in " + kRackPinionFile +
                                    ".");
    }
    dragTwice(*assembly, part, Column::xyz(0.5, 0.0, 0.0), Column::xyz(0.5, 0.0, 0.0));
    return assembly;
}

std::shared_ptr<KRDLAssembly> replayDraggingLog() {
    auto assembly = KRDLAssembly::assemblyFromFile("runPreDrag.krdl");
    assembly->runDraggingLog("dragging.log");
    return assembly;
}

} // namespace demonstrations

void KRDLAssembly::runSinglePendulum() {
    demonstrations::singlePendulum()->runKINEMATIC();
}

void KRDLAssembly::runSinglePendulumSimplified() {
    demonstrations::singlePendulumSimplified()->runKINEMATIC();
}

void KRDLAssembly::runSinglePendulumSuperSimplified() {
    demonstrations::singlePendulumSuperSimplified()->runKINEMATIC();
}

void KRDLAssembly::runSinglePendulumSuperSimplified2() {
    demonstrations::singlePendulumSuperSimplified2()->runKINEMATIC();
}

void KRDLAssembly::runDraggingTest() {
    demonstrations::dragCrankSlider(false);
}

void KRDLAssembly::runDraggingTest2() {
    demonstrations::dragCrankSlider(true);
}

void KRDLAssembly::runDraggingTest3() {
    demonstrations::dragRackPinion();
}

void KRDLAssembly::runDraggingLogTest() {
    runDraggingTest();
    demonstrations::replayDraggingLog();
}

void KRDLAssembly::runDraggingLogTest2() {
    runDraggingTest2();
    demonstrations::replayDraggingLog();
}

void KRDLAssembly::runDraggingLogTest3() {
    runDraggingTest3();
    demonstrations::replayDraggingLog();
}

} // namespace Qor
