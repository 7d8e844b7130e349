#include "textmodel/CADSystem.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>

#include "joints/AtPointJoint.h"
#include "joints/InLineJoint.h"
#include "joints/Joint.h"
#include "joints/PrescribedMotion.h"
#include "model/Constraint.h"
#include "model/EndFramec.h"
#include "model/Item.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/StateData.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "solvers/SystemSolver.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/Symbolic.h"
#include "textmodel/ExternalSystem.h"

namespace Qor {

namespace {

using ColPtr = std::shared_ptr<FullColumn<double>>;
using Column = FullColumn<double>;
using MatPtr = std::shared_ptr<FullMatrix<double>>;

ColPtr zero3() {
    return Column::xyz(0.0, 0.0, 0.0);
}

MatPtr identity3() {
    return FullMatrix<double>::identitysptr(3);
}

// Settings of a kinematic run from 0 to tend with an output every hout, at the tolerances and
// iteration limits of an interactive CAD session.
void setKinematicRun(SystemSolver& solver, double tend, double hout) {
    solver.errorTolPosKine = 1.0e-6;
    solver.errorTolAccKine = 1.0e-6;
    solver.iterMaxPosKine = 25;
    solver.iterMaxAccKine = 25;
    solver.tstart = 0.0;
    solver.tend = tend;
    solver.hmin = 1.0e-9;
    solver.hmax = 1.0;
    solver.hout = hout;
    solver.corAbsTol = 1.0e-6;
    solver.corRelTol = 1.0e-6;
    solver.intAbsTol = 1.0e-6;
    solver.intRelTol = 1.0e-6;
    solver.iterMaxDyn = 4;
    solver.orderMax = 5;
    solver.translationLimitPerStep = 1.0e10;
    solver.rotationLimitPerStep = 0.5;
}

// A marker at rpmp with orientation aApm in its part's axes, added to the part.
std::shared_ptr<MarkerFrame> addMarker(const std::shared_ptr<Part>& part, const std::string& name,
                                       ColPtr rpmp, MatPtr aApm) {
    auto marker = CREATE<MarkerFrame>::With(name);
    marker->setrpmp(rpmp);
    marker->setaApm(aApm);
    part->partFrame->addMarkerFrame(marker);
    return marker;
}

// The principal moments of a uniform box of mass m with edges a (along x), b (y) and c (z) about
// its centre: m (b² + c²) / 12, m (a² + c²) / 12, m (a² + b²) / 12.
std::shared_ptr<DiagonalMatrix<double>> boxMoments(double m, double a, double b, double c) {
    return std::make_shared<DiagonalMatrix<double>>(std::initializer_list<double>{
        m * (b * b + c * c) / 12.0, m * (a * a + c * c) / 12.0, m * (a * a + b * b) / 12.0});
}

// The Euler parameters (0, 0, sin(θ/2), cos(θ/2)) of a rotation by θ about global z, as a column.
ColPtr qEaboutZ(double theta) {
    return std::make_shared<FullColumn<double>>(
        std::initializer_list<double>{0.0, 0.0, std::sin(theta / 2.0), std::cos(theta / 2.0)});
}

} // namespace

CADSystem::CADSystem() : qorSystem(std::make_shared<System>()) {
    qorSystem->externalSystem->cadSystem = this;
}

CADSystem::~CADSystem() {
    if (qorSystem && qorSystem->externalSystem && qorSystem->externalSystem->cadSystem == this) {
        qorSystem->externalSystem->cadSystem = nullptr;
    }
}

void CADSystem::requireSystem(const char* operation) const {
    if (!qorSystem) {
        throw std::invalid_argument(std::string("CADSystem::") + operation + " needs a solver system.");
    }
}

void CADSystem::outputFor(AnalysisType /*type*/) {
    requireSystem("outputFor");
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", qorSystem->qorTimeValue());
    std::cout << buffer << std::endl;
    qorSystem->partsJointsMotionsLimitsForcesTorquesDo([](std::shared_ptr<Item> item) {
        std::cout << std::endl;
        std::cout << item->classname() << " " << item->getName() << std::endl;
        auto data = item->stateData();
        data->printOn(std::cout);
        std::cout << std::endl;
    });
}

void CADSystem::logString(const std::string& str) {
    std::cout << str << std::endl;
}

// A bar of length 0.8 (section 0.1 by 0.1, mass 1) hangs from the fixed ground on a revolute joint
// at the global origin, about global z. The bar's frame is at its centre, 0.05 below the plane of
// the joint; its end marker Marker1 sits on the joint. A rotation motion on the same two markers
// holds the bar at the constant angle φ = π/6 from global x, so the assembled bar has its centre at
// (0.4 cos φ, 0.4 sin φ, -0.05) and its axes turned by φ about z, at rest.
void CADSystem::runBrisalSinglePendulum() {
    requireSystem("runBrisalSinglePendulum");
    std::cout << "runBrisalSinglePendulum" << std::endl;
    auto& system = qorSystem;
    system->clear();
    system->setName("TheSystem");
    std::cout << "TheSystem->name " << system->getName() << std::endl;
    setKinematicRun(*system->systemSolver, 0.04, 0.04);

    auto assembly1 = CREATE<Part>::With("/Assembly1");
    std::cout << "assembly1->name " << assembly1->getName() << std::endl;
    assembly1->m = 1.0;
    assembly1->aJ = std::make_shared<DiagonalMatrix<double>>(std::initializer_list<double>{1.0, 1.0, 1.0});
    assembly1->setqX(zero3());
    assembly1->setaAap(identity3());
    assembly1->setqXdot(zero3());
    assembly1->setomeOpO(zero3());
    system->addPart(assembly1);
    addMarker(assembly1, "/Assembly1/Marker2", zero3(), identity3());
    // Turned half a revolution about x: its y and z axes point along -y and -z.
    auto flipped = std::make_shared<FullMatrix<double>>(std::initializer_list<std::initializer_list<double>>{
        {1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0}});
    addMarker(assembly1, "/Assembly1/Marker1", zero3(), flipped);
    assembly1->asFixed();

    auto crankPart1 = CREATE<Part>::With("/Assembly1/Part1");
    std::cout << "crankPart1->name " << crankPart1->getName() << std::endl;
    crankPart1->m = 1.0;
    crankPart1->aJ = boxMoments(1.0, 0.8, 0.1, 0.1);
    crankPart1->setqX(Column::xyz(0.4, 0.0, -0.05));
    crankPart1->setaAap(identity3());
    crankPart1->setqXdot(zero3());
    crankPart1->setomeOpO(zero3());
    system->addPart(crankPart1);
    addMarker(crankPart1, "/Assembly1/Part1/Marker1", Column::xyz(-0.4, 0.0, 0.05), identity3());
    addMarker(crankPart1, "/Assembly1/Part1/Marker2", Column::xyz(0.4, 0.0, 0.05), identity3());

    auto revJoint1 = CREATE<RevoluteJoint>::With("/Assembly1/Joint1");
    std::cout << "revJoint1->name " << revJoint1->getName() << std::endl;
    auto frmI = assembly1->partFrame->endFrame("/Assembly1/Marker2");
    auto frmJ = crankPart1->partFrame->endFrame("/Assembly1/Part1/Marker1");
    revJoint1->connectsItoJ(frmI, frmJ);
    system->addJoint(revJoint1);

    auto rotMotion1 = CREATE<ZRotation>::With("/Assembly1/Motion1");
    rotMotion1->connectsItoJ(frmI, frmJ);
    std::cout << "rotMotion1->name " << rotMotion1->getName() << std::endl;
    rotMotion1->phiBlk = std::make_shared<Constant>(std::numbers::pi / 6.0);
    std::cout << "rotMotion1->phiBlk " << rotMotion1->phiBlk << std::endl;
    system->addJoint(rotMotion1);

    system->runKINEMATIC(system);
}

// Two bars in a chain: Part1 (length 1.0) hangs from the fixed ground on a revolute joint at the
// global origin, at 60 degrees below global x; Part2 (length 0.6) hangs from Part1's far end on a
// second revolute joint, straight down. Both joints turn about global z. With nothing driving them
// the two angles are free: the run keeps the chain where it was placed, each bar's end on its
// joint, at rest. Part2's orientation is given by its Euler parameters.
void CADSystem::runBrisalDoublePendulum() {
    requireSystem("runBrisalDoublePendulum");
    std::cout << "runBrisalDoublePendulum" << std::endl;
    auto& system = qorSystem;
    system->clear();
    system->setName("DoublePendulum");
    std::cout << "TheSystem->name " << system->getName() << std::endl;
    setKinematicRun(*system->systemSolver, 0.04, 0.04);

    const double l1 = 1.0, l2 = 0.6;
    const double angle1 = -std::numbers::pi / 3.0, angle2 = -std::numbers::pi / 2.0;

    auto ground = CREATE<Part>::With("/Assembly1");
    std::cout << "ground->name " << ground->getName() << std::endl;
    ground->m = 1.0;
    ground->aJ = std::make_shared<DiagonalMatrix<double>>(std::initializer_list<double>{1.0, 1.0, 1.0});
    ground->setqX(zero3());
    ground->setaAap(identity3());
    ground->setqXdot(zero3());
    ground->setomeOpO(zero3());
    system->addPart(ground);
    addMarker(ground, "/Assembly1/Marker1", zero3(), identity3());
    ground->asFixed();

    // Part1: centre half way along the bar from the pivot.
    auto part1 = CREATE<Part>::With("/Assembly1/Part1");
    std::cout << "part1->name " << part1->getName() << std::endl;
    part1->m = 2.0;
    part1->aJ = boxMoments(2.0, l1, 0.05, 0.05);
    part1->setqX(Column::xyz(0.5 * l1 * std::cos(angle1), 0.5 * l1 * std::sin(angle1), 0.0));
    part1->setaAap(FullMatrix<double>::rotatez(angle1));
    part1->setqXdot(zero3());
    part1->setomeOpO(zero3());
    system->addPart(part1);
    addMarker(part1, "/Assembly1/Part1/Marker1", Column::xyz(-0.5 * l1, 0.0, 0.0), identity3());
    addMarker(part1, "/Assembly1/Part1/Marker2", Column::xyz(0.5 * l1, 0.0, 0.0), identity3());

    // Part2: its orientation is the rotation by angle2 about z, given as Euler parameters.
    auto part2 = CREATE<Part>::With("/Assembly1/Part2");
    std::cout << "part2->name " << part2->getName() << std::endl;
    part2->m = 1.2;
    part2->aJ = boxMoments(1.2, l2, 0.05, 0.05);
    double elbowX = l1 * std::cos(angle1), elbowY = l1 * std::sin(angle1);
    part2->setqX(
        Column::xyz(elbowX + 0.5 * l2 * std::cos(angle2), elbowY + 0.5 * l2 * std::sin(angle2), 0.0));
    auto qE2 = std::make_shared<EulerParameters<double>>(Column::xyz(0.0, 0.0, 1.0), angle2);
    qE2->calcABC();
    part2->setaAap(qE2->aA);
    part2->setqXdot(zero3());
    part2->setomeOpO(zero3());
    system->addPart(part2);
    addMarker(part2, "/Assembly1/Part2/Marker1", Column::xyz(-0.5 * l2, 0.0, 0.0), identity3());
    addMarker(part2, "/Assembly1/Part2/Marker2", Column::xyz(0.5 * l2, 0.0, 0.0), identity3());

    auto revJoint1 = CREATE<RevoluteJoint>::With("/Assembly1/Joint1");
    std::cout << "revJoint1->name " << revJoint1->getName() << std::endl;
    revJoint1->connectsItoJ(ground->partFrame->endFrame("/Assembly1/Marker1"),
                            part1->partFrame->endFrame("/Assembly1/Part1/Marker1"));
    system->addJoint(revJoint1);

    auto revJoint2 = CREATE<RevoluteJoint>::With("/Assembly1/Joint2");
    std::cout << "revJoint2->name " << revJoint2->getName() << std::endl;
    revJoint2->connectsItoJ(part1->partFrame->endFrame("/Assembly1/Part1/Marker2"),
                            part2->partFrame->endFrame("/Assembly1/Part2/Marker1"));
    system->addJoint(revJoint2);

    system->runKINEMATIC(system);
}

// A slider-crank in the global xy plane. The crank (radius r) turns on a revolute joint about
// global z at the origin; the connecting rod (length l > r, so the crank turns full revolutions)
// joins the crank pin to the wrist pin of the piston by two revolute joints; the piston slides on
// a cylindrical joint along global x. The crank's bearing marker on the ground is turned by θ0
// about z and the rotation motion turns the crank from it by φ(t) = 2π · (f · t), so the crank
// angle is θ = θ0 + 2π f t. With s = sin θ and c = cos θ the piston sits at
//   x = r c + √(l² - r² s²),
// and the rod makes the angle β = atan2(-r s, x - r c) with global x. The parts are placed at that
// pose for θ0 and at rest; the three revolutes and the cylinder hold two more constraints than
// the planar loop needs, which the assembly removes and reports.
void CADSystem::buildPiston(const PistonLayout& layout) {
    requireSystem("buildPiston");
    auto& system = qorSystem;
    system->clear();
    system->setName("Piston");
    std::cout << "TheSystem->name " << system->getName() << std::endl;
    setKinematicRun(*system->systemSolver, layout.tend, layout.hout);

    const double r = layout.crank, l = layout.rod, th0 = layout.theta0;
    const double s = std::sin(th0), c = std::cos(th0);
    const double x = r * c + std::sqrt(l * l - r * r * s * s);
    const double beta = std::atan2(-r * s, x - r * c);
    // The slide axis: a marker whose z axis points along global x.
    auto alongX = FullMatrix<double>::rotatey(std::numbers::pi / 2.0);

    // Each part's state: position, Euler parameters, rates and accelerations, then read back.
    auto place = [&](const std::shared_ptr<Part>& part, ColPtr qX, double angle) {
        part->setqX(qX);
        part->setqE(qEaboutZ(angle));
        part->setqXdot(zero3());
        part->setomeOpO(zero3());
        part->setqXddot(zero3());
        part->setqEddot(std::make_shared<FullColumn<double>>(4));
        std::cout << part->getName() << " qX ";
        part->getqX()->printOn(std::cout);
        std::cout << " qE ";
        part->getqE()->printOn(std::cout);
        std::cout << std::endl;
        system->addPart(part);
    };

    auto ground = CREATE<Part>::With("/Assembly1");
    ground->m = 1.0;
    ground->aJ = std::make_shared<DiagonalMatrix<double>>(std::initializer_list<double>{1.0, 1.0, 1.0});
    place(ground, zero3(), 0.0);
    addMarker(ground, "/Assembly1/Bearing", zero3(), FullMatrix<double>::rotatez(th0));
    addMarker(ground, "/Assembly1/Cylinder", zero3(), alongX);
    ground->asFixed();

    auto crank = CREATE<Part>::With("/Assembly1/Crank");
    crank->m = 0.5;
    crank->aJ = boxMoments(0.5, r, 0.2 * r, 0.2 * r);
    place(crank, Column::xyz(0.5 * r * c, 0.5 * r * s, 0.0), th0);
    addMarker(crank, "/Assembly1/Crank/Bearing", Column::xyz(-0.5 * r, 0.0, 0.0), identity3());
    addMarker(crank, "/Assembly1/Crank/CrankPin", Column::xyz(0.5 * r, 0.0, 0.0), identity3());

    auto rod = CREATE<Part>::With("/Assembly1/Rod");
    rod->m = 0.8;
    rod->aJ = boxMoments(0.8, l, 0.1 * l, 0.1 * l);
    place(rod, Column::xyz(0.5 * (r * c + x), 0.5 * r * s, 0.0), beta);
    addMarker(rod, "/Assembly1/Rod/BigEnd", Column::xyz(-0.5 * l, 0.0, 0.0), identity3());
    addMarker(rod, "/Assembly1/Rod/SmallEnd", Column::xyz(0.5 * l, 0.0, 0.0), identity3());

    auto piston = CREATE<Part>::With("/Assembly1/Piston");
    piston->m = 1.0;
    piston->aJ = boxMoments(1.0, 0.5 * r, r, r);
    place(piston, Column::xyz(x, 0.0, 0.0), 0.0);
    addMarker(piston, "/Assembly1/Piston/WristPin", zero3(), identity3());
    addMarker(piston, "/Assembly1/Piston/Slide", zero3(), alongX);

    auto connect = [&](const std::shared_ptr<Joint>& joint, const std::shared_ptr<Part>& partI,
                       const std::string& markerI, const std::shared_ptr<Part>& partJ,
                       const std::string& markerJ) {
        joint->connectsItoJ(partI->partFrame->endFrame(markerI), partJ->partFrame->endFrame(markerJ));
        system->addJoint(joint);
    };
    connect(CREATE<RevoluteJoint>::With("/Assembly1/Joint1"), ground, "/Assembly1/Bearing", crank,
            "/Assembly1/Crank/Bearing");
    connect(CREATE<RevoluteJoint>::With("/Assembly1/Joint2"), crank, "/Assembly1/Crank/CrankPin", rod,
            "/Assembly1/Rod/BigEnd");
    connect(CREATE<RevoluteJoint>::With("/Assembly1/Joint3"), rod, "/Assembly1/Rod/SmallEnd", piston,
            "/Assembly1/Piston/WristPin");
    connect(CREATE<CylindricalJoint>::With("/Assembly1/Joint4"), ground, "/Assembly1/Cylinder", piston,
            "/Assembly1/Piston/Slide");

    auto drive = CREATE<ZRotation>::With("/Assembly1/Motion1");
    drive->phiBlk = std::make_shared<Product>(
        std::make_shared<Constant>(2.0 * std::numbers::pi),
        std::make_shared<Product>(std::make_shared<Constant>(layout.revsPerTime), system->time));
    std::cout << "rotMotion1->phiBlk " << drive->phiBlk << std::endl;
    connect(drive, ground, "/Assembly1/Bearing", crank, "/Assembly1/Crank/Bearing");
}

// Crank 0.1, rod 0.3, starting 30 degrees past the outer dead centre, one revolution per unit
// time, run over one revolution with 25 outputs.
void CADSystem::runBrisalPiston() {
    std::cout << "runBrisalPiston" << std::endl;
    buildPiston({0.1, 0.3, std::numbers::pi / 6.0, 1.0, 1.0, 0.04});
    qorSystem->runKINEMATIC(qorSystem);
    // The constraints exist once the run has initialised the joints.
    std::string report;
    appendJointConstraints(report);
    appendJointConstraintSpecs(report);
    std::cout << report;
}

// Crank 0.25, rod 1.0, starting 60 degrees past the outer dead centre, half a revolution per unit
// time, run over three quarters of a revolution with 15 outputs.
void CADSystem::runPiston() {
    std::cout << "runPiston" << std::endl;
    buildPiston({0.25, 1.0, std::numbers::pi / 3.0, 0.5, 1.5, 0.1});
    qorSystem->runKINEMATIC(qorSystem);
}

void CADSystem::appendJointConstraints(std::string& text) {
    requireSystem("appendJointConstraints");
    qorSystem->jointsMotionsDo([&](std::shared_ptr<Joint> joint) {
        text += joint->getName() + " constraints\n";
        joint->constraintsDo(
            [&](std::shared_ptr<Constraint> con) { text += "    " + con->constraintSpec() + "\n"; });
    });
}

void CADSystem::appendJointConstraintSpecs(std::string& text) {
    requireSystem("appendJointConstraintSpecs");
    qorSystem->jointsMotionsDo([&](std::shared_ptr<Joint> joint) { text += joint->constraintSpecs(); });
}

} // namespace Qor
