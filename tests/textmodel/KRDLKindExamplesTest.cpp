// The models of examples/models/kinds/, one or a few for every joint, motion and limit kind the
// reader accepts, which the format reference links to. Each is read and run, and at every output
// the condition each of its joints holds is computed afresh from the poses of the parts (the
// markers' global frames), and the motion is compared with its closed form. The reference names
// every kind the reader accepts, and every kind has a model here.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kinematics/PoseFixture.h"
#include "mechanisms/CaptureLog.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "textmodel/DemoRunFolder.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {
namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>; // rows; column k is axis k of the frame

constexpr double kPi = 3.141592653589793;
constexpr double kTol = 1e-9;

fs::path kindsFolder() {
    return repositoryRoot() / "examples" / "models" / "kinds";
}

double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec minus(const Vec& a, const Vec& b) {
    return kinetest::add(a, b, -1.0);
}
using kinetest::mul;
Vec apply(const Mat& a, const Vec& v) {
    return kinetest::mul(a, v);
}
Vec axis(const Mat& a, size_t k) {
    return {a[0][k], a[1][k], a[2][k]};
}
Mat rotz(double t) {
    return {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}};
}
Mat rotx(double t) {
    return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}};
}
Mat roty(double t) {
    return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}};
}

// A frame: origin r and axes A, in the coordinates of the frame it is given in.
struct Frame {
    Vec r{};
    Mat A{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};
Frame compose(const Frame& outer, const Frame& inner) {
    Frame f;
    f.r = apply(outer.A, inner.r);
    for (size_t k = 0; k < 3; k++)
        f.r[k] += outer.r[k];
    f.A = mul(outer.A, inner.A);
    return f;
}
Frame frameOf(const FullColumn<double>& r, const FullMatrix<double>& A) {
    Frame f;
    for (size_t i = 0; i < 3; i++) {
        f.r[i] = r.at(i);
        for (size_t j = 0; j < 3; j++)
            f.A[i][j] = A.rowAt(i).at(j);
    }
    return f;
}
Frame localFrame(const KRDLSpatialItem& item) {
    return frameOf(*item.position3D, *item.rotationMatrix);
}

// The global frame of a marker at output `frame`: the pose its part had there, then the
// reference point's and the marker's poses on the part. Markers of the assembly stand still.
Frame markerFrame(KRDLAssembly& assembly, const std::string& fullName, size_t frame) {
    auto marker = assembly.markerAt(fullName);
    if (!marker) {
        ADD_FAILURE() << "no marker " << fullName;
        return {};
    }
    auto* refPoint = dynamic_cast<KRDLSpatialItem*>(marker->getOwner());
    Frame onContainer = compose(localFrame(*refPoint), localFrame(*marker));
    KRDLPart* part = marker->part();
    Frame container = part ? frameOf(*part->getPosition3D(frame), *part->getRotationMatrix(frame))
                           : localFrame(assembly);
    return compose(container, onContainer);
}

// The angle of J's x axis about I's z axis, seen in I's xy plane.
double angleAboutZ(const Frame& I, const Frame& J) {
    const Vec xJ = axis(J.A, 0);
    return std::atan2(dot(xJ, axis(I.A, 1)), dot(xJ, axis(I.A, 0)));
}

// What a joint holds between its markers, as values that must be zero, computed from the two
// frames (the catalogue of the reference). Gear, rack-and-pinion and screw joints hold a
// quantity constant instead: it is returned as the last value and compared across outputs.
struct Held {
    std::vector<double> zero;
    bool keepsConstant = false;
    double constant = 0.0;
};

Held heldBy(KRDLJoint& joint, const Frame& I, const Frame& J) {
    const std::string kind = joint.classname().substr(4);
    const Vec d = minus(J.r, I.r);
    const Vec xI = axis(I.A, 0), yI = axis(I.A, 1), zI = axis(I.A, 2);
    const Vec xJ = axis(J.A, 0), yJ = axis(J.A, 1), zJ = axis(J.A, 2);
    Held h;
    auto point = [&] { h.zero.insert(h.zero.end(), d.begin(), d.end()); };
    auto parallelZ = [&] { h.zero.insert(h.zero.end(), {dot(zI, xJ), dot(zI, yJ)}); };
    auto allAxes = [&] { h.zero.insert(h.zero.end(), {dot(yI, xJ), dot(zI, xJ), dot(zI, yJ)}); };
    auto inLine = [&] { h.zero.insert(h.zero.end(), {dot(d, xI), dot(d, yI)}); };
    auto offAxis = [&](double distance) {
        h.zero.push_back(std::hypot(dot(d, xI), dot(d, yI)) - distance);
    };
    if (kind == "RevoluteJoint" || kind == "CylindricalJoint" || kind == "PlanarJoint" ||
        kind == "ParallelAxesJoint") {
        parallelZ();
    }
    if (kind == "FixedJoint" || kind == "TranslationalJoint" || kind == "NoRotationJoint")
        allAxes();
    if (kind == "UniversalJoint" || kind == "PerpendicularJoint" || kind == "LineInPlaneJoint")
        h.zero.push_back(dot(zI, zJ));
    if (kind == "ConstantVelocityJoint")
        h.zero.push_back(dot(xI, yJ) + dot(yI, xJ));
    if (kind == "RevoluteJoint" || kind == "FixedJoint" || kind == "SphericalJoint" || kind == "UniversalJoint" ||
        kind == "ConstantVelocityJoint") {
        point();
    }
    if (kind == "CylindricalJoint" || kind == "TranslationalJoint" || kind == "PointInLineJoint")
        inLine();
    if (auto* inPlane = dynamic_cast<KRDLInPlaneJoint*>(&joint))
        h.zero.push_back(dot(d, zI) - inPlane->offset);
    if (auto* compound = dynamic_cast<KRDLCompoundJoint*>(&joint)) {
        if (kind == "SphSphJoint") {
            h.zero.push_back(std::sqrt(dot(d, d)) - compound->distanceIJ);
        } else {
            offAxis(compound->distanceIJ);
        }
        if (kind == "RevCylJoint" || kind == "RevRevJoint")
            parallelZ();
        if (kind == "RevRevJoint")
            h.zero.push_back(dot(d, zI));
    }
    if (auto* angle = dynamic_cast<KRDLAngleJoint*>(&joint))
        h.zero.push_back(dot(zI, zJ) - std::cos(angle->theIzJz));
    if (auto* screw = dynamic_cast<KRDLScrewJoint*>(&joint)) {
        // 2π·(advance along I's z) − pitch·(turn about it); the turn is taken within a half turn
        // of zero, which the example keeps to.
        h.keepsConstant = true;
        h.constant = 2 * kPi * dot(d, zI) - screw->pitch * angleAboutZ(I, J);
    }
    if (auto* rack = dynamic_cast<KRDLRackPinionJoint*>(&joint)) {
        // (travel of J along I's x) + pitchRadius·(turn of J about I's z).
        h.keepsConstant = true;
        h.constant = dot(d, xI) + rack->pitchRadius * angleAboutZ(I, J);
    }
    return h;
}

void expectPose(KRDLAssembly& assembly, const std::string& part, size_t frame, const Vec& r, const Mat& A) {
    auto p = assembly.partAt("/Assembly1/" + part);
    ASSERT_TRUE(p) << part;
    const Frame f = frameOf(*p->getPosition3D(frame), *p->getRotationMatrix(frame));
    for (size_t i = 0; i < 3; i++) {
        EXPECT_NEAR(f.r[i], r[i], kTol) << part << " position " << i;
        for (size_t j = 0; j < 3; j++)
            EXPECT_NEAR(f.A[i][j], A[i][j], kTol) << part << " rotation " << i << j;
    }
}

const Mat kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The output shaft's turn about its own axis a2: its yoke's z axis, global z at the start,
// turned by θ about a2 is cos θ·ez + sin θ·(a2 × ez).
double shaftTurn(KRDLAssembly& assembly, size_t frame, double beta) {
    const Frame yoke = markerFrame(assembly, "/Assembly1/Shaft2/Yoke", frame);
    const Vec a2{std::cos(beta), std::sin(beta), 0};
    const Vec z = axis(yoke.A, 2);
    return std::atan2(dot(z, cross(a2, {0, 0, 1})), z[2]);
}

struct KindExample {
    const char* file;
    // The motion's closed form at output `frame`, time t.
    std::function<void(KRDLAssembly&, size_t frame, double t)> motion;
};

void PrintTo(const KindExample& c, std::ostream* os) {
    *os << c.file;
}

const KindExample kExamples[] = {
    {"revolute", [](KRDLAssembly& a, size_t i, double t) {
         // MarkerI on the crank, MarkerJ on the ground: RotationZ pi*time turns the crank by -πt.
         expectPose(a, "Crank", i, {std::cos(kPi * t), -std::sin(kPi * t), 0}, rotz(-kPi * t));
     }},
    {"translational", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Slider", i, {-(0.5 * t + 0.25 * t * t), 0, 0}, kIdentity);
     }},
    {"cylindrical", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Sleeve", i, {0, 0, 0.3 * t}, rotz(0.5 * kPi * t));
     }},
    {"screw", [](KRDLAssembly& a, size_t i, double t) {
         const double theta = 0.5 * kPi * t;
         expectPose(a, "Nut", i, {0, 0, 0.5 * theta / (2 * kPi)}, rotz(theta));
     }},
    {"rack-pinion", [](KRDLAssembly& a, size_t i, double t) {
         // The pinion's lowest point, on the rack's pitch line, moves at ω × (0, -1, 0) = (ω, 0, 0).
         const double theta = 0.5 * kPi * t;
         expectPose(a, "Pinion", i, {0, 1, 0}, rotz(theta));
         expectPose(a, "Rack", i, {theta, 0, 0}, kIdentity);
     }},
    {"gear", [](KRDLAssembly& a, size_t i, double t) {
         // External gears: the pitch circles roll, so ωJ = -(rI / rJ)·ωI.
         const double theta = 0.5 * kPi * t;
         expectPose(a, "GearI", i, {0, 0, 0}, rotz(theta));
         expectPose(a, "GearJ", i, {1.5, 0, 0}, rotz(-2 * theta));
     }},
    {"fixed", [](KRDLAssembly& a, size_t i, double t) {
         const Mat R = rotz(0.5 * kPi * t);
         expectPose(a, "Crank", i, {0, 0, 0}, R);
         expectPose(a, "Arm", i, apply(R, {1, 0, 0.5}), mul(R, rotz(kPi / 2)));
     }},
    {"universal", [](KRDLAssembly& a, size_t i, double t) {
         // The Cardan relation, with the input yoke in the plane of the shafts at the start:
         // tan θ2 = tan θ1 / cos β.
         const double beta = kPi / 6, theta1 = 0.5 * kPi * t;
         const double theta2 = shaftTurn(a, i, beta);
         EXPECT_NEAR(std::sin(theta2) * std::cos(theta1) * std::cos(beta), std::sin(theta1) * std::cos(theta2), kTol);
         EXPECT_GE(theta2, theta1 - kTol);
         expectPose(a, "Shaft1", i, {0, 0, 0}, rotx(theta1));
     }},
    {"constant-velocity", [](KRDLAssembly& a, size_t i, double t) {
         // The frames stay mirror images in their bisecting plane, and a mirror turns the sense of
         // a rotation: with both z axes pointing out along the shafts, Shaft2 turns by -θ1 about
         // its axis, at Shaft1's speed.
         const double theta1 = 0.5 * kPi * t;
         EXPECT_NEAR(shaftTurn(a, i, kPi / 6), -theta1, kTol);
         expectPose(a, "Shaft1", i, {0, 0, 0}, rotx(theta1));
     }},
    {"spherical", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Ball", i, {0, 0, 0}, rotz(0.5 * kPi * t));
     }},
    {"general-motion", [](KRDLAssembly& a, size_t i, double t) {
         // RotationOrder 1 2 3: R = Rx(Angle1)·Ry(Angle2)·Rz(Angle3), each about the axis turned by
         // the ones before.
         expectPose(a, "Body", i, {0.2 * t, 0.1 * t * t, 0}, mul(rotx(0.3 * t), roty(0.2 * t)));
     }},
    {"point-in-line", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Runner", i, {0.4 * t, 0, 0}, kIdentity);
     }},
    {"planar", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Puck", i, {0.4 * t, 0, 0.25}, rotz(0.5 * kPi * t));
     }},
    {"point-in-plane", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Bead", i, {0.4 * t, 0, 0.25}, kIdentity);
     }},
    {"line-in-plane", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Rod", i, {0, 0, 0.25}, rotz(0.5 * kPi * t));
     }},
    {"angle", [](KRDLAssembly& a, size_t i, double t) {
         expectPose(a, "Cone", i, {0, 0, 0}, rotz(0.5 * kPi * t));
     }},
    {"compound", [](KRDLAssembly& a, size_t i, double t) {
         // Slider-crank: crank 1, rod 2.5, x = cos θ + sqrt(2.5² - sin² θ).
         const double theta = 0.5 * kPi * t;
         for (int k = 1; k <= 4; k++) {
             const double z = k - 1;
             const std::string n = std::to_string(k);
             expectPose(a, "Crank" + n, i, {0, 0, z}, rotz(theta));
             expectPose(a, "Slider" + n, i,
                        {std::cos(theta) + std::sqrt(6.25 - std::sin(theta) * std::sin(theta)), 0, z}, kIdentity);
         }
     }},
    {"allow-rotation", [](KRDLAssembly& a, size_t i, double) {
         // The input pose as the file gives it; assembled, the turn about the axle is held at 0.
         if (i == 0)
             expectPose(a, "Wheel", i, {0.05, 0.02, 0}, rotz(0.3));
         else
             expectPose(a, "Wheel", i, {0, 0, 0}, kIdentity);
     }},
    {"limits", [](KRDLAssembly& a, size_t i, double) {
         // No motion: a run leaves the parts where the file puts them (limits act in dragging).
         expectPose(a, "Door", i, {0, 0, 0}, kIdentity);
         expectPose(a, "Drawer", i, {0, 0, 1}, kIdentity);
     }},
};

class KRDLKindExample : public ::testing::TestWithParam<KindExample> {};

TEST_P(KRDLKindExample, EveryJointHoldsAndTheMotionIsItsClosedForm) {
    const KindExample& c = GetParam();
    std::shared_ptr<KRDLAssembly> model;
    capturedLog([&] {
        model = KRDLAssembly::assemblyFromFile((kindsFolder() / (std::string(c.file) + ".krdl")).string());
        model->runKINEMATIC();
    });
    ASSERT_FALSE(model->lastRunStopped()) << model->lastRunReport();
    const auto& p = *model->simulationParameters;
    const size_t frames = model->numberOfFrames();
    // The input state, the initial conditions, then every output.
    ASSERT_EQ(frames, 2 + static_cast<size_t>(std::llround((p.tend - p.tstart) / p.hout)));
    for (const auto& joint : *model->joints) {
        double constant = 0.0;
        // From the initial conditions on: the input state is the file's, which need not hold.
        for (size_t i = 1; i < frames; i++) {
            SCOPED_TRACE(joint->getName() + " at output " + std::to_string(i));
            const Held h = heldBy(*joint, markerFrame(*model, joint->markerI, i), markerFrame(*model, joint->markerJ, i));
            // The gear's coupling of orbit angles is checked by the example's closed form.
            EXPECT_FALSE(h.zero.empty() && !h.keepsConstant && joint->classname() != "KRDLGearJoint")
                << "no condition for " << joint->classname();
            for (double g : h.zero)
                EXPECT_NEAR(g, 0.0, kTol);
            if (h.keepsConstant) {
                if (i == 1)
                    constant = h.constant;
                EXPECT_NEAR(h.constant, constant, kTol);
            }
        }
    }
    for (size_t i = 0; i < frames; i++) {
        SCOPED_TRACE("output " + std::to_string(i));
        c.motion(*model, i, model->times->at(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KRDLKindExample, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<KindExample>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

// The limits stop a dragged part at their bound and let it move freely short of it.
TEST(KRDLKindExamples, LimitsHoldWhilePartsAreDragged) {
    std::shared_ptr<KRDLAssembly> model;
    capturedLog([&] {
        model = KRDLAssembly::assemblyFromFile((kindsFolder() / "limits.krdl").string());
        model->runPreDrag();
    });
    auto door = model->partAt("/Assembly1/Door");
    auto drawer = model->partAt("/Assembly1/Drawer");
    auto dragTo = [&](const std::shared_ptr<KRDLPart>& part, const Vec& r, const Mat& A) {
        part->setPosition3D(r[0], r[1], r[2]);
        part->setRotationMatrix(A[0][0], A[0][1], A[0][2], A[1][0], A[1][1], A[1][2], A[2][0], A[2][1], A[2][2]);
        capturedLog([&] { model->runDragStep(std::make_shared<KRDLAssembly::PartList>(1, part)); });
    };
    auto doorAngle = [&] { return std::atan2(door->rotationMatrix->rowAt(1).at(0), door->rotationMatrix->rowAt(0).at(0)); };
    dragTo(door, {0, 0, 0}, rotz(kPi / 9));
    EXPECT_NEAR(doorAngle(), kPi / 9, 1e-8);
    dragTo(door, {0, 0, 0}, rotz(kPi / 3));
    EXPECT_NEAR(doorAngle(), kPi / 6, 1e-8);
    dragTo(drawer, {0.1, 0, 1}, kIdentity);
    EXPECT_NEAR(drawer->position3D->at(0), 0.1, 1e-8);
    dragTo(drawer, {0.4, 0, 1}, kIdentity);
    EXPECT_NEAR(drawer->position3D->at(0), 0.25, 1e-8);
    EXPECT_NEAR(doorAngle(), kPi / 6, 1e-8);
}

// The kinds the reader accepts, each shown by a model here and named by the reference, which
// links it to that model; and the reference names no kind the reader does not accept.
TEST(KRDLKindExamples, TheReferenceAndTheModelsCoverEveryKindTheReaderAccepts) {
    const std::string reference = readFile(repositoryRoot() / "docs" / "krdl-format.md");
    ASSERT_FALSE(reference.empty());
    std::map<std::string, std::set<std::string>> modelsOf;
    for (const auto& entry : fs::directory_iterator(kindsFolder())) {
        for (const auto& line : fileLines(entry.path())) {
            if (line.size() > 3 && line.compare(0, 3, "\t\t\t") == 0 && line[3] != '\t') {
                modelsOf[line.substr(3)].insert(entry.path().filename().string());
            }
        }
    }
    std::set<std::string> accepted;
    for (const auto& [section, kind] : KRDLAssembly::connectorKinds()) {
        SCOPED_TRACE(section + " " + kind);
        accepted.insert(kind);
        EXPECT_EQ(modelsOf.count(kind), 1u) << "no model in examples/models/kinds shows it";
        // Its heading in the reference, and below it the link to a model that shows it.
        const size_t heading = reference.find("\n#### `" + kind + "`");
        ASSERT_NE(heading, std::string::npos) << "the reference has no heading for it";
        const size_t next = reference.find("\n#", heading + 1);
        const std::string section_text = reference.substr(heading, next - heading);
        bool linked = false;
        for (const auto& file : modelsOf[kind])
            linked = linked || section_text.find("(../examples/models/kinds/" + file + ")") != std::string::npos;
        EXPECT_TRUE(linked) << "its entry links no model that shows it";
    }
    EXPECT_EQ(accepted.size(), 28u);
    for (size_t at = reference.find("\n#### `"); at != std::string::npos; at = reference.find("\n#### `", at + 1)) {
        const size_t b = at + 7;
        const std::string kind = reference.substr(b, reference.find('`', b) - b);
        EXPECT_EQ(accepted.count(kind), 1u) << "the reference names the kind " << kind << ", which the reader refuses";
    }
}

} // namespace
} // namespace Qor::testing
