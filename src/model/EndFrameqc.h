#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "model/EndFramec.h"

namespace Qor {

template <typename T> class FullRow;
template <typename T> class EulerParametersDot;
class EndFrameqct;

// An end frame that moves with its part's coordinates. Partials are by the part's four Euler
// parameters E = qE (e0, e1, e2 the vector part, e3 the scalar):
//   prOeOpE(i, k)        = d rOeO[i] / dE[k]                   3x4
//   pprOeOpEpE(k, l)     = d2 rOeO / dE[k] dE[l]               4x4 of 3-columns
//   pAOepE[k]            = d aAOe / dE[k]                      4 of 3x3
//   ppAOepEpE(k, l)      = d2 aAOe / dE[k] dE[l]               4x4 of 3x3
// A is quadratic in E, so the second partials are constant for a frame fixed on its part: they are
// bound once to the marker's, at global initialisation.
class EndFrameqc : public EndFramec {
public:
    using RowPtr = std::shared_ptr<FullRow<double>>;
    using MatOfColPtr = std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<double>>>>;
    using MatOfMatPtr = std::shared_ptr<FullMatrix<std::shared_ptr<FullMatrix<double>>>>;

    EndFrameqc();
    explicit EndFrameqc(const std::string& str);

    // As EndFramec, then prOeOpE := the marker's prOmOpE, pAOepE := the marker's pAOmpE.
    void calcPostDynCorrectorIteration() override;
    // Makes the four partial containers.
    void initialize() override;
    // pprOeOpEpE := the marker's pprOmOpEpE, ppAOepEpE := the marker's ppAOmpEpE.
    void initializeGlobally() override;

    // Make the time-driven twin (EndFrameqct / EndFrameqct2) with this frame's name. The twin has
    // its own partial containers and is put on this frame's marker at once, so that the marker
    // updates it from then on while this frame also stays on the marker and keeps showing the
    // marker's pose. A second call replaces endFrameqct; the earlier twin stays on the marker and
    // keeps its drive for whoever holds it.
    void initEndFrameqct() override;
    void initEndFrameqct2() override;
    // The marker's rpmp (the object itself).
    ColPtr rpep() override;
    ColOfMatPtr pAOppE() override;
    MatPtr aBOp() override;
    bool isEndFrameqc() override;

    // ---- Non-virtual ----
    size_t iqX();
    size_t iqE();
    ColPtr qXdot();
    std::shared_ptr<EulerParametersDot<double>> qEdot();
    ColPtr qXddot();
    ColPtr qEddot();
    // Row i of prOeOpE (the row object itself).
    RowPtr priOeOpE(size_t i);
    // New 4x4: (k, l) = pprOeOpEpE(k, l)[i]. This and ppAjOepEpE raise std::invalid_argument before
    // the global initialisation, pAjOepET before the first pose update.
    MatPtr ppriOeOpEpE(size_t i);
    // New 4x3: row k holds column j of pAOepE[k].
    MatPtr pAjOepET(size_t j);
    // The same values written into a 4x3 matrix that an update keeps.
    void pAjOepETInto(size_t j, FullMatrix<double>& answer) const;
    // New 4x4 of new columns: (k, l) = column j of ppAOepEpE(k, l); (l, k) is the same object.
    MatOfColPtr ppAjOepEpE(size_t j);
    // The same values written into an earlier result of ppAjOepEpE (its ten column objects).
    void ppAjOepEpEInto(size_t j, FullMatrix<std::shared_ptr<FullColumn<double>>>& answer) const;
    // pAjOepET(j) / ppAjOepEpE(j) into a measure's own target, with the same checks: refilled when
    // it has the shape of their results, made by them otherwise.
    void pAjOepETKept(size_t j, MatPtr& target);
    void ppAjOepEpEKept(size_t j, MatOfColPtr& target);

    MatPtr prOeOpE;
    MatOfColPtr pprOeOpEpE;
    ColOfMatPtr pAOepE;
    MatOfMatPtr ppAOepEpE;
    // The time-driven twin; null until initEndFrameqct / initEndFrameqct2 makes it.
    std::shared_ptr<EndFrameqct> endFrameqct;

protected:
    void attachTwin(const std::shared_ptr<EndFrameqct>& twin);
};

} // namespace Qor
