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
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// The file's header and the assembly's own frame, up to its reference points; common to every
// ladder.
inline void assemblyHead(std::ostringstream& out) {
    out << "BrisalSolver\nAssembly\n\tNotes\n\t\t(Text string: '' runs: (Core.RunArray runs: #() values: #()))\n";
    out << "\tName\n\t\tAssembly1\n";
    frame(out, "\t", 0, 0, 0);
    out << "\tVelocity3D\n\t\t0\t0\t0\t\n\tOmega3D\n\t\t0\t0\t0\t\n\tRefPoints\n";
}

// The joints, the drive and the run settings, common to every ladder.
inline void jointsAndRun(std::ostringstream& out, size_t loops, size_t outputSteps) {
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
}

} // namespace ladder_krdl

inline std::string ladderKrdl(size_t loops, size_t outputSteps, double startOffset) {
    using namespace ladder_krdl;
    std::ostringstream out;
    out.precision(17);
    assemblyHead(out);
    for (size_t i = 0; i <= loops; i++) {
        // Appended rather than "G" + std::to_string(i), which g++ 12 takes for an overlapping copy
        // (a false -Wrestrict).
        std::string name("G");
        name += std::to_string(i);
        marker(out, "\t\t", name, static_cast<double>(i), 0);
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
    jointsAndRun(out, loops, outputSteps);
    return out.str();
}

// A general ladder: the same topology as above (bars pinned to the ground, couplers joining the
// tops of neighbouring bars, every joint a RevoluteJoint, bar 0 driven by RotationZ = time), but
// bar lengths and ground spacings drawn in [0.5, 2] so that no loop is a parallelogram. In the
// unit model the bars stand upright at t = 0, pin i at (groundX[i], 0, 0), top at
// (groundX[i], bar[i], 0); coupler i has the length that closes loop i at that pose,
// coupler[i] = |top i+1 − top i|. The ladder runs towards −x from pin 0 at the origin.
//
// The draws go through an explicit formula on std::mt19937_64 (its output is fixed by the
// standard), u = 0.5 + 1.5·(g() >> 11)·2^-53, so every standard library builds the same ladder.
// Order of draws: bar 0, then for each loop its ground spacing and its left bar.
//
// No dead point in a short run: at the upright pose the coupler of loop i meets bar i + 1 at
// atan(spacing / |bar[i+1] − bar[i]|) ≥ atan(0.5 / 1.5) ≈ 18°; to first order every top moves by
// the same −bar[0]·t along x (bar i turns by bar[0]·t / bar[i]), and to second order that move
// shrinks along the ladder, so far bars turn less. Turning bar 0 positively moves the tops away
// from the ladder's far end, the direction in which the loops stay closable longest: for the default seed every loop closes for drive angles up to 0.47 at 10, 30, 100 and
// 1000 loops (generalLadderPose throws where one does not), and a run goes to 0.05 by default.
struct GeneralLadder {
    std::vector<double> groundX; // x of ground pin i, N + 1 values, groundX[0] = 0
    std::vector<double> bar;     // bar lengths, N + 1 values
    std::vector<double> coupler; // coupler lengths, N values
    size_t loops() const { return coupler.size(); }
};

inline constexpr uint64_t generalLadderSeed = 0x6c616464657231ULL;

inline GeneralLadder generalLadder(size_t loops, uint64_t seed = generalLadderSeed) {
    std::mt19937_64 g(seed);
    auto draw = [&g] { return 0.5 + 1.5 * static_cast<double>(g() >> 11) * 0x1p-53; };
    GeneralLadder ladder;
    ladder.groundX.push_back(0);
    ladder.bar.push_back(draw());
    for (size_t i = 0; i < loops; i++) {
        const double spacing = draw();
        ladder.groundX.push_back(ladder.groundX.back() - spacing);
        ladder.bar.push_back(draw());
    }
    for (size_t i = 0; i < loops; i++) {
        ladder.coupler.push_back(std::hypot(ladder.groundX[i + 1] - ladder.groundX[i], ladder.bar[i + 1] - ladder.bar[i]));
    }
    return ladder;
}

// The equal ladder of ladderKrdl in the same description: unit bars and spacings, unit couplers.
inline GeneralLadder equalLadder(size_t loops) {
    GeneralLadder ladder;
    for (size_t i = 0; i <= loops; i++) {
        ladder.groundX.push_back(static_cast<double>(i));
        ladder.bar.push_back(1);
    }
    ladder.coupler.assign(loops, 1.0);
    return ladder;
}

// How a ladder is written. Every length of the unit model (ground pins, markers, part positions)
// is multiplied by `scale`, moments of inertia by scale² (masses stay 1, moments 1 2 3 at unit
// scale). `offsetX` moves the whole model along x by that many unit-model lengths (so by
// scale·offsetX in the file). The file stores every bar turned by `startOffset` from upright and
// every coupler on the line through the turned tops, centred between them: open by second-order
// amounts unless the ladder is equal, so the assembly has to close the loops and turn the bars
// back. `groundTilt` turns the frame of ground pin i about x by +groundTilt (even i) or
// −groundTilt (odd i), so that the pin axes are not exactly parallel. The run goes from 0 to
// outputSteps·hout with hout = hmax = 0.01.
struct LadderPlacement {
    double scale = 1;
    double offsetX = 0;
    double startOffset = 0.01;
    double groundTilt = 0;
    size_t outputSteps = 5;
};

// The planar pose of one part of the unit model: its centre and its turn about z.
struct LadderPartPose {
    double x, y, angle;
};

// The closed pose of the unit model (untilted, offset 0) at drive angle t: bars 0 … N, then
// couplers 0 … N−1, in the order the file lists the parts. Each loop is closed in turn by
// intersecting the circle of the coupler about top i with the circle of bar i + 1 about its pin,
// on the branch of the upright pose. Throws where a loop cannot close (a dead point).
inline std::vector<LadderPartPose> generalLadderPose(const GeneralLadder& ladder, double t) {
    const size_t n = ladder.loops();
    std::vector<LadderPartPose> bars, couplers;
    double angle = t;
    for (size_t i = 0;; i++) {
        const double b = ladder.bar[i], gx = ladder.groundX[i];
        const double topX = gx - b * std::sin(angle), topY = b * std::cos(angle);
        bars.push_back({gx - 0.5 * b * std::sin(angle), 0.5 * b * std::cos(angle), angle});
        if (i == n) {
            break;
        }
        // Top i + 1 = P + a·u + side·h·v, P = top i, Q = pin i + 1, u = (Q − P)/d, v = u turned by +90°.
        const double c = ladder.coupler[i], r = ladder.bar[i + 1], qx = ladder.groundX[i + 1];
        const double dx = qx - topX, dy = -topY, d = std::hypot(dx, dy);
        const double a = (c * c - r * r + d * d) / (2 * d), h2 = c * c - a * a;
        if (!(h2 > 0)) {
            throw std::runtime_error("general ladder: loop " + std::to_string(i) + " cannot close");
        }
        const double ux = dx / d, uy = dy / d, vx = -uy, vy = ux;
        // At the upright pose u × (top i+1 − P) = (qx − gx)·bar[i+1]/d: top i + 1 lies on the side
        // of v when the ladder runs towards +x, on the other when it runs towards −x.
        const double h = (qx > gx ? 1 : -1) * std::sqrt(h2);
        const double nx = topX + a * ux + h * vx, ny = topY + a * uy + h * vy;
        angle = std::atan2(-(nx - qx), ny);
        couplers.push_back({0.5 * (topX + nx), 0.5 * (topY + ny), std::atan2(ny - topY, nx - topX)});
    }
    bars.insert(bars.end(), couplers.begin(), couplers.end());
    return bars;
}

namespace ladder_krdl {

// A frame at (x, y, 0) turned by `angleZ` about z after `angleX` about x: R = Rz·Rx.
inline void frameZX(std::ostringstream& out, const std::string& indent, double x, double y, double angleZ,
                    double angleX) {
    const double c = std::cos(angleZ), s = std::sin(angleZ), cx = std::cos(angleX), sx = std::sin(angleX);
    out << indent << "Position3D\n" << indent << "\t" << x << "\t" << y << "\t0\t\n";
    out << indent << "RotationMatrix\n";
    out << indent << "\t" << c << "\t" << -s * cx << "\t" << s * sx << "\t\n";
    out << indent << "\t" << s << "\t" << c * cx << "\t" << -c * sx << "\t\n";
    out << indent << "\t0\t" << sx << "\t" << cx << "\t\n";
}

inline void generalPart(std::ostringstream& out, const std::string& name, const LadderPartPose& at, double moment,
                        const char* (&markers)[2], const double (&markerAt)[2][2]) {
    out << "\t\tPart\n\t\t\tName\n\t\t\t\t" << name << "\n";
    frame(out, "\t\t\t", at.x, at.y, at.angle);
    out << "\t\t\tVelocity3D\n\t\t\t\t0\t0\t0\t\n\t\t\tOmega3D\n\t\t\t\t0\t0\t0\t\n";
    out << "\t\t\tFeatureOrder\n\t\t\tPrincipalMassMarker\n\t\t\t\tName\n\t\t\t\t\tMassMarker\n";
    frame(out, "\t\t\t\t", 0, 0, 0);
    out << "\t\t\t\tMass\n\t\t\t\t\t1\n\t\t\t\tMomentOfInertias\n\t\t\t\t\t" << moment << "\t" << 2 * moment << "\t"
        << 3 * moment << "\t\n";
    out << "\t\t\t\tDensity\n\t\t\t\t\t10\n\t\t\tRefPoints\n";
    for (int k = 0; k < 2; k++) {
        marker(out, "\t\t\t\t", markers[k], markerAt[k][0], markerAt[k][1]);
    }
    out << "\t\t\tRefCurves\n\t\t\tRefSurfaces\n";
}

} // namespace ladder_krdl

// The ladder as a .krdl model (see GeneralLadder and LadderPlacement).
inline std::string generalLadderKrdl(const GeneralLadder& ladder, const LadderPlacement& placement = {}) {
    using namespace ladder_krdl;
    const size_t loops = ladder.loops();
    const double k = placement.scale, x0 = placement.offsetX;
    std::ostringstream out;
    out.precision(17);
    assemblyHead(out);
    for (size_t i = 0; i <= loops; i++) {
        const double tilt = (i % 2 == 0 ? 1 : -1) * placement.groundTilt;
        out << "\t\tRefPoint\n";
        frame(out, "\t\t\t", 0, 0, 0);
        out << "\t\t\tMarkers\n\t\t\t\tMarker\n\t\t\t\t\tName\n\t\t\t\t\t\tG" << i << "\n";
        frameZX(out, "\t\t\t\t\t", k * (ladder.groundX[i] + x0), 0, 0, tilt);
    }
    out << "\tRefCurves\n\tRefSurfaces\n\tParts\n";
    const double turn = placement.startOffset, s = std::sin(turn), c = std::cos(turn), moment = k * k;
    std::vector<double> topX, topY;
    for (size_t i = 0; i <= loops; i++) {
        const double b = ladder.bar[i], gx = ladder.groundX[i] + x0;
        const char* markers[2] = {"Pin", "Top"};
        const double at[2][2] = {{0, -0.5 * k * b}, {0, 0.5 * k * b}};
        generalPart(out, "Bar" + std::to_string(i), {k * (gx - 0.5 * b * s), k * 0.5 * b * c, turn}, moment, markers,
                    at);
        topX.push_back(gx - b * s);
        topY.push_back(b * c);
    }
    for (size_t i = 0; i < loops; i++) {
        const double half = 0.5 * k * ladder.coupler[i];
        const char* markers[2] = {"Left", "Right"};
        const double at[2][2] = {{-half, 0}, {half, 0}};
        const LadderPartPose pose{k * 0.5 * (topX[i] + topX[i + 1]), k * 0.5 * (topY[i] + topY[i + 1]),
                                  std::atan2(topY[i + 1] - topY[i], topX[i + 1] - topX[i])};
        generalPart(out, "Coupler" + std::to_string(i), pose, moment, markers, at);
    }
    jointsAndRun(out, loops, placement.outputSteps);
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
