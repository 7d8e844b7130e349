#pragma once

// Joints whose end-frame origins coincide: the three point constraints on the global x, y and z
// components, then the kind's orientation constraints.
//   RevoluteJoint           z axes parallel: DirCos(2, 0), DirCos(2, 1)
//   SphericalJoint          no orientation constraint
//   FixedJoint              all axes held: DirCos(1, 0), DirCos(2, 0), DirCos(2, 1)
//   UniversalJoint          the two z axes perpendicular: DirCos(2, 2)
//   ConstantVelocityJoint   the frames turned symmetrically about their bisecting plane
// DirCos(a, b) holds the cosine of axis a of I and axis b of J at 0.

#include <memory>
#include <string>

#include "joints/Joint.h"

namespace Qor {

class AtPointJoint : public Joint {
public:
    AtPointJoint() = default;
    explicit AtPointJoint(const std::string& str) : Joint(str) {}

protected:
    // AtPoint(0), AtPoint(1), AtPoint(2): rJ[k] - rI[k] = 0 in global components.
    void createAtPointConstraints();
};

class RevoluteJoint : public AtPointJoint {
public:
    RevoluteJoint() = default;
    explicit RevoluteJoint(const std::string& str) : AtPointJoint(str) {}
    void initializeGlobally() override;
};

class SphericalJoint : public AtPointJoint {
public:
    SphericalJoint() = default;
    explicit SphericalJoint(const std::string& str) : AtPointJoint(str) {}
    void initializeGlobally() override;
};

class FixedJoint : public AtPointJoint {
public:
    FixedJoint() = default;
    explicit FixedJoint(const std::string& str) : AtPointJoint(str) {}
    void initializeGlobally() override;
};

class UniversalJoint : public AtPointJoint {
public:
    UniversalJoint() = default;
    explicit UniversalJoint(const std::string& str) : AtPointJoint(str) {}
    void initializeGlobally() override;
};

class ConstantVelocityJoint : public AtPointJoint {
public:
    ConstantVelocityJoint() = default;
    explicit ConstantVelocityJoint(const std::string& str) : AtPointJoint(str) {}
    // Keeps fresh copies of the given end frames (see Joint::connectsItoJWithCopies).
    void connectsItoJ(EndFramePtr frmi, EndFramePtr frmj) override;
    void initializeGlobally() override;
};

} // namespace Qor
