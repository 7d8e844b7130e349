#pragma once

// Kinematic measures: scalar functions of the poses of two end frames I and J
// (for some families a third end frame K) and of time, with every first and
// second partial derivative that a constraint needs.
//
// Notation used throughout the measures:
//   p, pp      first, second partial derivative ("pvaluepEI" = d value / d EI)
//   X          the 3 position coordinates qX of a frame's part (global x, y, z)
//   E          the 4 Euler parameters qE of a frame's part (e0, e1, e2 the vector
//              part, e3 the scalar part, last)
//   t          time, for a frame driven by a prescribed motion
//   I, J, K    the end frames; e an end frame (Ie, Je, Ke); O the global frame
//   c, qc, qct frame kinds: constant, moving with its part, moving with its part
//              and an explicit function of time
//   dot, ddot  first, second time derivative
//
// Shapes: a first partial by a position block is a row of 3, by an Euler-parameter
// block a row of 4. A second partial ppvaluepApB is a matrix whose rows run over
// the coordinates of A and whose columns over those of B (ppvaluepXIpEI is 3x4,
// ppvaluepEIpXJ 4x3, ...). The same-block Euler-parameter matrices (EIEI, EJEJ,
// EKEK) are symmetric. The time partials pvaluept and ppvalueptpt are scalars; the
// mixed partials ppvaluepXIpt ... ppvaluepEKpt are rows of 3 or 4.
//
// The Euler parameters are not assumed to be of unit length: the partials are
// those of A = B·Cᵀ, which is quadratic in E, so second partials of a frame that
// only moves with its part are constant.
//
// Getters return the measure's cached objects (never copies), and a cached row
// may be the very row an end frame holds: callers treat them as read-only and
// fetch them again after each recomputation. A partial that is identically zero
// at a level is not provided there; its getter throws "To be implemented.".
//
// Levels: each family is a chain IecJec <- IeqcJec <- IeqcJeqc <- IeqctJeqc, each
// level adding the partials of the frame that became mobile or time-driven.
// Frame J is never time-driven.
//
// Kept state (the rule in model/Item.h): a measure's partials are work storage, rewritten by every
// recomputation; its copies of an end frame's second partials follow the frame's object, watched,
// and the frame's count of new values (SecondPartialsSource).

#include <array>
#include <limits>
#include <memory>
#include <utility>

#include "model/EndFramec.h"
#include "model/Item.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

namespace Qor {

class EndFrameqc;

class KinematicIeJe : public ItemIJ {
public:
    using RowPtr = std::shared_ptr<FullRow<double>>;
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using MatOfColPtr = std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<double>>>>;
    using EndFramePtr = std::shared_ptr<EndFramec>;
    // A 4x4 of 3-columns of second partials by the Euler parameters in one block: (k, l) at [4k + l].
    using ContiguousSecondPartials = std::array<std::array<double, 3>, 16>;
    // The block of a measure's copy of second partials: rewritten from member when written (the
    // copy was just taken or refilled) or when member is another object than the one the block was
    // taken from, which mirrored holds. Returns the block.
    static const ContiguousSecondPartials& mirrorSecondPartials(const MatOfColPtr& member, MatOfColPtr& mirrored,
                                                               ContiguousSecondPartials& block, bool written);

    KinematicIeJe();
    KinematicIeJe(EndFramePtr frmi, EndFramePtr frmj);

    bool isKineIJ() override;

    // The value and its calculators. Every operation below throws
    // SimulationStoppingError("To be implemented.") unless a level provides it.
    virtual void calc_value();
    virtual void calc_pvaluepXI();
    virtual void calc_pvaluepEI();
    virtual void calc_ppvaluepXIpXI();
    virtual void calc_ppvaluepXIpEI();
    virtual void calc_ppvaluepEIpEI();
    virtual void calc_pvaluepXJ();
    virtual void calc_pvaluepEJ();
    virtual void calc_ppvaluepXIpXJ();
    virtual void calc_ppvaluepXIpEJ();
    virtual void calc_ppvaluepEIpXJ();
    virtual void calc_ppvaluepEIpEJ();
    virtual void calc_ppvaluepXJpXJ();
    virtual void calc_ppvaluepXJpEJ();
    virtual void calc_ppvaluepEJpEJ();
    virtual void calc_pvaluepXK();
    virtual void calc_pvaluepEK();
    virtual void calc_ppvaluepXIpEK();
    virtual void calc_ppvaluepEIpEK();
    virtual void calc_ppvaluepXJpEK();
    virtual void calc_ppvaluepEJpEK();
    virtual void calc_ppvaluepEKpEK();
    virtual void calc_pvaluept();
    virtual void calc_ppvaluepXIpt();
    virtual void calc_ppvaluepEIpt();
    virtual void calc_ppvaluepXJpt();
    virtual void calc_ppvaluepEJpt();
    virtual void calc_ppvaluepXKpt();
    virtual void calc_ppvaluepEKpt();
    virtual void calc_ppvalueptpt();

    // Getters of the cache filled by the last recomputation.
    virtual RowPtr pvaluepXI();
    virtual RowPtr pvaluepEI();
    virtual MatPtr ppvaluepXIpXI();
    virtual MatPtr ppvaluepXIpEI();
    virtual MatPtr ppvaluepEIpEI();
    virtual RowPtr pvaluepXJ();
    virtual RowPtr pvaluepEJ();
    virtual MatPtr ppvaluepXIpXJ();
    virtual MatPtr ppvaluepXIpEJ();
    virtual MatPtr ppvaluepEIpXJ();
    virtual MatPtr ppvaluepEIpEJ();
    virtual MatPtr ppvaluepXJpXJ();
    virtual MatPtr ppvaluepXJpEJ();
    virtual MatPtr ppvaluepEJpEJ();
    virtual RowPtr pvaluepXK();
    virtual RowPtr pvaluepEK();
    virtual MatPtr ppvaluepXIpEK();
    virtual MatPtr ppvaluepEIpEK();
    virtual MatPtr ppvaluepXJpEK();
    virtual MatPtr ppvaluepEJpEK();
    virtual MatPtr ppvaluepEKpEK();
    virtual double pvaluept();
    virtual double ppvalueptpt();
    virtual RowPtr ppvaluepXIpt();
    virtual RowPtr ppvaluepEIpt();
    virtual RowPtr ppvaluepXJpt();
    virtual RowPtr ppvaluepEJpt();
    virtual RowPtr ppvaluepXKpt();
    virtual RowPtr ppvaluepEKpt();

    virtual double value();

protected:
    [[noreturn]] static void toBeImplemented();
    // Raises std::invalid_argument "<class>::<operation> needs <what>.": the call came before the
    // protocol step that makes what it reads.
    [[noreturn]] void outOfOrder(const char* operation, const char* what);
    // One pointer test each, at the top of an operation, before anything is read.
    void requireFrames(const char* operation) {
        if (!frmI || !frmJ) [[unlikely]] {
            outOfOrder(operation, "end frames I and J");
        }
    }
    template <typename P> void requireInitialised(const P& member, const char* operation) {
        if (!member) [[unlikely]] {
            outOfOrder(operation, "the measure initialised");
        }
    }
    template <typename P> void requireInitialisedGlobally(const P& member, const char* operation) {
        if (!member) [[unlikely]] {
            outOfOrder(operation, "the measure initialised globally");
        }
    }
    // A measure's copy of an end frame's second partials by its Euler parameters (pprOeOpEpE or
    // ppAOepEpE, a 4x4 of columns or matrices) follows the frame: the object it was read from and
    // the frame's count of new values then. A frame that moves only with its part holds its
    // marker's, constant, from its global initialisation on; a time-driven frame has none before
    // its first pose update and takes new values as its drive moves it, in a new object or
    // rewritten in place (its count tells). The object is watched, not held: it is the same
    // object only while the watch has not expired, so that another object made at a freed
    // address is never taken for it.
    struct SecondPartialsSource {
        std::weak_ptr<const void> object;
        const void* address = nullptr;
        unsigned long count = 0;
        bool isFrom(const void* p) const { return p != nullptr && p == address && !object.expired(); }
        bool empty() const { return address == nullptr; }
        // The frame whose count was last looked up, watched the same way, and where its count is.
        std::weak_ptr<const Item> frameWatch;
        const EndFramec* frame = nullptr;
        const unsigned long* frameCount = nullptr;
    };
    // The frame's count of new values of pprOeOpEpE (ofPositions) or of ppAOepEpE; null for a
    // frame that is not time-driven, whose partials are never rewritten. The type test is made
    // once per frame and kept in source.
    static const unsigned long* secondPartialsCount(const EndFramec& frame, bool ofPositions,
                                                    SecondPartialsSource& source);
    // take() makes the copy anew, refill() rewrites it in place. The first read is the global
    // initialisation's (atGlobalInit), or, for a time-driven frame that had none then, a
    // recomputation's; after it, a new object is taken and a new count refilled. Nothing is read
    // while the frame holds none. True when the copy was taken or refilled.
    template <typename Partials, typename Take, typename Refill>
    static bool followSecondPartials(const std::shared_ptr<Partials>& partials, const unsigned long* count,
                                     SecondPartialsSource& source, bool atGlobalInit, Take take, Refill refill) {
        if ((source.empty() && !atGlobalInit && count == nullptr) || !partials || !partials->at(0)->at(0)) {
            return false;
        }
        bool written = false;
        if (!source.isFrom(partials.get())) {
            take();
            source.object = partials;
            source.address = partials.get();
            written = true;
        } else if (count != nullptr && *count != source.count) {
            refill();
            written = true;
        }
        source.count = count != nullptr ? *count : 0;
        return written;
    }
    // followSecondPartials for a copy of the second partials of axis j of an end frame with Euler
    // parameters (EndFrameqc::ppAjOepEpE).
    static bool followAxisSecondPartials(EndFrameqc& frame, size_t j, MatOfColPtr& target,
                                         SecondPartialsSource& source, bool atGlobalInit);
};

// A measure formed from two sub-measures x and y (made by the family): every phase reaches x and
// then y, then does the measure's own step, which for the position, velocity and acceleration
// phases is the recomputation.
class KinematicXYIecJec : public KinematicIeJe {
public:
    using KinematicIeJe::KinematicIeJe;

    void initializeLocally() override;
    void initializeGlobally() override;
    void postInput() override;
    void prePosIC() override;
    void postPosICIteration() override;
    void preVelIC() override;
    void preAccIC() override;
    void simUpdateAll() override;

protected:
    // The sub-measures x and y.
    virtual KinematicIeJe* xMeasure() = 0;
    virtual KinematicIeJe* yMeasure() = 0;
    // Both, after one test of the end frames and of the sub-measures that initialize() makes.
    std::pair<KinematicIeJe*, KinematicIeJe*> subMeasures(const char* operation);
};

// The angle θ = atan2(y, x) of the two sub-measures, continuous over turns: the common level of
// the z-angle families (AngleZIecJec, OrbitAngleZIecJec). Every recomputation puts θ on the
// branch c + 2πn (c the [0, 2π) arctangent) nearest the previous angle and keeps the
// coefficients of its chain rule, d = x² + y²:
//   c1 = x/d, c2 = y/d, c3 = 2xy/d², c4 = (y² - x²)/d²
// The angle is first placed at postInput: atan2 in (-π/2, π/2) when x > 0, otherwise the
// [0, 2π) arctangent, which then lies in [π/2, 3π/2]; the recomputation that follows keeps it.
// The not-set sentinel is DBL_MIN, compared exactly.
class ArcTanXYIecJec : public KinematicXYIecJec {
public:
    using KinematicXYIecJec::KinematicXYIecJec;

    // The sub-measures', the first placement, then the recomputation.
    void postInput() override;
    // θ and c1..c4 from the sub-measures' current values (every hook runs them first).
    void calcPostDynCorrectorIteration() override;
    double value() override;

    double thez = std::numeric_limits<double>::min();
    // x/d, y/d, 2xy/d², (y² - x²)/d² of the last recomputation where θ was defined.
    double c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;

protected:
    // True while θ has not been placed.
    bool isNotSet() const;

    // False while x = y = 0 (or so close that the coefficients overflow): the angle is undefined
    // there, so the angle and its partials keep the values of the last recomputation where it was
    // defined (zeros before any).
    bool defined = false;
};

namespace kine {

// Small dense helpers shared by the measure families. They read through the
// checked element access of the containers.

// a · b over the three components of two 3-vectors (columns or rows).
template <typename A, typename B> inline double dot3(const A& a, const B& b) {
    return a->at(0) * b->at(0) + a->at(1) * b->at(1) + a->at(2) * b->at(2);
}

// A zero-filled row of n and an m x n zero matrix.
inline std::shared_ptr<FullRow<double>> zeroRow(size_t n) {
    return std::make_shared<FullRow<double>>(n);
}
inline std::shared_ptr<FullMatrix<double>> zeroMatrix(size_t m, size_t n) {
    return std::make_shared<FullMatrix<double>>(m, n);
}

// The recomputations write into the measure's own rows and columns (a cached object's holders
// fetch it again after each recomputation); the object is made when missing or of another length.
template <typename V> V& ownVector(std::shared_ptr<V>& target, size_t n) {
    if (!target || target->size() != n) {
        target = std::make_shared<V>(n);
    }
    return *target;
}

// target := f · source element by element (FullRow::times, FullColumn::times).
template <typename V> void timesInto(const V& source, double f, std::shared_ptr<V>& target) {
    V& answer = ownVector(target, source.size());
    for (size_t i = 0; i < source.size(); i++) {
        answer[i] = f * source[i];
    }
}

// target := a - b over a's length (FullColumn::minusFullColumn).
inline void differenceInto(const FullColumn<double>& a, const FullColumn<double>& b,
                           std::shared_ptr<FullColumn<double>>& target) {
    FullColumn<double>& answer = ownVector(target, a.size());
    for (size_t i = 0; i < a.size(); i++) {
        answer[i] = a[i] - b[i];
    }
}

// target := axis j of end frame e in global components (EndFramec::aAjOe).
inline void axisInto(const EndFramec& e, size_t j, std::shared_ptr<FullColumn<double>>& target) {
    e.aAjOeInto(j, ownVector(target, 3));
}

// v · (column k of a 3 x n matrix), without forming the column.
template <typename V>
inline double dotColumn(const V& v, const std::shared_ptr<FullMatrix<double>>& m, size_t k) {
    return v->at(0) * m->at(0)->at(k) + v->at(1) * m->at(1)->at(k) + v->at(2) * m->at(2)->at(k);
}

} // namespace kine

} // namespace Qor
