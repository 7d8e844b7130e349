#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "model/EndFrameqc.h"

namespace Qor {

class Symbolic;
template <typename T> class EulerAngleszxz;
template <typename T> class EulerAngleszxzDot;
template <typename T> class EulerAngleszxzDDot;

// An end frame driven by functions of time relative to its marker m: offset rmem(t) in marker axes
// and rotation aAme(t) from three z-x-z angle expressions. In global components:
//   rOeO = rOmO + aAOm·rmem             aAOe = aAOm·aAme
//   d rOeO/dt = aAOm·d rmem/dt           d aAOe/dt = aAOm·d aAme/dt
//   d2 rOeO/dt2 = aAOm·d2 rmem/dt2       d2 aAOe/dt2 = aAOm·d2 aAme/dt2
//   d2 rOeO/dE[k]dt = d aAOm/dE[k]·d rmem/dt,   d2 aAOe/dE[k]dt = d aAOm/dE[k]·d aAme/dt
// The frame has its own partial containers (it shares none with the frame it twins). The time
// partials are zero until computed: the first ones at each preVelIC, the second ones at each
// preAccIC, the mixed ones at each postVelIC.
// Kept state (the rule in model/Item.h): the pose, its partials and the time partials are result
// storage; the pose update is skipped while its inputs are bit for bit those of the last one
// (sameInputsAsLastUpdate), the angle matrices while the angle values are; the second partials by
// E are made again only when rpep or aApm·aAme change, and rewritten in place only while they are
// the objects this frame made (watched) and nobody else holds them.
class EndFrameqct : public EndFrameqc {
public:
    using SymColPtr = std::shared_ptr<FullColumn<std::shared_ptr<Symbolic>>>;

    EndFrameqct();
    explicit EndFrameqct(const std::string& str);

    // The time-driven pose (replaces the EndFrameqc update).
    void calcPostDynCorrectorIteration() override;
    void initialize() override;
    // Builds the time derivatives of the expressions (once).
    void initializeGlobally() override;
    // Zero offset / identity rotation where no expressions are set.
    void initializeLocally() override;
    void postInput() override;
    void postVelIC() override;
    void preAccIC() override;
    void prePosIC() override;
    void preVelIC() override;
    // New column aAOm·rmem.
    ColPtr rmeO() override;
    // New column rpmp + aApm·rmem: the origin in part axes.
    ColPtr rpep() override;
    bool isEndFrameqc() override;

    // ---- Appended protocol ----
    virtual void initpPhiThePsiptBlks();
    virtual void initppPhiThePsiptptBlks();
    virtual void evalAme();
    virtual void evalpAmept();
    virtual void evalppAmeptpt();

    // ---- Non-virtual ----
    void initprmemptBlks();
    void initpprmemptptBlks();
    void evalrmem();
    void evalprmempt();
    void evalpprmemptpt();
    double priOeOpt(size_t i);
    double ppriOeOptpt(size_t i);
    // Row i of pprOeOpEpt (the row object itself).
    RowPtr ppriOeOpEpt(size_t i);
    // New column: column j of pAOept.
    ColPtr pAjOept(size_t j);
    // New column: column j of ppAOeptpt.
    ColPtr ppAjOeptpt(size_t j);
    // New 4x3: row k holds column j of ppAOepEpt[k].
    MatPtr ppAjOepETpt(size_t j);
    // The same values as pAjOept, ppAjOeptpt and ppAjOepETpt, refilled into objects the frame keeps
    // per axis: for a measure's own use within one update (the next call for the axis rewrites them).
    const ColPtr& pAjOeptKept(size_t j);
    const ColPtr& ppAjOeptptKept(size_t j);
    const MatPtr& ppAjOepETptKept(size_t j);

    // The system time read at the last pre-phase.
    double time = 0.0;
    SymColPtr rmemBlks;
    SymColPtr prmemptBlks;
    SymColPtr pprmemptptBlks;
    SymColPtr phiThePsiBlks;
    SymColPtr pPhiThePsiptBlks;
    SymColPtr ppPhiThePsiptptBlks;
    ColPtr rmem;
    ColPtr prmempt;
    ColPtr pprmemptpt;
    ColPtr prOeOpt;
    ColPtr pprOeOptpt;
    MatPtr aAme;
    MatPtr pAmept;
    MatPtr ppAmeptpt;
    MatPtr pAOept;
    MatPtr ppAOeptpt;
    MatPtr pprOeOpEpt;
    ColOfMatPtr ppAOepEpt;
    // Counts of the times the second partials pprOeOpEpE / ppAOepEpE took new values; a measure
    // that keeps a copy of them refreshes it when the count (or the object) changes.
    unsigned long pprOeOpEpECount = 0;
    unsigned long ppAOepEpECount = 0;

protected:
    SymColPtr differentiated(const SymColPtr& blks);
    void evalInto(const SymColPtr& blks, const ColPtr& values);

private:
    // The second partials by E depend on rpep and aApm·aAme only, which change with time, not with
    // the iterations of a solve: they are made again only when those values change.
    ColPtr rpepOfSecondPartials;
    MatPtr aApmAmeOfSecondPartials;
    bool secondPartialsOfrpepMade = false;
    bool secondPartialsOfaApmAmeMade = false;
    // The per-axis objects of the Kept getters, made on first use.
    std::array<ColPtr, 3> pAjOeptColumns, ppAjOeptptColumns;
    std::array<MatPtr, 3> ppAjOepETptMatrices;
    // The second partials as this frame made them, the only ones it rewrites in place, and then
    // only while nobody else holds them. Watched, not held: an object that a host put in their
    // place is never taken for them, even at the address of one freed.
    std::weak_ptr<const void> madepprOeOpEpE;
    std::weak_ptr<const void> madeppAOepEpE;
    // Work storage of the updates, made on first use and refilled by every call: the origin in
    // part axes, aApm·aAme, and the angle, rate and second-rate objects of the z-x-z expressions.
    ColPtr rpepWork;
    MatPtr aApmAmeWork;
    std::shared_ptr<EulerAngleszxz<double>> angles;
    std::shared_ptr<EulerAngleszxzDot<double>> angleRates;
    std::shared_ptr<EulerAngleszxzDDot<double>> angleSecondRates;
    // The angle and rate values whose matrices the work objects hold, and the angle calculation
    // the rates were calculated on: the same values give the same matrices.
    double anglesCalculated[3] = {};
    double ratesCalculated[3] = {};
    unsigned long anglesCount = 0;
    unsigned long anglesCountOfRates = 0;
    // Fills the work angles (and rates) from the expressions and calculates them when their values
    // differ from those of the last calculation.
    void calcAngles();
    void calcAngleRates();
    // The inputs of the last pose update, bit for bit: the marker's pose and partials, its place
    // on the part, rmem and aAme. An update on the same inputs would give the same pose and keeps
    // the one it has.
    static constexpr size_t poseInputCount = 84;
    std::array<double, poseInputCount> lastPoseInputs{};
    bool lastPoseInputsValid = false;
    bool sameInputsAsLastUpdate();
    void ppAjOepETptInto(size_t j, FullMatrix<double>& answer) const;
    // Makes rOeO, aAOe and the matrices of pAOepE objects that only this frame holds before an
    // update writes them.
    void ownPoseStorage();
};

} // namespace Qor
