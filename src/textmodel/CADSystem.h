#pragma once

#include <memory>
#include <string>

#include "model/AnalysisType.h"

namespace Qor {

class System;

// A CAD host that builds its solver model directly in code, without the text model. It owns one
// solver System and is that system's CAD link: with the link set, the host channel neither builds a
// model before a run nor takes results back, so the mechanism a demonstration built is the one that
// runs, and log lines go to standard output.
//
// The demonstrations build small mechanisms through the public solver interfaces (CREATE<T>::With,
// the part, marker and joint setters, System::addPart and addJoint) and run a kinematic analysis of
// each with System::runKINEMATIC. Each clears the system first, so one CADSystem can run them one
// after the other.
class CADSystem {
public:
    // A new System whose host channel links back to this object.
    CADSystem();
    ~CADSystem();
    // The system's host channel points at this object, so it stays where it was made.
    CADSystem(const CADSystem&) = delete;
    CADSystem& operator=(const CADSystem&) = delete;

    // Writes the system's time ("%f") and a line end to standard output, then for every item
    // (parts, joints and motions, limits, forces and torques): a line end, the class name, a blank
    // and the item's name, a line end, the item's state record and a line end. The argument is
    // not used. An item without a state record raises SimulationStoppingError.
    void outputFor(AnalysisType type);
    // Writes the text and a line end to standard output.
    void logString(const std::string& str);

    // A bar on a revolute joint to the fixed ground, held at a constant angle by a motion.
    void runBrisalSinglePendulum();
    // Two bars in a chain of revolute joints hanging from the fixed ground, no motion.
    void runBrisalDoublePendulum();
    // A slider-crank whose crank is driven through one revolution; ends with the report of
    // every joint's constraints.
    void runBrisalPiston();
    // A slider-crank of other proportions, driven through one revolution; no report.
    void runPiston();

    // The constraint reports of the joints and motions of the system, appended to text:
    //   per joint, its name and " constraints\n", then four blanks, a constraint's spec and "\n"
    //   for each of its constraints;
    void appendJointConstraints(std::string& text);
    //   per joint, its constraint specs, each followed by "\n".
    void appendJointConstraintSpecs(std::string& text);

    std::shared_ptr<System> qorSystem;

private:
    // Raises std::invalid_argument naming the operation when the host has emptied qorSystem.
    void requireSystem(const char* operation) const;
    // The dimensions and drive of a slider-crank.
    struct PistonLayout {
        double crank;       // crank radius: bearing to crank pin
        double rod;         // connecting rod: crank pin to wrist pin; longer than the crank
        double theta0;      // crank angle at the start, from the slide axis
        double revsPerTime; // drive rate in revolutions per unit time
        double tend;        // end of the run
        double hout;        // output step
    };
    // Clears the system, sets the run's settings and builds the slider-crank on it.
    void buildPiston(const PistonLayout& layout);
};

} // namespace Qor
