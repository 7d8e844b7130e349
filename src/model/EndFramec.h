#pragma once

// End frames: the frames that joints, motions, limits and kinematic measures attach to. Each
// marker owns a list of them. The family, each level deriving from the previous:
//   EndFramec     the marker's pose, constant with respect to the solution (no partials)
//   EndFrameqc    moves with its part's coordinates: first and second partials of the pose by qE
//   EndFrameqct   in addition an explicit function of time (z-x-z angle expressions)
//   EndFrameqct2  the same with a general Euler-angle object of expressions
//
// After a pose update the pose members point to the very objects the marker frame holds (they are
// shared, not copied): consumers treat what they get as read-only.

#include <cstddef>
#include <memory>
#include <string>

#include "model/CartesianFrame.h"

namespace Qor {

template <typename T> class FullColumn;
template <typename T> class FullMatrix;
class MarkerFrame;
class EndFrameqc;

class EndFramec : public CartesianFrame {
public:
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using ColOfMatPtr = std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<double>>>>;

    EndFramec();
    explicit EndFramec(const std::string& str);
    ~EndFramec() override;

    // The marker frame's root(), the System; null without a marker.
    System* root() override;
    // rOeO := the marker's rOmO, aAOe := the marker's aAOm (pointer assignment).
    void calcPostDynCorrectorIteration() override;

    // ---- Appended protocol ----
    // Make the time-driven twin; raise here ("To be implemented.").
    virtual void initEndFrameqct();
    virtual void initEndFrameqct2();
    // New column rOeO - rOmO: offset of the origin from the marker origin, global components.
    virtual ColPtr rmeO();
    // The origin in part axes; empty here.
    virtual ColPtr rpep();
    // The part frame's dA/dE; empty here.
    virtual ColOfMatPtr pAOppE();
    // The part frame's 3x4 matrix B; empty here.
    virtual MatPtr aBOp();
    // False here.
    virtual bool isEndFrameqc();

    // ---- Non-virtual ----
    MarkerFrame* getMarkerFrame() const { return markerFrame; }
    void setMarkerFrame(MarkerFrame* markerFrm) { markerFrame = markerFrm; }
    // New matrix aAOeᵀ (global to end-frame axes).
    MatPtr aAeO();
    // New column: axis j of the end frame in global components (column j of aAOe).
    ColPtr aAjOe(size_t j);
    // The same three values written into col, for updates that keep their own column.
    void aAjOeInto(size_t j, FullColumn<double>& col) const;
    // Component i of rOeO; i > 2 raises std::out_of_range.
    double riOeO(size_t i);
    // A further, unnamed EndFrameqc on the same marker frame.
    std::shared_ptr<EndFrameqc> newCopyEndFrameqc();

    MarkerFrame* markerFrame = nullptr;
    // Origin of the end frame in global components.
    ColPtr rOeO;
    // Columns: the end frame's axes in global components.
    MatPtr aAOe;

protected:
    // The marker frame; raises SimulationStoppingError naming this frame when it is on none.
    MarkerFrame& marker() const;
};

} // namespace Qor
