#pragma once

// The settings of an assembly and its time symbol:
//   KRDLSimulationParameters  the analysis settings copied into the SystemSolver
//   KRDLAnimationParameters   animation settings that only travel with the file
//   KRDLConstantGravity       the gravity vector
//   KRDLTime                  the symbol "time" of motion and limit expressions

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "symbolic/ExpressionX.h"
#include "textmodel/KRDLItem.h"

namespace Qor {

class KRDLSimulationParameters : public KRDLItem {
public:
    static std::shared_ptr<KRDLSimulationParameters> With();
    // The settings of a run of the initial conditions only: tstart = tend = 0, hmin 1e-9, hmax 1,
    // hout 0.04, every tolerance 1e-6.
    static std::shared_ptr<KRDLSimulationParameters> initialConditionsOnly();

    std::string classname() override;
    void settstart(double t) { tstart = t; }
    void settend(double t) { tend = t; }
    void sethmin(double h) { hmin = h; }
    void sethmax(double h) { hmax = h; }
    void sethout(double h) { hout = h; }
    // All seven tolerances; marks errorTol as given.
    void seterrorTol(double tol);
    // Both iteration limits.
    void setmaxIter(size_t n);

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    // Settings that cannot run: a value that is not finite, hmax or hmin not above 0, hmin above
    // hmax, errorTol above maxErrorTol, hout not above 0 while tend differs from tstart, more than
    // maxOutputs outputs or steps of hmax from tstart to tend (backward runs, tend < tstart, count
    // by |tend - tstart|), or, in an assembly, more than maxSeriesValues values in the series that
    // those outputs fill. Answers the keyword of the setting at fault and the message naming it
    // and its value; empty when the settings can run. The reader raises it with the setting's
    // line; a run, without one.
    std::pair<std::string, std::string> invalidSetting() const;
    static constexpr double maxOutputs = 1.0e7;
    // The largest tolerance: a Newton correction of 0.01 is already one the position solver treats
    // as far too large, and a tolerance above it ends the iteration on the predictor's guess.
    // Zero and negative tolerances are kept (the iteration then runs to its own stopping rule).
    static constexpr double maxErrorTol = 0.01;
    // The most series values one run may record: its outputs, the input state and the initial
    // conditions, times the values of each (KRDLAssembly::seriesValuesPerOutput); 8 * 10^8 bytes
    // of doubles, and at most 2.5 * 10^9 bytes of text in the file a run writes.
    static constexpr double maxSeriesValues = 1.0e8;
    // ---- end of reading and writing ----

    double tstart = 0.0;
    double tend = 1.0;
    double hmin = 1.0e-9;
    double hmax = 1.0e9;
    double hout = 0.1;
    // The first tolerance, the one the file stores.
    double errorTol = 1.0e-6;
    // The second to seventh tolerances: position kinematics, acceleration kinematics, and four more.
    double errorTolPosKine = 1.0e-6;
    double errorTolAccKine = 1.0e-6;
    double corAbsTol = 1.0e-6;
    double corRelTol = 1.0e-6;
    double intAbsTol = 1.0e-6;
    double intRelTol = 1.0e-6;
    // Per-step translation and rotation limits.
    double translationLimit = 1.0e9;
    double rotationLimit = 1.0e9;
    // Position and acceleration iteration limits.
    size_t iterMaxPosKine = 25;
    size_t iterMaxAccKine = 25;
    // Two further integer settings, in the solver's order: its dynamic iteration limit and its
    // largest difference order.
    size_t iterMaxDyn = 4;
    size_t orderMax = 5;
    // True once errorTol was set by seterrorTol or read from a file; then it also becomes the
    // position-kinematics tolerance of the solver.
    bool errorTolGiven = false;
};

class KRDLAnimationParameters : public KRDLItem {
public:
    static std::shared_ptr<KRDLAnimationParameters> With();

    std::string classname() override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----

    size_t nframe = 1000000;
    size_t icurrent = 1;
    size_t istart = 1;
    size_t iend = 1000000;
    bool isForward = true;
    size_t framesPerSecond = 30;
};

class KRDLConstantGravity : public KRDLItem {
public:
    KRDLConstantGravity();
    static std::shared_ptr<KRDLConstantGravity> With();

    std::string classname() override;
    // A solver ConstantGravity with g / acceleration unit, added to the system.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void setg(double x, double y, double z);
    void setg(std::shared_ptr<FullColumn<double>> gravity);
    std::shared_ptr<FullColumn<double>> getg() const { return g; }

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----

    std::shared_ptr<FullColumn<double>> g;
};

// The time symbol: an expression of the system's time, time unit × t, once bound by createQor.
class KRDLTime : public ExpressionX {
public:
    KRDLTime();
    explicit KRDLTime(std::shared_ptr<Symbolic> arg);
    static std::shared_ptr<KRDLTime> With();

    // Binds the symbol to the system's time (unless already bound to it): x := the system's Time,
    // expression := Constant(time unit) × Time.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // Drops the variable and the expression.
    void deleteQor();
    // Sets the bound time variable.
    void setValue(double t) override;
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    std::ostream& printOn(std::ostream& s) const override;
};

} // namespace Qor
