#pragma once

// Joints: constraint sets held in the system's list of joints and motions.
//
// A joint kind creates its constraints lazily, on its first global initialisation, between end
// frame I and end frame J (the empty list is the test), and raises the system's structure flag so
// that the system runs its initialisation pass again, in which the new constraints initialise.
// The joint sums the reaction shares of its constraints, swaps constraints that the assembly
// found redundant for RedundantConstraint wrappers (and back), and reports the removed ones.
//
// The catalogue of kinds is laid out by family:
//   joints/AtPointJoint.h    origins coincide: revolute, spherical, fixed, universal,
//                            constant velocity
//   joints/InLineJoint.h     J's origin on I's z axis: cylindrical, translational, point in line
//   joints/InPlaneJoint.h    J's origin in I's xy plane at an offset: planar, point in plane,
//                            line in plane
//   joints/CompoundJoint.h   held at a distance: revolute-cylindrical, revolute-revolute,
//                            cylindrical-spherical, spherical-spherical
//   joints/AngleJoint.h      orientation only: angle, parallel axes, perpendicular, no rotation
//   joints/GearJoint.h       coupled motions: gear, rack and pinion, screw
//   joints/PrescribedMotion.h  joints whose frame I is driven by expressions of time

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "joints/ConstraintSet.h"
#include "numerics/FullColumn.h"

namespace Qor {

class Joint : public ConstraintSet {
public:
    Joint() = default;
    explicit Joint(const std::string& str) : ConstraintSet(str) {}

    // A frame I that a motion has given a time-driven twin is replaced by that twin, before the
    // constraints are made; then the constraints initialise locally.
    void initializeLocally() override;
    // The end frame that frame I was before it became a motion's time-driven twin; null while
    // frame I is the frame the joint was connected to. That frame stays at the marker.
    EndFramePtr frameIAtMarker() const { return frmIAtMarker; }
    // For a joint whose frame I became a motion's time-driven twin: every one of its constraints,
    // in place or removed, evaluated with frame I at its marker instead (the twin takes the
    // marker frame's pose for the evaluation and is given its own back afterwards). The
    // constraints whose residual exceeds limit, in list order; empty when frame I is not a twin.
    std::vector<std::shared_ptr<Constraint>> constraintsNotHoldingAtMarkers(double limit);
    // Whether this joint is one that a drive could move against unseen: frame I became a motion's
    // time-driven twin, and the joint is not a motion itself.
    bool isCheckedOnDrivenFrame() const { return frmIAtMarker && !drivesItsFrameI; }
    // For such a joint whose constraints do not hold at its markers within limit: "<class> <name>
    // does not hold between its markers (<constraint specs>)", then " where <class> <name> drives
    // its frame I" for the first motion in joints on the same frame I. Empty when it holds or is
    // not checked.
    std::string notHoldingOnDrivenFrame(double limit, const std::vector<std::shared_ptr<Joint>>& joints);

    // Reaction force on end frame I, global components: the sum of the constraints' force shares.
    ColPtr aFX() const;
    ColPtr jointForceI() const { return aFX(); }
    ColPtr aFIeJtO() const { return aFX(); }
    // Reaction torque about end frame I's origin, global components.
    ColPtr aTX() const;
    ColPtr jointTorqueI() const { return aTX(); }
    ColPtr aTIeJtO() const { return aTX(); }
    // The same force and torque in end frame I's axes.
    ColPtr aFIeJtIe() const;
    ColPtr aTIeJtIe() const;
    // Force and torque, the torque taken about the origin of the marker that carries frame I.
    std::shared_ptr<StateData> stateData() override;

    void fillRedundantConstraints(ConstraintListPtr list) override;
    // Each constraint whose equation number is in the list is replaced, in place, by a
    // RedundantConstraint standing for it.
    void removeRedundantConstraints(EqnListPtr redundantEqnNos) override;
    // Every wrapper is replaced, in place, by the constraint it stands for.
    void reactivateRedundantConstraints() override;
    // Logs the removed constraints: a header line naming the joint, then one line per spec.
    void constraintsReport() override;

protected:
    // The creation scheme of every kind's initializeGlobally(): with an empty list, create() adds
    // the kind's constraints in order and the structure flag is raised if any were made; with a
    // list already made, the call forwards to the constraints.
    void initializeGloballyWith(const std::function<void()>& create);

    // Builders of the catalogue, each adding one constraint between frame I and frame J. The
    // point, translation and direction-cosine constraints take the time-driven class when frame I
    // is driven by a motion.
    //   AtPoint(k):       rJ[k] - rI[k] = 0, global component k
    //   Translation(k):   (rJ - rI) . uI[k] - constant = 0, axis k of frame I
    //   DirCos(a, b):     uI[a] . uJ[b] - constant = 0
    void addAtPointConstraint(size_t axis);
    void addTranslationConstraint(size_t axis, double constant = 0.0);
    void addDirectionCosineConstraint(size_t axisI, size_t axisJ, double constant = 0.0);

    // The connection of the kinds whose constraints must not share end-frame objects with other
    // joints on the same markers: frame I becomes a fresh EndFrameqc copy of the given frame I on
    // the same marker, then frame J one of the given frame J; the given frames are not kept.
    void connectsItoJWithCopies(EndFramePtr frmi, EndFramePtr frmj);

    // Set by the motions (PrescribedMotion), whose frame I is driven by expressions of time.
    bool drivesItsFrameI = false;

private:
    EndFramePtr frmIAtMarker;
};

} // namespace Qor
