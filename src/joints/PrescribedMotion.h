#pragma once

// Prescribed motions: joints whose end frame I is driven by expressions of time. Frame I becomes a
// time-driven twin (EndFrameqct) of the end frame it was connected to, offset from its marker by
// (x, y, z)(t) in marker axes and turned relative to it by the z-x-z angles (phi, theta, psi)(t);
// the motion's constraints then tie frame J to that moving frame.
//
//   PrescribedMotion   the six expressions (Constant 0 after initialize) and their hand-over
//   ZRotation          J's x axis follows I's rotation about z: DirCos(1, 0)
//   ZTranslation       J's origin follows I's origin along I's z axis: Translation(2)
//   Translation        all three translations: Translation(0), (1), (2)
//   Orientation        all three rotations: DirCos(1, 0), (2, 0), (2, 1)
//   FullMotion         translation column and Euler-angle object of its own; all six
//   AllowZRotation     a time-driven rotation held only while the position initial condition
//                      is solved, then turned redundant
// The constraints are made through the factories, which give the time-driven classes since frame
// I is time-driven by then; their type is essential.

#include <memory>
#include <string>

#include "joints/Joint.h"
#include "numerics/EulerAngles.h"
#include "numerics/FullColumn.h"
#include "symbolic/Symbolic.h"

namespace Qor {

class PrescribedMotion : public Joint {
public:
    PrescribedMotion() { drivesItsFrameI = true; }
    explicit PrescribedMotion(const std::string& str) : Joint(str) { drivesItsFrameI = true; }

    // The empty constraint list, then every expression := Constant 0.0 (x, y, z, phi, theta, psi).
    void initialize() override;
    // Stores the frames, then makes frame I's time-driven twin. A frame I on which another motion
    // already made a twin is not shared: this motion drives a fresh end frame of the same marker,
    // so that both drives hold. A frame that cannot move with a part raises "To be implemented.".
    void connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) override;
    // Hands the expressions to the time-driven frame I (shared, not copied): (x, y, z) as its
    // offset, (phi, theta, psi) as its angles.
    virtual void initMotions();
    // The rotation a motion prescribes is held by direction cosines, which a turn of frame J by π
    // about an axis of frame I also satisfies. With M = (frame I axes)ᵀ·(frame J axes), the kinds
    // that prescribe the angle about z (ZRotation) are on their branch when M(0, 0) > 0; those
    // that prescribe the whole rotation (Orientation, FullMotion), when M(0, 0) > 0 and
    // M(1, 1) > 0. A motion whose constraints are not all in place (removed as redundant) is not
    // judged.
    bool isOnPrescribedBranch() override;
    // Turns the part of frame J (or, when that part is fixed, the part of frame I) by π about the
    // axis of frame I through its origin that takes M back to the identity: z when both M(0, 0)
    // and M(1, 1) are negative, y when M(0, 0) alone is, x when M(1, 1) alone is.
    void turnToPrescribedBranch() override;

    // The expressions are handed to frame I once, by the first initializeGlobally of a run
    // (initMotions); later runs of the same System keep the ones handed over. Replacing an
    // expression on a System that has run once therefore changes nothing. To change a drive,
    // take the motion out of System::jointsMotions and add a new motion with the new expressions
    // between the same end frames; a text-model motion (KRDLMotion) is changed by its text, since
    // every run of a KRDLAssembly builds a new System.
    std::shared_ptr<Symbolic> xBlk;
    std::shared_ptr<Symbolic> yBlk;
    std::shared_ptr<Symbolic> zBlk;
    std::shared_ptr<Symbolic> phiBlk;
    std::shared_ptr<Symbolic> theBlk;
    std::shared_ptr<Symbolic> psiBlk;

protected:
    enum class PrescribedRotation { none, aboutZ, full };
    // What of the rotation the kind prescribes; none by default.
    virtual PrescribedRotation prescribedRotation() const { return PrescribedRotation::none; }

    // The twin of frame I, made by connectsItoJ; initEndFrameqct by default.
    virtual void makeTimeDrivenFrameI();
    // With no constraints yet: initMotions(), then the kind's constraints; otherwise forwards.
    void initializeGloballyMotion(const std::function<void()>& create);
};

class ZRotation : public PrescribedMotion {
public:
    ZRotation() = default;
    explicit ZRotation(const std::string& str) : PrescribedMotion(str) {}
    void initializeGlobally() override;

protected:
    PrescribedRotation prescribedRotation() const override { return PrescribedRotation::aboutZ; }
};

class ZTranslation : public PrescribedMotion {
public:
    ZTranslation() = default;
    explicit ZTranslation(const std::string& str) : PrescribedMotion(str) {}
    void initializeGlobally() override;
};

class Translation : public PrescribedMotion {
public:
    Translation() = default;
    explicit Translation(const std::string& str) : PrescribedMotion(str) {}
    void initializeGlobally() override;
};

class Orientation : public PrescribedMotion {
public:
    Orientation() = default;
    explicit Orientation(const std::string& str) : PrescribedMotion(str) {}
    void initializeGlobally() override;

protected:
    PrescribedRotation prescribedRotation() const override { return PrescribedRotation::full; }
};

class FullMotion : public PrescribedMotion {
public:
    using SymColPtr = std::shared_ptr<FullColumn<std::shared_ptr<Symbolic>>>;
    using EulerAnglesSymPtr = std::shared_ptr<EulerAngles<std::shared_ptr<Symbolic>>>;

    FullMotion() = default;
    explicit FullMotion(const std::string& str) : PrescribedMotion(str) {}
    // As the other motions, with a twin that takes its orientation from an Euler-angle object.
    void connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) override;
    // Frame I's offset := rIJI, its angles := angIJJ (the same objects).
    void initMotions() override;
    void initializeGlobally() override;

    // Translation of I relative to its marker: three expressions of time, marker axes.
    SymColPtr rIJI;
    // Orientation of I relative to its marker: three angle expressions with their rotation order.
    EulerAnglesSymPtr angIJJ;

protected:
    void makeTimeDrivenFrameI() override;
    PrescribedRotation prescribedRotation() const override { return PrescribedRotation::full; }
};

class AllowZRotation : public PrescribedMotion {
public:
    AllowZRotation() = default;
    explicit AllowZRotation(const std::string& str) : PrescribedMotion(str) {}
    static std::shared_ptr<AllowZRotation> With();
    void initializeGlobally() override;
    // Frees the rotation for every later analysis: each held constraint that is not yet a
    // wrapper is replaced in place by a RedundantConstraint standing for it. The constraint's own
    // postPosIC is not called.
    void postPosIC() override;
};

} // namespace Qor
