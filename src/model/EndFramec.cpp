/*
 * Keeps an end frame's origin and axes in step with the marker frame it sits on, and derives
 * offsets, axis columns and the transpose from them on request. The marker must have its own pose
 * up to date before calcPostDynCorrectorIteration is called here. Queries about coordinate
 * partials give null, which derived frames can replace.
 */
#include "model/EndFramec.h"

#include "model/EndFrameqc.h"
#include "model/MarkerFrame.h"
#include "numerics/CREATE.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor {

// Starts at the global origin with axes along the global ones, so the pose can be read before any
// marker is set.
EndFramec::EndFramec() : CartesianFrame() {
    rOeO = std::make_shared<FullColumn<double>>(3);
    aAOe = FullMatrix<double>::identitysptr(3);
}

EndFramec::EndFramec(const std::string& str) : EndFramec() {
    name = str;
}

EndFramec::~EndFramec() = default;

MarkerFrame& EndFramec::marker() const {
    if (markerFrame == nullptr) {
        throw SimulationStoppingError("End frame " + name + " is on no marker frame.");
    }
    return *markerFrame;
}

System* EndFramec::root() {
    return markerFrame != nullptr ? markerFrame->root() : nullptr;
}

void EndFramec::calcPostDynCorrectorIteration() {
    // A frame not yet on a marker keeps its initial pose.
    if (markerFrame == nullptr) {
        return;
    }
    // The pointers are replaced, not the contents, so a pointer taken before the first update
    // still shows the initial pose.
    rOeO = markerFrame->rOmO;
    aAOe = markerFrame->aAOm;
}

void EndFramec::initEndFrameqct() {
    throw SimulationStoppingError("To be implemented.");
}

void EndFramec::initEndFrameqct2() {
    throw SimulationStoppingError("To be implemented.");
}

// Raises through marker() when the frame is on no marker.
EndFramec::ColPtr EndFramec::rmeO() {
    return rOeO->minusFullColumn(marker().rOmO);
}

// Null here means that the pose does not depend on the coordinates; callers need to test for it
// before use.
EndFramec::ColPtr EndFramec::rpep() {
    return nullptr;
}

EndFramec::ColOfMatPtr EndFramec::pAOppE() {
    return nullptr;
}

EndFramec::MatPtr EndFramec::aBOp() {
    return nullptr;
}

bool EndFramec::isEndFrameqc() {
    return false;
}

EndFramec::MatPtr EndFramec::aAeO() {
    return aAOe->transpose();
}

EndFramec::ColPtr EndFramec::aAjOe(size_t j) {
    return aAOe->column(j);
}

// Allocates nothing; col must already have three entries.
void EndFramec::aAjOeInto(size_t j, FullColumn<double>& col) const {
    const FullMatrix<double>& a = *aAOe;
    for (size_t i = 0; i < 3; i++) {
        col[i] = a.rowAt(i)[j];
    }
}

double EndFramec::riOeO(size_t i) {
    return rOeO->at(i);
}

std::shared_ptr<EndFrameqc> EndFramec::newCopyEndFrameqc() {
    auto frmIeqc = CREATE<EndFrameqc>::With();
    // Without a marker frame the new frame is returned unattached, and only the caller holds it.
    if (markerFrame != nullptr) {
        markerFrame->addEndFrame(frmIeqc);
    }
    return frmIeqc;
}

} // namespace Qor
