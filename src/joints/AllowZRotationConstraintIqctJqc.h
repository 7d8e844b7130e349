#pragma once

// The constraint of the allow-rotation motion: a time-driven direction cosine whose frame I is an
// EndFrameqct turned by z-x-z angle expressions. At input it sets the second of those angles from
// the assembled orientation of J relative to I's marker, so the drive starts from the current pose.
// Everything else is the time-driven direction-cosine level unchanged.

#include "joints/DirectionCosineConstraintIJ.h"

namespace Qor {

class AllowZRotationConstraintIqctJqc : public DirectionCosineConstraintIqctJqc {
public:
    AllowZRotationConstraintIqctJqc(EndFramePtr frmi, EndFramePtr frmj, size_t axisi, size_t axisj);

    // The object, initialised.
    static std::shared_ptr<AllowZRotationConstraintIqctJqc> With(EndFramePtr frmi, EndFramePtr frmj,
                                                                 size_t axisi, size_t axisj);

    // M := aAOmᵀ·aAOe(J) with aAOm the rotation of I's marker; (a0, a1, a2) := the z-x-z angles of
    // M; frame I's theta expression := a new Constant a1. Then frame I's postInput, then the
    // direction-cosine postInput (measure, multiplier 0.0, recomputation), each once.
    void postInput() override;
    // Not provided: the owning motion turns the constraint redundant after the position solution.
    void postPosIC() override;
    // "AllowZRotationConstraintIJ"
    std::string constraintSpec() override;
};

} // namespace Qor
