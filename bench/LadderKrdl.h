#pragma once

// A ladder of N four-bar loops written as a .krdl model, for the job benchmarks and the tests that
// run a file end to end.
//
// Bars 0 … N of length 1 are pinned to the ground at (i, 0, 0) (marker Gi of the assembly, marker
// Pin of the bar at its local (0, -½, 0)); coupler i joins the tops of bars i and i + 1 (marker Top
// of the bar at (0, ½, 0), markers Left and Right of the coupler at (∓½, 0, 0)). Every joint is a
// RevoluteJoint, so each planar loop carries three surplus equations. Bar 0 is driven by a
// RotationalMotion on its pin with RotationZ = time; every loop is a parallelogram, so at time t
// every bar has turned by t about z, with its centre at (i - ½ sin t, ½ cos t, 0), and every
// coupler stays level with its centre at (i + ½ - sin t, cos t, 0).
//
// The file stores the ladder at the closed pose of angle `startOffset` instead of 0, so the
// assembly has to turn every bar back. Every part has mass 1 and principal moments 1 2 3. The
// run goes from 0 to outputSteps·hout with hout = 0.01.

#include <cmath>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>

#include "model/Item.h"
#include "numerics/CREATE.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SystemSolver.h"

namespace Qor::bench {

inline constexpr double ladderOutputInterval = 0.01;

namespace ladder_krdl {

inline void frame(std::ostringstream& out, const std::string& indent, double x, double y, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    out << indent << "Position3D\n" << indent << "\t" << x << "\t" << y << "\t0\t\n";
    out << indent << "RotationMatrix\n";
    out << indent << "\t" << c << "\t" << -s << "\t0\t\n";
    out << indent << "\t" << s << "\t" << c << "\t0\t\n";
    out << indent << "\t0\t0\t1\t\n";
}

inline void marker(std::ostringstream& out, const std::string& indent, const std::string& name, double x,
                   double y) {
    out << indent << "RefPoint\n";
    frame(out, indent + "\t", 0, 0, 0);
    out << indent << "\tMarkers\n" << indent << "\t\tMarker\n";
    out << indent << "\t\t\tName\n" << indent << "\t\t\t\t" << name << "\n";
    frame(out, indent + "\t\t\t", x, y, 0);
}

inline void part(std::ostringstream& out, const std::string& name, double x, double y, double angle,
                 const char* (&markers)[2], const double (&at)[2][2]) {
    out << "\t\tPart\n\t\t\tName\n\t\t\t\t" << name << "\n";
    frame(out, "\t\t\t", x, y, angle);
    out << "\t\t\tVelocity3D\n\t\t\t\t0\t0\t0\t\n\t\t\tOmega3D\n\t\t\t\t0\t0\t0\t\n";
    out << "\t\t\tFeatureOrder\n\t\t\tPrincipalMassMarker\n\t\t\t\tName\n\t\t\t\t\tMassMarker\n";
    frame(out, "\t\t\t\t", 0, 0, 0);
    out << "\t\t\t\tMass\n\t\t\t\t\t1\n\t\t\t\tMomentOfInertias\n\t\t\t\t\t1\t2\t3\t\n";
    out << "\t\t\t\tDensity\n\t\t\t\t\t10\n\t\t\tRefPoints\n";
    for (int k = 0; k < 2; k++) {
        marker(out, "\t\t\t\t", markers[k], at[k][0], at[k][1]);
    }
    out << "\t\t\tRefCurves\n\t\t\tRefSurfaces\n";
}

inline void connector(std::ostringstream& out, const char* kind, const std::string& name, const std::string& i,
                      const std::string& j) {
    out << "\t\t\t" << kind << "\n\t\t\t\tName\n\t\t\t\t\t" << name << "\n";
    out << "\t\t\t\tMarkerI\n\t\t\t\t\t/Assembly1/" << i << "\n";
    out << "\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/" << j << "\n";
}

} // namespace ladder_krdl

inline std::string ladderKrdl(size_t loops, size_t outputSteps, double startOffset) {
    using namespace ladder_krdl;
    std::ostringstream out;
    out.precision(17);
    out << "BrisalSolver\nAssembly\n\tNotes\n\t\t(Text string: '' runs: (Core.RunArray runs: #() values: #()))\n";
    out << "\tName\n\t\tAssembly1\n";
    frame(out, "\t", 0, 0, 0);
    out << "\tVelocity3D\n\t\t0\t0\t0\t\n\tOmega3D\n\t\t0\t0\t0\t\n\tRefPoints\n";
    for (size_t i = 0; i <= loops; i++) {
        marker(out, "\t\t", "G" + std::to_string(i), static_cast<double>(i), 0);
    }
    out << "\tRefCurves\n\tRefSurfaces\n\tParts\n";
    const double s = std::sin(startOffset), c = std::cos(startOffset);
    for (size_t i = 0; i <= loops; i++) {
        const char* markers[2] = {"Pin", "Top"};
        const double at[2][2] = {{0, -0.5}, {0, 0.5}};
        part(out, "Bar" + std::to_string(i), static_cast<double>(i) - 0.5 * s, 0.5 * c, startOffset, markers, at);
    }
    for (size_t i = 0; i < loops; i++) {
        const char* markers[2] = {"Left", "Right"};
        const double at[2][2] = {{-0.5, 0}, {0.5, 0}};
        part(out, "Coupler" + std::to_string(i), static_cast<double>(i) + 0.5 - s, c, 0, markers, at);
    }
    out << "\tKinematicIJs\n\tConstraintSets\n\t\tJoints\n";
    for (size_t i = 0; i <= loops; i++) {
        const std::string k = std::to_string(i);
        connector(out, "RevoluteJoint", "Pin" + k, "G" + k, "Bar" + k + "/Pin");
    }
    for (size_t i = 0; i < loops; i++) {
        const std::string k = std::to_string(i), next = std::to_string(i + 1);
        connector(out, "RevoluteJoint", "Left" + k, "Coupler" + k + "/Left", "Bar" + k + "/Top");
        connector(out, "RevoluteJoint", "Right" + k, "Coupler" + k + "/Right", "Bar" + next + "/Top");
    }
    // Frame J (on bar 0) turns against frame I (on the ground) by RotationZ.
    out << "\t\tMotions\n";
    connector(out, "RotationalMotion", "Drive", "G0", "Bar0/Pin");
    out << "\t\t\t\tMotionJoint\n\t\t\t\t\t/Assembly1/Pin0\n\t\t\t\tRotationZ\n\t\t\t\t\ttime\n";
    out << "\t\tLimits\n\t\tGeneralConstraintSets\n\tForceTorques\n\tConstantGravity\n\t\t0\t0\t0\t\n";
    const double h = ladderOutputInterval;
    out << "\tSimulationParameters\n\t\ttstart\n\t\t\t0\n\t\ttend\n\t\t\t" << static_cast<double>(outputSteps) * h
        << "\n\t\thmin\n\t\t\t1e-09\n\t\thmax\n\t\t\t" << h << "\n\t\thout\n\t\t\t" << h
        << "\n\t\terrorTol\n\t\t\t1e-09\n";
    out << "\tAnimationParameters\n\t\tnframe\n\t\t\t1000000\n\t\ticurrent\n\t\t\t1\n\t\tistart\n\t\t\t1\n"
           "\t\tiend\n\t\t\t1000000\n\t\tisForward\n\t\t\ttrue\n\t\tframesPerSecond\n\t\t\t30\n";
    return out.str();
}

// A position assembler over the driver's system at its present pose with every constraint back in
// place, its residuals and Jacobian filled: the matrix the repeated assembly hands the redundancy
// search at its first singular step.
inline std::shared_ptr<PosICNewtonRaphson> assemblerWithEveryConstraint(SystemSolver& driver) {
    driver.partsJointsMotionsDo([](std::shared_ptr<Item> item) { item->reactivateRedundantConstraints(); });
    auto assembler = CREATE<PosICNewtonRaphson>::With();
    assembler->setSystem(&driver);
    assembler->preRun();
    assembler->initializeLocally();
    assembler->initializeGlobally();
    assembler->fillY();
    assembler->fillPyPx();
    return assembler;
}

} // namespace Qor::bench
