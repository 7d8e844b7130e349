#pragma once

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
class MarkerFrame : public CartesianFrame {
public:
    using FColDsptr = std::shared_ptr<FullColumn<double>>;
    using FMatDsptr = std::shared_ptr<FullMatrix<double>>;
    using FColFMatDsptr = std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<double>>>>;
    using FMatFColDsptr = std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<double>>>>;
    using FMatFMatDsptr = std::shared_ptr<FullMatrix<std::shared_ptr<FullMatrix<double>>>>;
    using EndFrmsptr = std::shared_ptr<EndFramec>;

    MarkerFrame();
    explicit MarkerFrame(const std::string& str);
    ~MarkerFrame() override;

    System* root() override;
    // The marker kinematics above (first partials); no end-frame call.
    void calcPostDynCorrectorIteration() override;
    void fillqsu(FColDsptr col) override;
    void fillqsuddotlam(FColDsptr col) override;
    void fillqsudot(FColDsptr col) override;
    void fillqsudotWeights(DiagMatDsptr diagMat) override;
    void fillqsulam(FColDsptr col) override;
    void fillqsuWeights(DiagMatDsptr diagMat) override;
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
    void setqsu(FColDsptr col) override;
    void setqsuddotlam(FColDsptr col) override;
    void setqsudot(FColDsptr col) override;
    void setqsudotlam(FColDsptr col) override;
    void setqsulam(FColDsptr col) override;
    void storeDynState() override;

    // ---- Non-virtual ----
    void setPartFrame(PartFrame* partFrm) { partFrame = partFrm; }
    PartFrame* getPartFrame() const { return partFrame; }
    // Copy the values into the existing rpmp / aApm.
    void setrpmp(FColDsptr x);
    void setaApm(FMatDsptr mat);
    void addEndFrame(EndFrmsptr endFrm);
    void endFramesDo(const std::function<void(EndFrmsptr)>& f);
    // Pass-through to the part frame.
    size_t iqX();
    size_t iqE();
    FColDsptr qX();
    FColDsptr qXdot();
    std::shared_ptr<EulerParametersDot<double>> qEdot();
    FColDsptr qXddot();
    FColDsptr qEddot();
    FMatDsptr aBOp();
    FColFMatDsptr pAOppE();

    PartFrame* partFrame = nullptr;
    FColDsptr rpmp;
    FMatDsptr aApm;
    FColDsptr rOmO;
    FMatDsptr aAOm;
    // prOmOpE(i, k) = d rOmO[i] / dE[k]; 3x4.
    FMatDsptr prOmOpE;
    // pAOmpE[k] = d aAOm / dE[k]; 4 of 3x3.
    FColFMatDsptr pAOmpE;
    // pprOmOpEpE(k, l) = d2 rOmO / dE[k] dE[l]; 4x4 of 3-columns, constant.
    FMatFColDsptr pprOmOpEpE;
    // ppAOmpEpE(k, l) = d2 aAOm / dE[k] dE[l]; 4x4 of 3x3, constant.
    FMatFMatDsptr ppAOmpEpE;
    std::shared_ptr<std::vector<EndFrmsptr>> endFrames;

private:
    // The part frame; raises SimulationStoppingError naming this marker when it is on none.
    PartFrame& part() const;
    void endFramesPass(const std::function<void(EndFramec&)>& f);
};

} // namespace Qor
