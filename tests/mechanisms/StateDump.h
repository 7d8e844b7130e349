#pragma once

// A record of everything a run leaves behind, written so that two runs compare bit for bit: every
// part's position, rotation, velocities and accelerations, every constraint's value and
// multiplier, and the solver's log, each double in hexadecimal floating point (%a).
//
// The fixtures below are small mechanisms run for a few dozen steps: a driven chain, a ladder of
// parallelogram loops (whose assembly removes redundant constraints), drags of the ladder, a drag
// into a rotation limit, a quasi-kinematic run, and a run whose settings the host changes between
// two runs. Each fixture returns its record; a test compares the records of two pipelines.

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "CaptureLog.h"
#include "MechanismFixture.h"
#include "model/Constraint.h"
#include "numerics/EulerParameters.h"

namespace Qor::testing::dump {

inline void hexTo(std::string& out, double value) {
    char text[40];
    std::snprintf(text, sizeof text, " %a", value);
    out += text;
}

inline void columnTo(std::string& out, const char* label, const std::shared_ptr<FullColumn<double>>& col) {
    out += label;
    if (col) {
        for (size_t k = 0; k < col->size(); k++) {
            hexTo(out, (*col)[k]);
        }
    }
    out += "\n";
}

// Every part's state and every constraint's value and multiplier, in list order.
inline std::string stateOf(System& system) {
    std::string out;
    out += "t";
    hexTo(out, system.qorTimeValue());
    out += "\n";
    for (const auto& part : *system.parts) {
        out += "part " + part->name + "\n";
        columnTo(out, " qX", part->qX());
        columnTo(out, " qE", part->qE());
        columnTo(out, " qXdot", part->qXdot());
        columnTo(out, " omeOpO", part->omeOpO());
        columnTo(out, " qXddot", part->qXddot());
        columnTo(out, " qEddot", part->qEddot());
    }
    auto constraints = system.allConstraints();
    out += "constraints " + std::to_string(constraints->size()) + "\n";
    for (const auto& con : *constraints) {
        out += " G";
        hexTo(out, con->aG);
        hexTo(out, con->lam);
        out += "\n";
    }
    out += "removed " + std::to_string(system.allRedundantConstraints()->size()) + "\n";
    return out;
}

// A model to run and a way to prepare its solver (forcing fresh phase solvers, say).
using Preparation = std::function<void(SystemSolver&)>;

// The chain and ladder of the benchmarks, small.
struct Linkage {
    std::unique_ptr<Mechanism> mech = std::make_unique<Mechanism>();
    std::vector<std::shared_ptr<Part>> parts;
    std::vector<EndFramePtr> pivots; // ground pivots, for the drags
};

// n links of length 1 along x on driven revolutes, each turning at rate rad/s.
inline Linkage chain(int n, double rate = 0.5) {
    Linkage model;
    auto& mech = *model.mech;
    auto previous = mech.addMarker(mech.ground, "Base", col3(0, 0, 0));
    for (int k = 0; k < n; k++) {
        auto link = mech.addPart("Link" + std::to_string(k), col3(k + 0.5 + 0.01 * std::sin(k), 0.01, 0),
                                 FullMatrix<double>::rotatez(0.005 * std::cos(k)));
        auto left = mech.addMarker(link, "L", col3(-0.5, 0, 0));
        auto right = mech.addMarker(link, "R", col3(0.5, 0, 0));
        mech.addJoint<RevoluteJoint>("Rev" + std::to_string(k), left, previous);
        auto drive = mech.addJoint<ZRotation>("Drive" + std::to_string(k), previous, left);
        drive->phiBlk = mech.linearInTime(0.0, rate);
        previous = right;
        model.parts.push_back(link);
    }
    return model;
}

// n parallelogram loops: n + 1 rockers of length 1 at ground pivots x = k, standing at 60 degrees,
// joined at their tips by n couplers; rocker 0 driven at rate rad/s when driven is set.
inline Linkage ladder(int n, bool driven, double rate = 0.5) {
    const double angle = std::numbers::pi / 3, c = std::cos(angle), s = std::sin(angle);
    Linkage model;
    auto& mech = *model.mech;
    std::vector<EndFramePtr> tips;
    for (int k = 0; k <= n; k++) {
        auto rocker = mech.addPart("Rocker" + std::to_string(k), col3(k + 0.5 * c + 0.01 * std::sin(k), 0.5 * s, 0),
                                   FullMatrix<double>::rotatez(angle + 0.005 * std::cos(k)));
        auto pivot = mech.addMarker(mech.ground, "Pivot" + std::to_string(k), col3(k, 0, 0));
        auto foot = mech.addMarker(rocker, "Foot", col3(-0.5, 0, 0));
        tips.push_back(mech.addMarker(rocker, "Tip", col3(0.5, 0, 0)));
        mech.addJoint<RevoluteJoint>("Pivot" + std::to_string(k), foot, pivot);
        if (k == 0 && driven) {
            auto drive = mech.addJoint<ZRotation>("Drive", pivot, foot);
            drive->phiBlk = mech.linearInTime(angle, rate);
        }
        model.parts.push_back(rocker);
        model.pivots.push_back(pivot);
    }
    for (int k = 0; k < n; k++) {
        auto coupler = mech.addPart("Coupler" + std::to_string(k), col3(k + 0.5 + c + 0.01 * std::cos(k), s, 0),
                                    FullMatrix<double>::rotatez(0.005 * std::sin(k)));
        mech.addJoint<RevoluteJoint>("Left" + std::to_string(k), mech.addMarker(coupler, "L", col3(-0.5, 0, 0)),
                                     tips[k]);
        mech.addJoint<RevoluteJoint>("Right" + std::to_string(k),
                                     mech.addMarker(coupler, "R", col3(0.5, 0, 0)), tips[k + 1]);
        model.parts.push_back(coupler);
    }
    return model;
}

// The ladder standing upright: bars 0 … n of length 1 pinned to the ground at (i, 0, 0) with their
// y axes from pin to top, turned by phi0 about z, joined at their tops by couplers; bar 0 driven
// at -1 rad/s against the ground (the bars turn at +1 rad/s) when driven is set. Its kept
// equations grow dependent as the bars turn, so its runs re-choose the removed constraints.
inline Linkage uprightLadder(int loops, double phi0, bool driven) {
    Linkage model;
    auto& mech = *model.mech;
    const double s = std::sin(phi0), c = std::cos(phi0);
    std::vector<EndFramePtr> tops;
    for (int i = 0; i <= loops; i++) {
        auto bar = mech.addPart("Bar" + std::to_string(i), col3(i - 0.5 * s, 0.5 * c, 0),
                                FullMatrix<double>::rotatez(phi0));
        auto pin = mech.addMarker(bar, "Pin", col3(0, -0.5, 0));
        auto ground = mech.addMarker(mech.ground, "Ground" + std::to_string(i), col3(i, 0, 0));
        mech.addJoint<RevoluteJoint>("Pin" + std::to_string(i), pin, ground);
        tops.push_back(mech.addMarker(bar, "Top", col3(0, 0.5, 0)));
        if (i == 0 && driven) {
            auto drive = mech.addJoint<ZRotation>("Drive", pin, ground);
            drive->phiBlk = mech.linearInTime(-phi0, -1.0);
        }
        model.parts.push_back(bar);
        model.pivots.push_back(ground);
    }
    for (int i = 0; i < loops; i++) {
        auto coupler = mech.addPart("Coupler" + std::to_string(i), col3(i + 0.5 - s, c, 0),
                                    FullMatrix<double>::identitysptr(3));
        mech.addJoint<RevoluteJoint>("Left" + std::to_string(i),
                                     mech.addMarker(coupler, "Left", col3(-0.5, 0, 0)), tops[i]);
        mech.addJoint<RevoluteJoint>("Right" + std::to_string(i),
                                     mech.addMarker(coupler, "Right", col3(0.5, 0, 0)), tops[i + 1]);
        model.parts.push_back(coupler);
    }
    return model;
}

// A kinematic run from 0 to steps·h, recording the state after every acceleration solve.
inline std::string runRecord(Linkage& model, int steps, double h, const Preparation& prepare) {
    auto& mech = *model.mech;
    std::string out;
    mech.addProbe([&] { out += stateOf(*mech.system); });
    setRun(mech.solver(), steps * h, h);
    prepare(mech.solver());
    try {
        out += capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    } catch (const std::exception& e) {
        out += std::string("stopped: ") + e.what() + "\n";
    }
    return out;
}

// The upright ladder of 30 loops run to 1.5 rad in steps of 0.05 rad: one re-choice of the
// removed constraints on the way. The single loop driven onto its dead point at π/2 stops after
// its re-choice, on a singular matrix that neither pivot rule can eliminate.
inline std::string rechoiceRecord(const Preparation& prepare) {
    auto model = uprightLadder(30, 0.0, true);
    std::string out = runRecord(model, 30, 0.05, prepare);
    auto dead = uprightLadder(1, 0.0, true);
    auto drive = std::dynamic_pointer_cast<ZRotation>(dead.mech->system->jointsMotions->at(1));
    drive->phiBlk = dead.mech->linearInTime(0.0, -std::numbers::pi / 2);
    return out + runRecord(dead, 2, 0.5, prepare);
}

// Places a rocker of unit length on its pivot at the given angle about z.
inline void placeRocker(const std::shared_ptr<Part>& rocker, double pivotX, double angle) {
    rocker->setqX(col3(pivotX + 0.5 * std::cos(angle), 0.5 * std::sin(angle), 0));
    rocker->setaAap(FullMatrix<double>::rotatez(angle));
}

// The undriven ladder assembled, then dragged: at drag step k, the part dragPart(k) (an index into
// the ladder's parts) is moved, rocker 0 turned by 0.01 rad about its pivot. The record holds the
// state after every drag step and the log.
inline std::string dragRecord(int loops, int steps, const std::function<size_t(int)>& dragPart,
                              const Preparation& prepare) {
    auto model = ladder(loops, false);
    auto& mech = *model.mech;
    prepare(mech.solver());
    std::string out;
    out += capturedLog([&] { mech.system->runPreDrag(mech.system); });
    out += stateOf(*mech.system);
    double angle = angleAboutZ(model.parts[0]);
    for (int k = 0; k < steps; k++) {
        angle += 0.01;
        placeRocker(model.parts[0], 0.0, angle);
        auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, model.parts[dragPart(k)]);
        out += capturedLog([&] { mech.system->runDragStep(mech.system, dragged); });
        out += stateOf(*mech.system);
    }
    return out;
}

// A link on a revolute, bounded at 30 degrees, dragged in steps of 0.1 rad from 0.2 to 0.8 rad and
// back: the later steps reach the limit, the last ones leave it.
inline std::string limitDragRecord(const Preparation& prepare) {
    const double L = 1.0;
    Mechanism mech;
    auto link = mech.addPart("Link", col3(L * std::cos(0.2), L * std::sin(0.2), 0), FullMatrix<double>::rotatez(0.2));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto end = mech.addMarker(link, "End", col3(-L, 0, 0));
    mech.addJoint<RevoluteJoint>("Hinge", end, pivot);
    mech.addLimit<RotationLimitIJ>("Stop", pivot, end, std::numbers::pi / 6, "=<", 1e-9);
    prepare(mech.solver());
    std::string out = capturedLog([&] { mech.system->runPreDrag(mech.system); });
    out += stateOf(*mech.system);
    auto dragParts = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, link);
    const double angles[] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.5, 0.3, 0.2};
    for (double a : angles) {
        link->setqX(col3(L * std::cos(a), L * std::sin(a), 0));
        link->setaAap(FullMatrix<double>::rotatez(a));
        out += capturedLog([&] { mech.system->runDragStep(mech.system, dragParts); });
        out += stateOf(*mech.system);
    }
    return out;
}

// A bob on a spherical joint with its x axis driven about ground z: quasi-kinematic.
inline std::string quasiKinematicRecord(const Preparation& prepare) {
    const double L = 0.8;
    Mechanism mech;
    auto bob = mech.addPart("Bob", col3(L, 0.01, 0), FullMatrix<double>::identitysptr(3));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto socket = mech.addMarker(bob, "Socket", col3(-L, 0, 0));
    mech.addJoint<SphericalJoint>("Ball", socket, pivot);
    auto drive = mech.addJoint<ZRotation>("Spin", pivot, socket);
    drive->phiBlk = mech.linearInTime(0.0, 1.5);
    std::string out;
    mech.addProbe([&] { out += stateOf(*mech.system); });
    setRun(mech.solver(), 0.6, 0.02);
    prepare(mech.solver());
    out += capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    return out;
}

// A chain run twice on one solver, the host changing the tolerances and iteration limits between
// the runs (the second run's iterMax is low enough that its position solves fail).
inline std::string changedSettingsRecord(const Preparation& prepare) {
    auto model = chain(3);
    auto& mech = *model.mech;
    std::string out;
    mech.addProbe([&] { out += stateOf(*mech.system); });
    auto& solver = mech.solver();
    setRun(solver, 0.2, 0.02);
    prepare(solver);
    out += capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    solver.errorTolPosKine = 1.0e-12;
    solver.errorTolAccKine = 1.0e-3;
    solver.iterMaxAccKine = 4;
    out += capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    solver.iterMaxPosKine = 1;
    try {
        out += capturedLog([&] { mech.system->runKINEMATIC(mech.system); });
    } catch (const std::exception& e) {
        out += std::string("stopped: ") + e.what() + "\n";
    }
    out += stateOf(*mech.system);
    return out;
}

} // namespace Qor::testing::dump
