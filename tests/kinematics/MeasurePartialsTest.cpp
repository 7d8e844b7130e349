// Every partial of every measure family and level against central finite differences of the
// measure's value, at random poses with non-unit Euler parameters; a frame I or K driven by time
// is differenced in time as well. For each level the test also checks that
//   - every partial the level does not provide throws "To be implemented.", and is truly zero
//     wherever both of its coordinate blocks are ones the value depends on;
//   - the same-block second partials are exactly symmetric;
//   - nothing that varies is cached from initialisation (the measure is initialised at another
//     pose and another time than the one it is evaluated at).

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PoseFixture.h"
#include "kinematics/AngleZIecJec.h"
#include "kinematics/DirectionCosineIecJec.h"
#include "kinematics/DispCompIecJecIe.h"
#include "kinematics/DispCompIecJecKec.h"
#include "kinematics/DispCompIecJecO.h"
#include "kinematics/DistIecJec.h"
#include "kinematics/DistxyIecJec.h"
#include "kinematics/OrbitAngleZIecJec.h"
#include "numerics/Exceptions.h"

namespace {

using namespace Qor;
using kinetest::Kind;
using kinetest::PoseFrame;

// Coordinate blocks: the positions and Euler parameters of the parts of I, J and K, and time.
enum Blk { XI, EI, XJ, EJ, XK, EK, T, NoBlk };
// Indexed by Blk, so the order must follow that enum: blkSize[EJ] is entry 3, which is 4. NoBlk
// has no entry and must be ruled out before a lookup.
constexpr size_t blkSize[] = {3, 4, 3, 4, 3, 4, 1};

// A slot is one getter of a measure. Its number indexes kSlots as well as the provided and
// analytic tables of the test, so slotCount has to stay last.
enum Slot {
    pXI,
    pEI,
    ppXIpXI,
    ppXIpEI,
    ppEIpEI,
    pXJ,
    pEJ,
    ppXIpXJ,
    ppXIpEJ,
    ppEIpXJ,
    ppEIpEJ,
    ppXJpXJ,
    ppXJpEJ,
    ppEJpEJ,
    pXK,
    pEK,
    ppXIpEK,
    ppEIpEK,
    ppXJpEK,
    ppEJpEK,
    ppEKpEK,
    pt,
    pptpt,
    ppXIpt,
    ppEIpt,
    ppXJpt,
    ppEJpt,
    ppXKpt,
    ppEKpt,
    slotCount
};

// Block a gives the rows and block b the columns of a second partial; a mixed time partial has T
// as b and therefore a single column.
struct SlotInfo {
    const char* name;
    Blk a;
    Blk b; // NoBlk for a first partial
};

// Listed in the order of Slot. An entry out of place would still compile, but its getter would be
// compared with differences over the wrong coordinates.
const SlotInfo kSlots[slotCount] = {
    {"pvaluepXI", XI, NoBlk},  {"pvaluepEI", EI, NoBlk},  {"ppvaluepXIpXI", XI, XI},
    {"ppvaluepXIpEI", XI, EI}, {"ppvaluepEIpEI", EI, EI}, {"pvaluepXJ", XJ, NoBlk},
    {"pvaluepEJ", EJ, NoBlk},  {"ppvaluepXIpXJ", XI, XJ}, {"ppvaluepXIpEJ", XI, EJ},
    {"ppvaluepEIpXJ", EI, XJ}, {"ppvaluepEIpEJ", EI, EJ}, {"ppvaluepXJpXJ", XJ, XJ},
    {"ppvaluepXJpEJ", XJ, EJ}, {"ppvaluepEJpEJ", EJ, EJ}, {"pvaluepXK", XK, NoBlk},
    {"pvaluepEK", EK, NoBlk},  {"ppvaluepXIpEK", XI, EK}, {"ppvaluepEIpEK", EI, EK},
    {"ppvaluepXJpEK", XJ, EK}, {"ppvaluepEJpEK", EJ, EK}, {"ppvaluepEKpEK", EK, EK},
    {"pvaluept", T, NoBlk},    {"ppvalueptpt", T, T},     {"ppvaluepXIpt", XI, T},
    {"ppvaluepEIpt", EI, T},   {"ppvaluepXJpt", XJ, T},   {"ppvaluepEJpt", EJ, T},
    {"ppvaluepXKpt", XK, T},   {"ppvaluepEKpt", EK, T},
};

using Table = std::vector<std::vector<double>>;

Table fromRow(const std::shared_ptr<FullRow<double>>& r) {
    Table t(1);
    for (size_t i = 0; i < r->size(); i++)
        t[0].push_back(r->at(i));
    return t;
}

Table fromMatrix(const std::shared_ptr<FullMatrix<double>>& m) {
    Table t(m->size());
    for (size_t i = 0; i < m->size(); i++)
        for (size_t j = 0; j < m->at(i)->size(); j++)
            t[i].push_back(m->at(i)->at(j));
    return t;
}

// A row of mixed time partials as the (coordinates x time) block: one entry per row.
Table fromTimeRow(const std::shared_ptr<FullRow<double>>& r) {
    // The column shape matches what differenced() builds for a block against T: the four entries
    // of ppvaluepEIpt become four rows of one, where fromRow would give one row of four and fail
    // the size check.
    Table t;
    for (size_t i = 0; i < r->size(); i++)
        t.push_back({r->at(i)});
    return t;
}

// The getter of a slot, its result as the (a x b) block of second partials; a first partial is
// the (1 x a) row, a time scalar 1 x 1.
Table fetch(KinematicIeJe& m, Slot s) {
    // An exception from a getter passes straight through; the test relies on this to recognise
    // partials that a level does not provide.
    switch (s) {
    case pXI:
        return fromRow(m.pvaluepXI());
    case pEI:
        return fromRow(m.pvaluepEI());
    case ppXIpXI:
        return fromMatrix(m.ppvaluepXIpXI());
    case ppXIpEI:
        return fromMatrix(m.ppvaluepXIpEI());
    case ppEIpEI:
        return fromMatrix(m.ppvaluepEIpEI());
    case pXJ:
        return fromRow(m.pvaluepXJ());
    case pEJ:
        return fromRow(m.pvaluepEJ());
    case ppXIpXJ:
        return fromMatrix(m.ppvaluepXIpXJ());
    case ppXIpEJ:
        return fromMatrix(m.ppvaluepXIpEJ());
    case ppEIpXJ:
        return fromMatrix(m.ppvaluepEIpXJ());
    case ppEIpEJ:
        return fromMatrix(m.ppvaluepEIpEJ());
    case ppXJpXJ:
        return fromMatrix(m.ppvaluepXJpXJ());
    case ppXJpEJ:
        return fromMatrix(m.ppvaluepXJpEJ());
    case ppEJpEJ:
        return fromMatrix(m.ppvaluepEJpEJ());
    case pXK:
        return fromRow(m.pvaluepXK());
    case pEK:
        return fromRow(m.pvaluepEK());
    case ppXIpEK:
        return fromMatrix(m.ppvaluepXIpEK());
    case ppEIpEK:
        return fromMatrix(m.ppvaluepEIpEK());
    case ppXJpEK:
        return fromMatrix(m.ppvaluepXJpEK());
    case ppEJpEK:
        return fromMatrix(m.ppvaluepEJpEK());
    case ppEKpEK:
        return fromMatrix(m.ppvaluepEKpEK());
    case pt:
        return Table{{m.pvaluept()}};
    case pptpt:
        return Table{{m.ppvalueptpt()}};
    case ppXIpt:
        return fromTimeRow(m.ppvaluepXIpt());
    case ppEIpt:
        return fromTimeRow(m.ppvaluepEIpt());
    case ppXJpt:
        return fromTimeRow(m.ppvaluepXJpt());
    case ppEJpt:
        return fromTimeRow(m.ppvaluepEJpt());
    case ppXKpt:
        return fromTimeRow(m.ppvaluepXKpt());
    case ppEKpt:
        return fromTimeRow(m.ppvaluepEKpt());
    case slotCount:
        break;
    }
    return {};
}

using Maker = std::function<std::shared_ptr<KinematicIeJe>(
    const std::shared_ptr<EndFramec>& frmI, const std::shared_ptr<EndFramec>& frmJ,
    const std::shared_ptr<EndFramec>& frmK, size_t variant)>;

// One level of one measure family. The provided list works both ways: slots in it are compared
// with differences, and slots left out must throw.
struct Case {
    std::string name;
    Kind kindI, kindJ, kindK;
    Maker make;
    std::vector<Slot> provided;
};

// GoogleTest prints a parameter through this operator when a test fails; without it the report
// would show raw bytes.
std::ostream& operator<<(std::ostream& s, const Case& c) {
    return s << c.name;
}

// Makers for the families; variant picks the axes so that the poses of one case cover them all.
template <typename M> Maker withAxis() {
    // With variants 0 to 3 the axis runs 0, 1, 2, 0.
    return [](auto frmI, auto frmJ, auto, size_t v) -> std::shared_ptr<KinematicIeJe> {
        return CREATE<M>::With(frmI, frmJ, v % 3);
    };
}
template <typename M> Maker withK() {
    return [](auto frmI, auto frmJ, auto frmK, size_t v) -> std::shared_ptr<KinematicIeJe> {
        return CREATE<M>::With(frmI, frmJ, frmK, v % 3);
    };
}
template <typename M> Maker withAxes() {
    return [](auto frmI, auto frmJ, auto, size_t v) -> std::shared_ptr<KinematicIeJe> {
        // The term v / 3 makes the fourth pair a new one: variants 0 to 3 give the axes (0, 1),
        // (1, 2), (2, 0) and (0, 2), where without it the last would repeat (0, 1).
        return CREATE<M>::With(frmI, frmJ, v % 3, (v + 1 + v / 3) % 3);
    };
}
template <typename M> Maker withFrames() {
    // There is no axis to choose, so the variant is ignored and the four rounds differ only in
    // their poses.
    return [](auto frmI, auto frmJ, auto, size_t) -> std::shared_ptr<KinematicIeJe> {
        return CREATE<M>::With(frmI, frmJ);
    };
}

// Takes a by value and appends to that copy, so the list it extends stays unchanged. Each list
// below must be defined after the one it builds on, because they are initialised in order of
// definition.
std::vector<Slot> operator+(std::vector<Slot> a, const std::vector<Slot>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Along a fixed axis the position enters linearly and adds to the rotation term, so ppXIpXI and
// ppXIpEI are left out as zero.
const std::vector<Slot> O2 = {pXI, pEI, ppEIpEI};
const std::vector<Slot> O3 = O2 + std::vector<Slot>{pXJ, pEJ, ppEJpEJ};
const std::vector<Slot> O4 = O3 + std::vector<Slot>{pt, pptpt, ppEIpt};
const std::vector<Slot> Ie2 = {pXI, pEI, ppXIpEI, ppEIpEI};
const std::vector<Slot> Ie3 = Ie2 + std::vector<Slot>{pXJ, pEJ, ppEIpXJ, ppEIpEJ, ppEJpEJ};
const std::vector<Slot> Ie4 = Ie3 + std::vector<Slot>{pt, pptpt, ppXIpt, ppEIpt, ppXJpt, ppEJpt};
// Only the orientation of K matters, not its position: pXK appears in no list, and where K moves
// the test confirms by differences that it is zero.
const std::vector<Slot> K2 = {pEK, ppEKpEK};
const std::vector<Slot> K3 = K2 + std::vector<Slot>{pXI, pEI, ppXIpEK, ppEIpEI, ppEIpEK};
const std::vector<Slot> K4 = K3 + std::vector<Slot>{pXJ, pEJ, ppXJpEK, ppEJpEJ, ppEJpEK};
const std::vector<Slot> K5 = K4 + std::vector<Slot>{pt, pptpt, ppXIpt, ppEIpt, ppXJpt, ppEJpt, ppEKpt};
// A direction cosine does not depend on positions, so no X block appears. The AngleZ levels use
// the same lists.
const std::vector<Slot> DC2 = {pEI, ppEIpEI};
const std::vector<Slot> DC3 = DC2 + std::vector<Slot>{pEJ, ppEIpEJ, ppEJpEJ};
const std::vector<Slot> DC4 = DC3 + std::vector<Slot>{pt, pptpt, ppEIpt, ppEJpt};
// These measures are nonlinear in the displacement, so every pair of coordinate blocks
// contributes, including position with position. Dist, Distxy and OrbitAngleZ share the lists.
const std::vector<Slot> D2 = {pXI, pEI, ppXIpXI, ppXIpEI, ppEIpEI};
const std::vector<Slot> D3 =
    D2 + std::vector<Slot>{pXJ, pEJ, ppXIpXJ, ppXIpEJ, ppEIpXJ, ppEIpEJ, ppXJpXJ, ppXJpEJ, ppEJpEJ};

const Kind c = Kind::c, qc = Kind::qc, qct = Kind::qct, none = Kind::none;

// The frame kinds must suit the level under test, and the names must be unique because they become
// test names. An empty list means that each getter in Slot must throw, as for levels whose frames
// are all fixed.
const std::vector<Case> kCases = {
    {"DispCompIecJecO", c, c, none, withAxis<DispCompIecJecO>(), {}},
    {"DispCompIeqcJecO", qc, c, none, withAxis<DispCompIeqcJecO>(), O2},
    {"DispCompIeqcJeqcO", qc, qc, none, withAxis<DispCompIeqcJeqcO>(), O3},
    {"DispCompIeqctJeqcO", qct, qc, none, withAxis<DispCompIeqctJeqcO>(), O4},
    {"DispCompIecJecIe", c, c, none, withAxis<DispCompIecJecIe>(), {}},
    {"DispCompIeqcJecIe", qc, c, none, withAxis<DispCompIeqcJecIe>(), Ie2},
    {"DispCompIeqcJeqcIe", qc, qc, none, withAxis<DispCompIeqcJeqcIe>(), Ie3},
    {"DispCompIeqctJeqcIe", qct, qc, none, withAxis<DispCompIeqctJeqcIe>(), Ie4},
    {"DispCompIecJecKec", c, c, c, withK<DispCompIecJecKec>(), {}},
    {"DispCompIecJecKeqc", c, c, qc, withK<DispCompIecJecKeqc>(), K2},
    {"DispCompIeqcJecKeqc", qc, c, qc, withK<DispCompIeqcJecKeqc>(), K3},
    {"DispCompIeqcJeqcKeqc", qc, qc, qc, withK<DispCompIeqcJeqcKeqc>(), K4},
    {"DispCompIeqcJeqcKeqct", qc, qc, qct, withK<DispCompIeqcJeqcKeqct>(), K5},
    {"DispCompIeqctJeqcKeqct", qct, qc, qct, withK<DispCompIeqctJeqcKeqct>(), K5},
    {"DirectionCosineIecJec", c, c, none, withAxes<DirectionCosineIecJec>(), {}},
    {"DirectionCosineIeqcJec", qc, c, none, withAxes<DirectionCosineIeqcJec>(), DC2},
    {"DirectionCosineIeqcJeqc", qc, qc, none, withAxes<DirectionCosineIeqcJeqc>(), DC3},
    {"DirectionCosineIeqctJeqc", qct, qc, none, withAxes<DirectionCosineIeqctJeqc>(), DC4},
    {"AngleZIeqcJec", qc, c, none, withFrames<AngleZIeqcJec>(), DC2},
    {"AngleZIeqcJeqc", qc, qc, none, withFrames<AngleZIeqcJeqc>(), DC3},
    {"DistIecJec", c, c, none, withFrames<DistIecJec>(), {}},
    {"DistIeqcJec", qc, c, none, withFrames<DistIeqcJec>(), D2},
    {"DistIeqcJeqc", qc, qc, none, withFrames<DistIeqcJeqc>(), D3},
    {"DistxyIeqcJec", qc, c, none, withFrames<DistxyIeqcJec>(), D2},
    {"DistxyIeqcJeqc", qc, qc, none, withFrames<DistxyIeqcJeqc>(), D3},
    {"OrbitAngleZIeqcJec", qc, c, none, withFrames<OrbitAngleZIeqcJec>(), D2},
    {"OrbitAngleZIeqcJeqc", qc, qc, none, withFrames<OrbitAngleZIeqcJeqc>(), D3},
};

// The three frames and the time, addressed by coordinate block.
struct Config {
    PoseFrame I, J, K;
    double t = 0.0;

    // Returns a reference so that the differences can shift a coordinate in place; fd2 also
    // compares the addresses to tell whether two coordinates are the same one.
    double& at(Blk b, size_t i) {
        switch (b) {
        case XI:
            return I.X[i];
        case EI:
            return I.E[i];
        case XJ:
            return J.X[i];
        case EJ:
            return J.E[i];
        case XK:
            return K.X[i];
        case EK:
            return K.E[i];
        default:
            return t;
        }
    }
    // A change made through at() reaches the frames only here. All three get the same time, as K
    // may be driven along with I.
    void apply() {
        I.apply(t);
        J.apply(t);
        K.apply(t);
    }
    // The coordinates the value depends on: those of every moving frame, and time if one is driven.
    bool mobile(Blk b) const {
        auto moves = [](Kind k) { return k == Kind::qc || k == Kind::qct; };
        switch (b) {
        case XI:
        case EI:
            return moves(I.kind);
        case XJ:
        case EJ:
            return moves(J.kind);
        case XK:
        case EK:
            return moves(K.kind);
        case T:
            // J is not asked, because no case drives it by time.
            return I.kind == Kind::qct || K.kind == Kind::qct;
        default:
            return false;
        }
    }
};

// The generator is seeded once per case, so a failing pose comes back on the next run. Any draw
// added or removed changes all the poses after it.
class Randomizer {
public:
    explicit Randomizer(unsigned seed) : gen(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
    // The order of the three draws is fixed, since a braced list is evaluated from left to right.
    kinetest::Vec3 vec(double r) { return {uniform(-r, r), uniform(-r, r), uniform(-r, r)}; }
    // Non-unit Euler parameters, of length between 0.6 and 1.5.
    kinetest::Quat quat(double lenLo, double lenHi) {
        kinetest::Quat q{};
        double n = 0.0;
        // Starting from n = 0 forces a first draw; a vector of almost no length is drawn again,
        // because dividing by n below would magnify its rounding.
        while (n < 1e-3) {
            for (auto& e : q)
                e = uniform(-1.0, 1.0);
            n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        }
        // Scales the drawn vector to the wanted length: one of length 0.5 with len = 1.2 is
        // multiplied by 2.4. Equal bounds give exactly that length.
        double len = uniform(lenLo, lenHi);
        for (auto& e : q)
            e *= len / n;
        return q;
    }
    // The part's coordinates.
    void move(PoseFrame& f) {
        // Changes coordinates only and does not pose the frame, so Config::apply must follow.
        f.X = vec(2.0);
        f.E = quat(0.6, 1.5);
    }
    // A new frame: the part's coordinates, the marker on the part and the drive.
    void pose(PoseFrame& f) {
        // The drive is drawn for frames of every kind, so the sequence of numbers does not depend
        // on whether a case has a driven frame.
        move(f);
        f.rpmp = vec(1.0);
        f.aApm = kinetest::rotationBCt(quat(1.0, 1.0));
        f.r0 = vec(1.0);
        f.r1 = vec(1.0);
        f.r2 = vec(1.0);
        f.w1 = uniform(-2.0, 2.0);
        f.w2 = uniform(-2.0, 2.0);
    }

private:
    std::mt19937 gen;
};

// cfg holds the coordinates and measure reads the frames posed from them. All differences work by
// shifting a coordinate in cfg and calling valueAt(), which leaves the measure at the shifted
// pose.
class MeasurePartials : public ::testing::TestWithParam<Case> {
protected:
    // Replaces the frames by ones of the kinds the case asks for. This has to happen before the
    // measure is made, since the measure is built on these frame objects.
    void SetUp() override {
        const Case& cs = GetParam();
        cfg.I = PoseFrame(cs.kindI);
        cfg.J = PoseFrame(cs.kindJ);
        cfg.K = PoseFrame(cs.kindK);
    }

    // The frames must be posed before the measure is refreshed, or it would return the value of
    // the previous shift. The refresh also moves the measure's state to this pose, so analytic
    // partials have to be read beforehand.
    double valueAt() {
        cfg.apply();
        measure->postPosICIteration();
        return measure->value();
    }

    // d value / d q_a[i], central.
    double fd1(Blk a, size_t i) {
        // Rounding contributes roughly 1e-16 / 1e-6 = 1e-10 and truncation is of the order of h
        // squared, both well below the tolerance of 1e-6.
        const double h = 1e-6;
        double& q = cfg.at(a, i);
        double q0 = q;
        q = q0 + h;
        double fp = valueAt();
        q = q0 - h;
        double fm = valueAt();
        // Restored from the saved number, so no rounding builds up over many differences. The
        // frames stay at the shifted pose until the next valueAt().
        q = q0;
        return (fp - fm) / (2.0 * h);
    }

    // d2 value / d q_a[i] d q_b[j], central, from values only.
    double fd2(Blk a, size_t i, Blk b, size_t j) {
        // Larger than in fd1 because rounding is divided by h squared: about 1e-16 / 1e-8 = 1e-8
        // here, whereas a step of 1e-6 would give about 1e-4, above the tolerance of 1e-5.
        const double h = 1e-4;
        double& qa = cfg.at(a, i);
        double& qb = cfg.at(b, j);
        double qa0 = qa, qb0 = qb;
        double result;
        // The same coordinate needs its own formula. In the four-point one the write to qb would
        // override the write to qa, the corners would become f+, f-, f+, f-, and the sum would
        // cancel to zero whatever the curvature.
        if (&qa == &qb) {
            double f0 = valueAt();
            qa = qa0 + h;
            double fp = valueAt();
            qa = qa0 - h;
            double fm = valueAt();
            result = (fp - 2.0 * f0 + fm) / (h * h);
        } else {
            auto at = [&](double sa, double sb) {
                qa = qa0 + sa * h;
                qb = qb0 + sb * h;
                return valueAt();
            };
            // For a value qa * qb around zero the corners are h², -h², -h² and h²; the signed sum
            // is 4h², which gives the expected 1.
            result = (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / (4.0 * h * h);
        }
        qa = qa0;
        qb = qb0;
        return result;
    }

    // The same partial from differences, in the getter's layout.
    Table differenced(Slot s) {
        const SlotInfo& info = kSlots[s];
        Table t;
        if (info.b == NoBlk) {
            t.emplace_back();
            for (size_t i = 0; i < blkSize[info.a]; i++)
                t[0].push_back(fd1(info.a, i));
        } else {
            // Rows follow block a and columns block b, as fetch() returns them: ppvaluepXIpEJ
            // gives 3 x 4 entries, at four evaluations each.
            for (size_t i = 0; i < blkSize[info.a]; i++) {
                t.emplace_back();
                for (size_t j = 0; j < blkSize[info.b]; j++)
                    t[i].push_back(fd2(info.a, i, info.b, j));
            }
        }
        return t;
    }

    Config cfg;
    std::shared_ptr<KinematicIeJe> measure;
};

TEST_P(MeasurePartials, AgreeWithDifferencesOfTheValue) {
    const Case& cs = GetParam();
    std::vector<bool> provided(slotCount, false);
    for (Slot s : cs.provided)
        provided[s] = true;
    // Cases whose names are equally long get the same seed and so the same poses.
    Randomizer rnd(20261231u + static_cast<unsigned>(cs.name.size()));

    // Three rounds cover the three axes; the fourth adds another pose and, for direction cosines,
    // another pair of axes.
    for (size_t variant = 0; variant < 4; variant++) {
        SCOPED_TRACE("pose " + std::to_string(variant));
        // Initialised at one pose and time, evaluated at another.
        rnd.pose(cfg.I);
        rnd.pose(cfg.J);
        rnd.pose(cfg.K);
        cfg.t = rnd.uniform(0.0, 1.0);
        // The frames need a valid pose before the measure is made and initialised on them.
        cfg.apply();
        measure = cs.make(cfg.I.frame, cfg.J.frame, cfg.K.frame, variant);
        measure->initializeLocally();
        measure->initializeGlobally();
        // Only the parts' coordinates change, so a measure may keep what depends on the marker
        // alone. The time now comes from a range above the first one, so a cached time-dependent
        // quantity shows up as a mismatch.
        rnd.move(cfg.I);
        rnd.move(cfg.J);
        rnd.move(cfg.K);
        cfg.t = rnd.uniform(1.0, 2.0);
        cfg.apply();
        measure->postInput();

        EXPECT_TRUE(measure->isKineIJ());

        // Analytic results at this pose: pvaluept after preVelIC, the rest after preAccIC.
        std::vector<Table> analytic(slotCount);
        // pvaluept has to be read between this hook and preAccIC. All analytic results are copied
        // into tables, because the differences further down refresh the measure at shifted poses.
        measure->preVelIC();
        if (provided[pt])
            analytic[pt] = fetch(*measure, pt);
        measure->preAccIC();
        double value0 = measure->value();
        for (int s = 0; s < slotCount; s++) {
            if (!provided[s] || s == pt)
                continue;
            analytic[s] = fetch(*measure, static_cast<Slot>(s));
        }
        // Ties the two routes together: the value after the input and pre-solve hooks must equal
        // the one that postPosICIteration gives at the same pose, since the differences use only
        // the latter.
        EXPECT_NEAR(valueAt(), value0, 1e-12 * (1.0 + std::abs(value0)));

        for (int s = 0; s < slotCount; s++) {
            const SlotInfo& info = kSlots[s];
            SCOPED_TRACE(info.name);
            if (!provided[s]) {
                // The throw is expected whether or not the blocks can move, so this comes before
                // the mobility test below.
                try {
                    fetch(*measure, static_cast<Slot>(s));
                    ADD_FAILURE() << "expected SimulationStoppingError";
                } catch (const SimulationStoppingError& e) {
                    EXPECT_STREQ(e.what(), "To be implemented.");
                }
            }
            // Differences make sense only for coordinates the value depends on. In
            // DispCompIeqcJecO, for instance, ppvaluepXIpXJ must throw, but it is not differenced
            // because J is fixed.
            bool bothMobile = cfg.mobile(info.a) && (info.b == NoBlk || cfg.mobile(info.b));
            if (!bothMobile)
                continue;
            Table fd = differenced(static_cast<Slot>(s));
            if (!provided[s]) {
                // Not provided means identically zero for this measure.
                for (auto& row : fd)
                    for (double x : row)
                        EXPECT_NEAR(x, 0.0, 1e-6);
                continue;
            }
            const Table& an = analytic[s];
            // A wrong layout ends the test for this case at once, which keeps the indexing below
            // within both tables.
            ASSERT_EQ(an.size(), fd.size());
            for (size_t i = 0; i < fd.size(); i++) {
                ASSERT_EQ(an[i].size(), fd[i].size());
                for (size_t j = 0; j < fd[i].size(); j++) {
                    // For a difference of 3 this allows 4e-6 in a first partial and 4e-5 in a
                    // second one, whose differences are less accurate.
                    double tol = (info.b == NoBlk ? 1e-6 : 1e-5) * (1.0 + std::abs(fd[i][j]));
                    EXPECT_NEAR(an[i][j], fd[i][j], tol) << "entry (" << i << ", " << j << ")";
                }
            }
            // First partials never get here, as their b is NoBlk. The comparison is exact, so a
            // measure that computes the two halves with differently ordered operations may fail on
            // rounding alone.
            if (info.a == info.b) {
                for (size_t i = 0; i < an.size(); i++)
                    for (size_t j = 0; j < i; j++)
                        EXPECT_EQ(an[i][j], an[j][i]) << "symmetry at " << i << ", " << j;
            }
        }
    }
}

// Registers one test per case under the case's name, which GoogleTest restricts to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AllFamiliesAndLevels, MeasurePartials, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
