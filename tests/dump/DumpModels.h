#pragma once

// Mechanisms built in code for the state dump and the allocation count: a chain of links on driven
// revolutes, and a ladder of parallelogram loops (bars pinned to the ground, couplers joining their
// tops, bar 0 driven) whose surplus constraints the assembly removes.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "joints/AtPointJoint.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "mechanisms/MechanismFixture.h"
#include "mechanisms/StateDump.h"

namespace Qor::testing {

// The models are the test-side linkages; the ladder of loops is the upright ladder of the kept
// pipeline's tests.
using BuiltModel = dump::Linkage;
using dump::uprightLadder;

// Links of length 1 along x, joint k at x = k, each revolute driven at 0.01 rad/s plus a small
// offset per link; the links start slightly off their assembled pose unless assembled is set.
inline BuiltModel drivenChain(int n, bool assembled = false) {
    const double off = assembled ? 0.0 : 1.0;
    BuiltModel model;
    auto& mech = *model.mech;
    auto previous = mech.addMarker(mech.ground, "Base", col3(0, 0, 0));
    for (int k = 0; k < n; k++) {
        auto link = mech.addPart("Link" + std::to_string(k),
                                 col3(k + 0.5 + off * 0.01 * std::sin(k), off * 0.01 * std::cos(k), 0),
                                 FullMatrix<double>::rotatez(off * 0.005 * std::sin(3.0 * k)));
        auto left = mech.addMarker(link, "L", col3(-0.5, 0, 0));
        auto right = mech.addMarker(link, "R", col3(0.5, 0, 0));
        mech.addJoint<RevoluteJoint>("Rev" + std::to_string(k), left, previous);
        auto drive = mech.addJoint<ZRotation>("Drive" + std::to_string(k), previous, left);
        drive->phiBlk = mech.linearInTime(off * 0.001 * k, 0.01 * (1 + k % 3));
        previous = right;
        model.parts.push_back(link);
    }
    return model;
}

// A nut on a cylindrical joint and a screw of pitch 0.2 along the ground z axis, turned by a drive.
inline BuiltModel drivenScrew() {
    BuiltModel model;
    auto& mech = *model.mech;
    auto nut = mech.addPart("Nut", col3(0.01, -0.02, 0.3), FullMatrix<double>::rotatez(0.02));
    auto shaft = mech.addMarker(mech.ground, "Shaft", col3(0, 0, 0));
    auto bore = mech.addMarker(nut, "Bore", col3(0, 0, 0));
    mech.addJoint<CylindricalJoint>("Barrel", shaft, bore);
    auto thread = mech.addJoint<ScrewJoint>("Thread", shaft, bore);
    thread->pitch = 0.2;
    auto drive = mech.addJoint<ZRotation>("Drive", shaft, bore);
    drive->phiBlk = mech.linearInTime(0.0, 6.0);
    model.parts.push_back(nut);
    return model;
}

// A bob on a spherical joint whose x axis is driven about the ground z axis: five equations for
// seven coordinates, so the run is quasi-kinematic.
inline BuiltModel sphericalBob() {
    BuiltModel model;
    auto& mech = *model.mech;
    auto bob = mech.addPart("Bob", col3(0.8, 0, 0), FullMatrix<double>::identitysptr(3));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto socket = mech.addMarker(bob, "Socket", col3(-0.8, 0, 0));
    mech.addJoint<SphericalJoint>("Ball", socket, pivot);
    auto drive = mech.addJoint<ZRotation>("Spin", pivot, socket);
    drive->phiBlk = mech.linearInTime(0.0, 1.5);
    model.parts.push_back(bob);
    return model;
}

// Puts bar 0 of a ladder (pinned at the origin, length 1) at angle phi about z.
inline void placeBar0(const std::shared_ptr<Part>& bar, double phi) {
    bar->setqX(col3(-0.5 * std::sin(phi), 0.5 * std::cos(phi), 0));
    bar->setaAap(FullMatrix<double>::rotatez(phi));
}

} // namespace Qor::testing
