#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/CartesianFrame.h"

namespace Qor {

template <typename T> class FullColumn;
template <typename T> class FullMatrix;
template <typename T> class EulerParametersDot;
class PartFrame;
class EndFramec;

// A frame fixed on a part: constant offset rpmp and orientation aApm in part axes. With A, qX the
// part frame's rotation matrix and origin and E its Euler parameters:
//   rOmO = qX + A·rpmp                 aAOm = A·aApm
//   d rOmO/dE[i] = dA/dE[i]·rpmp       d aAOm/dE[i] = dA/dE[i]·aApm
// A is quadratic in E, so the second partials depend only on rpmp and aApm: they are computed once
// per local initialisation. The marker owns its end frames; element 0 is made by initialize.
// Kept state (the rule in model/Item.h): rOmO, aAOm and the matrices of pAOmpE are result storage,
// whose holders the end frames that share them are counted among; the pose update is skipped while
// its inputs (the part frame's qX, aAOp and pAOppE, rpmp, aApm) are bit for bit those of the last
// one (sameInputsAsLastUpdate); the second partials are made anew at each local initialisation.
class MarkerFrame : public CartesianFrame {
public:
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using ColOfMatPtr = std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<double>>>>;
    using MatOfColPtr = std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<double>>>>;
    using MatOfMatPtr = std::shared_ptr<FullMatrix<std::shared_ptr<FullMatrix<double>>>>;
    using EndFramePtr = std::shared_ptr<EndFramec>;

    MarkerFrame();
    explicit MarkerFrame(const std::string& str);
    ~MarkerFrame() override;

    System* root() override;
    // The marker kinematics above (first partials); no end-frame call.
    void calcPostDynCorrectorIteration() override;
    void fillqsu(ColPtr col) override;
    void fillqsuddotlam(ColPtr col) override;
    void fillqsudot(ColPtr col) override;
    void fillqsudotWeights(DiagPtr diagMat) override;
    void fillqsulam(ColPtr col) override;
    void fillqsuWeights(DiagPtr diagMat) override;
    // Makes the partial containers and the first end frame (an EndFrameqc).
    void initialize() override;
    void initializeGlobally() override;
    // Second partials, then puts on the list any time-driven twin not yet there, then the end frames.
    void initializeLocally() override;
    void postDynStep() override;
    void postInput() override;
    void postPosIC() override;
    void postPosICIteration() override;
    void postVelIC() override;
    void preAccIC() override;
    void preDyn() override;
    void prePosIC() override;
    void preVelIC() override;
    void setqsu(ColPtr col) override;
    void setqsuddotlam(ColPtr col) override;
    void setqsudot(ColPtr col) override;
    void setqsudotlam(ColPtr col) override;
    void setqsulam(ColPtr col) override;
    void storeDynState() override;

    // ---- Non-virtual ----
    void setPartFrame(PartFrame* partFrm) { partFrame = partFrm; }
    PartFrame* getPartFrame() const { return partFrame; }
    // Copy the values into the existing rpmp / aApm.
    void setrpmp(ColPtr x);
    void setaApm(MatPtr mat);
    void addEndFrame(EndFramePtr endFrm);
    void endFramesDo(const std::function<void(EndFramePtr)>& f);
    // Pass-through to the part frame.
    size_t iqX();
    size_t iqE();
    ColPtr qX();
    ColPtr qXdot();
    std::shared_ptr<EulerParametersDot<double>> qEdot();
    ColPtr qXddot();
    ColPtr qEddot();
    MatPtr aBOp();
    ColOfMatPtr pAOppE();

    PartFrame* partFrame = nullptr;
    ColPtr rpmp;
    MatPtr aApm;
    ColPtr rOmO;
    MatPtr aAOm;
    // prOmOpE(i, k) = d rOmO[i] / dE[k]; 3x4.
    MatPtr prOmOpE;
    // pAOmpE[k] = d aAOm / dE[k]; 4 of 3x3.
    ColOfMatPtr pAOmpE;
    // pprOmOpEpE(k, l) = d2 rOmO / dE[k] dE[l]; 4x4 of 3-columns, constant.
    MatOfColPtr pprOmOpEpE;
    // ppAOmpEpE(k, l) = d2 aAOm / dE[k] dE[l]; 4x4 of 3x3, constant.
    MatOfMatPtr ppAOmpEpE;
    std::shared_ptr<std::vector<EndFramePtr>> endFrames;

private:
    // The part frame; raises SimulationStoppingError naming this marker when it is on none.
    PartFrame& part() const;
    void endFramesPass(const std::function<void(EndFramec&)>& f);
    // Every value the pose update reads (qX, A, dA/dE, rpmp, aApm); false when they have changed
    // since the last update, whose results then stand.
    bool sameInputsAsLastUpdate();

    static constexpr size_t poseInputCount = 3 + 9 + 36 + 3 + 9;
    std::array<double, poseInputCount> poseInputs{};
    std::array<double, poseInputCount> lastPoseInputs{};
    bool lastPoseInputsValid = false;
};

} // namespace Qor
