#pragma once

// KRDLAssembly: the root of the text model of one assembly and the object a host talks to. It is
// the ground part of its mechanism (a spatial container fixed in space), owns every other item,
// and offers the entry points that read a .krdl file, build and run the solver model, drag parts,
// and write the model back. Its sources are split by job:
//   KRDLAssembly.cpp       entry points, building in code, lookups, runs, writing a file
//   KRDLAssemblyQor.cpp    building the solver model and reading results back
//   KRDLAssemblyDrag.cpp   dragging and the dragging log
//   KRDLAssemblyFile.cpp   the file's sections and the time series
//   KRDLAssemblyDemos.cpp  the demonstrations
//
// One assembly and its solver system are used by one caller at a time.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/LogSink.h"

// The items an assembly holds, complete, so that a host reads their series with this header alone.
#include "numerics/FullRow.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor {

class KRDLAssembly : public KRDLSpatialContainer {
public:
    using PartList = std::vector<std::shared_ptr<KRDLPart>>;
    using ItemIJList = std::vector<std::shared_ptr<KRDLItemIJ>>;
    using ConstraintSetList = std::vector<std::shared_ptr<KRDLConstraintSet>>;
    using JointList = std::vector<std::shared_ptr<KRDLJoint>>;
    using MotionList = std::vector<std::shared_ptr<KRDLMotion>>;
    using LimitList = std::vector<std::shared_ptr<KRDLLimit>>;
    using ForceTorqueList = std::vector<std::shared_ptr<KRDLForceTorque>>;
    using MarkerMap = std::map<std::string, std::shared_ptr<KRDLMarker>>;
    using QorPartList = std::vector<std::shared_ptr<Part>>;

    KRDLAssembly();
    ~KRDLAssembly() override;
    // A new assembly, initialised.
    static std::shared_ptr<KRDLAssembly> With();

    // ---- Overrides ----
    KRDLAssembly* root() override;
    KRDLSpatialContainer* partOrAssembly() override;
    // The container's initialisation, the ground's massless mass marker, empty times.
    void initialize() override;
    std::string classname() override;
    // Drops the solver objects of the whole model.
    void deleteQor() override;
    // Builds the whole solver model (see preQorrun for the order).
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void updateForFrame(size_t index) override;
    // Appends the current solver state of the assembly, its parts and its connectors to the series.
    void updateFromQor() override;
    void compareResults(AnalysisType analysisType) override;
    void outputResults(AnalysisType analysisType) override;
    // The ground neither moves nor turns: new zero columns.
    ColPtr vOcmO() override;
    ColPtr omeOpO() override;

    // ---- Files ----
    // Read, build and run; nothing is written. std::invalid_argument "File not found." when the
    // file cannot be opened; a second line other than "Assembly" does nothing.
    static void runFile(const std::string& path);
    // The same with the log going to `sink` from the "FileName = " line on.
    static void runFile(const std::string& path, LogSink sink);
    // Read without running. std::invalid_argument "File not found." when it cannot be opened, and
    // naming the file when its second line is not "Assembly".
    static std::shared_ptr<KRDLAssembly> assemblyFromFile(const std::string& path);
    // The kind lines the reader accepts in the sections "Joints", "Motions" and "Limits", as
    // (section, kind) pairs in the order it tries them.
    static std::vector<std::pair<std::string, std::string>> connectorKinds();
    // The same with the assembly's log sink set before the file is read, so that the reader's
    // lines reach it too.
    static std::shared_ptr<KRDLAssembly> assemblyFromFile(const std::string& path, LogSink sink);
    // Read, run, write "assembly.krdl" in the working directory and run that file.
    static void readWriteFile(const std::string& path);
    // The same with the log of both runs going to `sink`.
    static void readWriteFile(const std::string& path, LogSink sink);
    // Writes the model (and its series) with 17 significant digits, as an OutputFile: a link is
    // followed, a regular file is replaced whole once the new one is complete, anything else (a
    // device, a FIFO) is written in place; std::runtime_error naming the path when it cannot be
    // written.
    void outputFile(const std::string& path);
    // Writes the text that outputFile writes to os (a host that commits several files at once
    // writes the model into a stream of its own).
    void storeOn(std::ostream& os);

    // ---- The log ----
    // Where every line of this assembly goes: its own lines and its items' (KRDLItem::logString),
    // the reader's and the expression parsers', and those of each System it makes for a run or a
    // drag, which it hands the sink (the solver system kept from the last run or drag takes the
    // new sink too). Standard output until a host sets one; set it before reading a file
    // (assemblyFromFile with a sink) or running.
    void setLogSink(LogSink sink);
    const LogSink& logSink() const { return logSink_; }

    // ---- Runs ----
    // A new System linked to this assembly, run kinematically. A SimulationStoppingError ends the
    // run: its report is logged ("Qor: " + report) and lastRunStopped() becomes true. A
    // SingularMatrixError passes to the caller unchanged, its report kept (lastRunFailed()).
    void runKINEMATIC();
    // The initial conditions only (tstart = tend = 0), with fresh simulation parameters.
    void solve();
    // True when the last runKINEMATIC ended on a SimulationStoppingError; its message.
    bool lastRunStopped() const { return runStopped; }
    const std::string& lastRunMessage() const { return runMessage; }
    // True when a SingularMatrixError ended the last runKINEMATIC (and passed to the caller).
    bool lastRunFailed() const { return runFailed; }
    // What ended the last runKINEMATIC, for a user: the error's message; for a failed phase solve
    // also the solver's own explanation from its log, the time, the phase, and the cause found:
    // a motion expression that is not finite there, else the joint, motion or part owning the
    // equation with the largest (or a non-finite) residual of the last iteration. Empty after a
    // run that ended normally.
    const std::string& lastRunReport() const { return runReport; }
    // Called with every line the solver logs: keeps the lines that explain a phase's failure
    // (those logged since the phase began, its step norms left out, at most a few).
    void noteSolverLine(const std::string& line);

    // ---- Dragging ----
    void runPreDrag();
    // Never raises: five tries with moves of 1, 1/2, 1/4, 1/8, 1/16 of the way, then back to the
    // last solved pose.
    void runDragStep(std::shared_ptr<PartList> dragParts);
    void runPostDrag();
    // Before each drag solve (through the host channel): every solver part starts from its text
    // pose.
    void preQorrunDragStep(std::shared_ptr<System> system, std::shared_ptr<QorPartList> dragQorParts);
    void restorePosRot();
    // Replays a dragging log written with debug set.
    void runDraggingLog(const std::string& path);

    // ---- Building the solver model (called through the host channel) ----
    // calcCharacteristicDimensions, deleteQor, createQor, then the ground is fixed.
    void preQorrun(std::shared_ptr<System> system);
    void calcCharacteristicDimensions();
    double calcCharacteristicMass();
    double calcCharacteristicLength();
    // As calcCharacteristicLength over the connectors' markers that lie on parts, not on the
    // assembly itself; calcCharacteristicLength() when there is none. The length unit follows it.
    double calcCharacteristicPartLength();
    double calcCharacteristicTime();

    // ---- Building the model in code (each item's owner becomes the assembly) ----
    void addPart(std::shared_ptr<KRDLPart> part);
    void addJoint(std::shared_ptr<KRDLJoint> joint);
    void addMotion(std::shared_ptr<KRDLMotion> motion);
    void addLimit(std::shared_ptr<KRDLLimit> limit);
    void setConstantGravity(std::shared_ptr<KRDLConstantGravity> gravity);
    void setSimulationParameters(std::shared_ptr<KRDLSimulationParameters> parameters);
    void setNotes(const std::string& str) { notes = str; }
    void setDebug(bool flag) { debug = flag; }
    // Logs "FileName = " + path and an empty line, then stores the path.
    void setFilename(const std::string& path);
    // The ground's mass marker: mass, density and moments of inertia all zero.
    void initprincipalMassMarker();

    // ---- Lookups by full name (none: an empty pointer) ----
    std::shared_ptr<KRDLPart> partAt(const std::string& fullName) const;
    std::shared_ptr<KRDLPart> partNamed(const std::string& fullName) const;
    std::shared_ptr<KRDLPart> partPartialNamed(const std::string& text) const;
    std::shared_ptr<KRDLJoint> jointAt(const std::string& fullName) const;
    std::shared_ptr<KRDLMotion> motionAt(const std::string& fullName) const;
    std::shared_ptr<KRDLForceTorque> forceTorqueAt(const std::string& fullName) const;
    // The assembly's own markers first, then each part's, in list order.
    std::shared_ptr<KRDLMarker> markerAt(const std::string& fullName) const;
    // The same markers by full name; of two with one name the first stays.
    std::shared_ptr<MarkerMap> markerMap() const;
    // Joints, motions, kinematic IJs, forces/torques (not limits).
    std::shared_ptr<ItemIJList> connectorList() const;
    static std::shared_ptr<KRDLSpatialContainer> spatialContainerAt(std::shared_ptr<KRDLAssembly> assembly,
                                                                    const std::string& fullName);
    std::shared_ptr<KRDLTime> geoTime() const { return time; }
    size_t numberOfFrames() const;
    // The values one output adds to the series: the time, 18 for the assembly and for each part
    // (position, Bryant angles, velocity, angular velocity and their derivatives), 6 for each
    // joint and motion (force and torque).
    size_t seriesValuesPerOutput() const;
    std::shared_ptr<Units> getUnits() const { return units; }
    std::shared_ptr<System> getSystem() const { return system; }

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void storeOnTimeSeries(std::ostream& os) override;
    void readNotes(KRDLLines& lines);
    void readParts(KRDLLines& lines);
    void readPart(KRDLLines& lines);
    void readKinematicIJs(KRDLLines& lines);
    void readConstraintSets(KRDLLines& lines);
    void readJoints(KRDLLines& lines);
    void readMotions(KRDLLines& lines);
    void readLimits(KRDLLines& lines);
    void readGeneralConstraintSets(KRDLLines& lines);
    void readForcesTorques(KRDLLines& lines);
    void readConstantGravity(KRDLLines& lines);
    void readSimulationParameters(KRDLLines& lines);
    void readAnimationParameters(KRDLLines& lines);
    void readTimeSeries(KRDLLines& lines);
    void readTimes(KRDLLines& lines);
    void readAssemblySeries(KRDLLines& lines);
    void readPartSeriesMany(KRDLLines& lines);
    void readPartSeries(KRDLLines& lines);
    void readJointSeriesMany(KRDLLines& lines);
    void readJointSeries(KRDLLines& lines);
    void readMotionSeriesMany(KRDLLines& lines);
    void readMotionSeries(KRDLLines& lines);
    void storeOnLevelNotes(std::ostream& os, int level);
    void storeOnLevelParts(std::ostream& os, int level);
    void storeOnLevelKinematicIJs(std::ostream& os, int level);
    void storeOnLevelConstraintSets(std::ostream& os, int level);
    void storeOnLevelJoints(std::ostream& os, int level);
    void storeOnLevelMotions(std::ostream& os, int level);
    void storeOnLevelLimits(std::ostream& os, int level);
    void storeOnLevelGeneralConstraintSets(std::ostream& os, int level);
    void storeOnLevelForceTorques(std::ostream& os, int level);
    // ---- end of reading and writing ----

    // ---- Demonstrations ----
    // Pendulums built in code and run to their initial conditions (textmodel/Demonstrations.h
    // gives the models).
    static void runSinglePendulum();
    static void runSinglePendulumSimplified();
    static void runSinglePendulumSuperSimplified();
    static void runSinglePendulumSuperSimplified2();
    // Dragging of the test models in ../../testapp/ with debug on, leaving the snapshots and the
    // dragging log in the working directory; the LogTest variants then replay the log.
    static void runDraggingTest();
    static void runDraggingTest2();
    static void runDraggingTest3();
    static void runDraggingLogTest();
    static void runDraggingLogTest2();
    static void runDraggingLogTest3();
    // ---- end of demonstrations ----

    std::string filename;
    std::string notes = "(Text string: '' runs: (Core.RunArray runs: #() values: #()))";
    std::shared_ptr<PartList> parts;
    std::shared_ptr<ItemIJList> kinematicIJs;
    std::shared_ptr<ConstraintSetList> constraintSets;
    std::shared_ptr<JointList> joints;
    std::shared_ptr<MotionList> motions;
    std::shared_ptr<LimitList> limits;
    std::shared_ptr<ForceTorqueList> forcesTorques;
    std::shared_ptr<KRDLConstantGravity> constantGravity;
    std::shared_ptr<KRDLSimulationParameters> simulationParameters;
    std::shared_ptr<KRDLAnimationParameters> animationParameters;
    // The output times, one entry per recorded output.
    std::shared_ptr<FullRow<double>> times;
    // The symbol "time" of motion and limit expressions.
    std::shared_ptr<KRDLTime> time;
    std::shared_ptr<Units> units;
    // The solver system of the last run or drag.
    std::shared_ptr<System> system;
    // Writes the dragging snapshots and the dragging log.
    bool debug = false;

private:
    LogSink logSink_;
    bool runStopped = false;
    bool runFailed = false;
    std::string runMessage;
    std::string runReport;
    std::vector<std::string> phaseLines;

    // The report's part after the message, for a stop in a phase solve of sys.
    std::string phaseFailureDetails(System& sys);

    // Checks every connector's markers and every motion's and limit's joint before anything uses
    // them; std::out_of_range naming the item and the missing name.
    void checkConnectorNames() const;
    // A new System linked to this assembly, kept as the solver system.
    std::shared_ptr<System> newLinkedSystem();
    // Appends a line to the dragging log and writes a snapshot; failures are logged, not raised.
    void appendToDraggingLog(const std::string& text);
    void writeSnapshot(const std::string& path);
    // The series and the output times in step: a run that starts without results starts without
    // output times.
    void alignTimesWithSeries();
    // Writes path as an OutputFile (textmodel/OutputFile.h); raises std::runtime_error naming the
    // path when the file cannot be written.
    static void writeFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);

    // The text of the dragging log written so far; rewritten whole on every append.
    std::string draggingLogText;
    // While a log is replayed: the log file being read, never written.
    bool replayingDraggingLog = false;
    // Set once runPreDrag (or runPostDrag) has assembled a system for drag steps.
    bool dragReady = false;
    // While the solver model is built: every marker by full name, so that each connector finds its
    // two markers without a walk over the whole model.
    std::shared_ptr<MarkerMap> markersWhileBuilding;
};

} // namespace Qor
