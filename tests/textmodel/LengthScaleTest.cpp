// The same mechanism in other length units and far from the origin. Every length of a model (part
// and marker positions, joint lengths, gravity) multiplied by s, moments of inertia by s², masses
// unchanged, must remove the same constraints, end its run alike and follow the same motion to
// scale; so must the model moved along x. The scaled and moved models are made here from the unit
// model, in its text form for the ladders and through the text-model objects for the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../bench/LadderKrdl.h"
#include "mechanisms/CaptureLog.h"
#include "model/Units.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLAssemblyFixture.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::testing {
namespace {

struct Variant {
    const char* name;
    double scale;
    double offsetX; // in lengths of the unit model
};
// "far" is beyond 2^12 model sizes by more than three decades: there the assembly's step norm, with
// the reactions about the ground's frame among the unknowns, stayed above the far-too-large bound
// on rounding alone.
const Variant kVariants[] = {{"m", 1.0, 0.0},        {"mm", 1000.0, 0.0}, {"km", 0.001, 0.0},
                             {"moved", 1.0, 1.0e5}, {"far", 1.0, 1.0e7}};

// What a run gives: how it ended, the constraints each redundancy search removed (the report
// lines, in order), and every part's planar series.
struct Outcome {
    bool stopped = true;
    std::string message;
    std::vector<std::vector<std::string>> removedBySearch;
    std::vector<double> times;
    struct Series {
        std::vector<double> x, y, z, bryx, bryy, bryz;
    };
    std::map<std::string, Series> parts;
};

Outcome runAssembly(const std::shared_ptr<KRDLAssembly>& assembly) {
    Outcome o;
    auto lines = linesOf(capturedLog([&] { assembly->runKINEMATIC(); }));
    for (const auto& line : lines) {
        if (line == "Qor: Checking for redundant constraints.") {
            o.removedBySearch.emplace_back();
        } else if (line.rfind("Qor: ", 0) == 0 && line.find(" has the following constraint(s) removed") !=
                                                         std::string::npos) {
            if (!o.removedBySearch.empty()) {
                o.removedBySearch.back().push_back(line);
            }
        } else if (line.rfind("Qor:     ", 0) == 0 && !o.removedBySearch.empty()) {
            o.removedBySearch.back().push_back(line);
        }
    }
    o.stopped = assembly->lastRunStopped();
    o.message = assembly->lastRunMessage();
    o.times.assign(assembly->times->begin(), assembly->times->end());
    for (const auto& part : *assembly->parts) {
        auto& s = o.parts[part->getName()];
        s.x.assign(part->xs->begin(), part->xs->end());
        s.y.assign(part->ys->begin(), part->ys->end());
        s.z.assign(part->zs->begin(), part->zs->end());
        s.bryx.assign(part->bryxs->begin(), part->bryxs->end());
        s.bryy.assign(part->bryys->begin(), part->bryys->end());
        s.bryz.assign(part->bryzs->begin(), part->bryzs->end());
    }
    return o;
}

std::shared_ptr<KRDLAssembly> assemblyFromText(const std::string& text) {
    namespace fs = std::filesystem;
    static int serial = 0;
    const fs::path path = fs::temp_directory_path() / ("brisal-lengthscale-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(serial++) + ".krdl");
    std::ofstream(path) << text;
    std::shared_ptr<KRDLAssembly> assembly;
    capturedLog([&] { assembly = KRDLAssembly::assemblyFromFile(path.string()); });
    fs::remove(path);
    return assembly;
}

void scaleColumn(const std::shared_ptr<FullColumn<double>>& col, double s) {
    if (col) {
        for (size_t i = 0; i < col->size(); i++) {
            col->at(i) *= s;
        }
    }
}

// Every length of a text model × s, inertias × s², the whole model moved by s·offsetX along x.
void scaleModel(KRDLAssembly& assembly, double s, double offsetX) {
    auto scaleMarkers = [s](KRDLSpatialContainer& container, double dx) {
        for (const auto& refPoint : *container.refPoints) {
            auto p = refPoint->position3D;
            refPoint->setPosition3D(s * p->at(0) + dx, s * p->at(1), s * p->at(2));
            for (const auto& marker : *refPoint->markers) {
                auto m = marker->position3D;
                marker->setPosition3D(s * m->at(0), s * m->at(1), s * m->at(2));
            }
        }
    };
    const double dx = s * offsetX;
    scaleMarkers(assembly, dx);
    for (const auto& part : *assembly.parts) {
        auto p = part->position3D;
        part->setPosition3D(s * p->at(0) + dx, s * p->at(1), s * p->at(2));
        scaleColumn(part->velocity3D, s);
        auto& mass = *part->principalMassMarker;
        auto c = mass.position3D;
        mass.setPosition3D(s * c->at(0), s * c->at(1), s * c->at(2));
        for (size_t i = 0; i < 3; i++) {
            mass.momentOfInertias->at(i) *= s * s;
        }
        scaleMarkers(*part, 0.0);
    }
    for (const auto& joint : *assembly.joints) {
        if (auto gear = std::dynamic_pointer_cast<KRDLGearJoint>(joint)) {
            gear->radiusI *= s;
            gear->radiusJ *= s;
        } else if (auto compound = std::dynamic_pointer_cast<KRDLCompoundJoint>(joint)) {
            compound->distanceIJ *= s;
        } else if (auto inPlane = std::dynamic_pointer_cast<KRDLInPlaneJoint>(joint)) {
            inPlane->offset *= s;
        }
    }
    if (auto gravity = assembly.constantGravity) {
        scaleColumn(gravity->getg(), s);
    }
}

// Positions to scale: x_v = s·(x + offsetX), y_v = s·y, z_v = s·z, within tol·s; angles equal
// within angleTol. A moved model's coordinates resolve no finer than a few ulps of its distance
// from the origin, and every position and angle it solves carries that rounding.
void expectSameMotion(const Outcome& unit, const Outcome& v, const Variant& variant, double tol, double angleTol) {
    const double s = variant.scale;
    ASSERT_EQ(v.times.size(), unit.times.size());
    ASSERT_EQ(v.parts.size(), unit.parts.size());
    // Rounding of coordinates of the moved model: a few ulps of its distance from the origin.
    const double resolution = 16 * 2.220446049250313e-16 * std::abs(variant.offsetX);
    for (const auto& [name, u] : unit.parts) {
        const auto& w = v.parts.at(name);
        ASSERT_EQ(w.x.size(), u.x.size()) << name;
        // Index 0 is the state as read, which the two files give alike.
        for (size_t k = 1; k < u.x.size(); k++) {
            SCOPED_TRACE(name + " at t = " + std::to_string(unit.times[k]));
            EXPECT_NEAR(w.x[k] / s - variant.offsetX, u.x[k], tol + resolution);
            EXPECT_NEAR(w.y[k] / s, u.y[k], tol + resolution);
            EXPECT_NEAR(w.z[k] / s, u.z[k], tol + resolution);
            EXPECT_NEAR(w.bryx[k], u.bryx[k], angleTol + resolution);
            EXPECT_NEAR(w.bryy[k], u.bryy[k], angleTol + resolution);
            EXPECT_NEAR(w.bryz[k], u.bryz[k], angleTol + resolution);
        }
    }
}

// The classes of the constraints each search removed (the name up to its last "Constraint",
// without the axes it names), sorted: which of the equivalent surplus equations of a loop goes,
// and about which axis, may differ with the rounding of the model's numbers, their kinds not.
std::vector<std::vector<std::string>> classes(const Outcome& o) {
    std::vector<std::vector<std::string>> all;
    for (const auto& search : o.removedBySearch) {
        all.emplace_back();
        for (const auto& line : search) {
            if (line.rfind("Qor:     ", 0) == 0) {
                all.back().push_back(line.substr(0, line.rfind("Constraint") + std::string("Constraint").size()));
            }
        }
        std::sort(all.back().begin(), all.back().end());
    }
    return all;
}

std::vector<size_t> counts(const Outcome& o) {
    std::vector<size_t> n;
    for (const auto& search : o.removedBySearch) {
        size_t removed = 0;
        for (const auto& line : search) {
            removed += line.rfind("Qor:     ", 0) == 0 ? 1 : 0;
        }
        n.push_back(removed);
    }
    return n;
}

// ---- The ladders: equal and general, 10 and 30 loops ----

struct LadderCase {
    const char* name;
    bool general;
    size_t loops;
};
const LadderCase kLadders[] = {{"Equal10", false, 10}, {"Equal30", false, 30}, {"General10", true, 10},
                               {"General30", true, 30}};

bench::GeneralLadder ladderOf(const LadderCase& c) {
    return c.general ? bench::generalLadder(c.loops) : bench::equalLadder(c.loops);
}

const Outcome& unitLadderRun(const LadderCase& c) {
    static std::map<std::string, Outcome> runs;
    auto at = runs.find(c.name);
    if (at == runs.end()) {
        at = runs.emplace(c.name, runAssembly(assemblyFromText(bench::generalLadderKrdl(ladderOf(c))))).first;
    }
    return at->second;
}

class LadderAtScale : public ::testing::TestWithParam<std::tuple<LadderCase, Variant>> {};

TEST_P(LadderAtScale, RemovesTheSameConstraintsAndFollowsTheSameMotion) {
    const auto& [ladder, variant] = GetParam();
    const Outcome& unit = unitLadderRun(ladder);
    ASSERT_FALSE(unit.stopped) << unit.message;
    // Every search removes the three surplus equations of every loop.
    ASSERT_FALSE(unit.removedBySearch.empty());
    for (size_t n : counts(unit)) {
        EXPECT_EQ(n, 3 * ladder.loops);
    }

    bench::LadderPlacement placement;
    placement.scale = variant.scale;
    placement.offsetX = variant.offsetX;
    const Outcome v = runAssembly(assemblyFromText(bench::generalLadderKrdl(ladderOf(ladder), placement)));
    ASSERT_FALSE(v.stopped) << v.message;
    // Every search removes what every search of the unit model removes. Which of a loop's
    // equivalent equations go is decided by the rounding of the model's numbers, and the driver
    // repeats the assembly until a removal covers an earlier one, so the number of searches may
    // differ.
    const auto unitClasses = classes(unit);
    for (const auto& search : unitClasses) {
        EXPECT_EQ(search, unitClasses.front());
    }
    for (const auto& search : classes(v)) {
        EXPECT_EQ(search, unitClasses.front());
    }
    expectSameMotion(unit, v, variant, 1e-12, 1e-12);
}

// The unit ladders themselves follow their closed pose at every output.
TEST(LadderAtUnitScale, FollowsTheClosedPose) {
    for (const auto& c : kLadders) {
        SCOPED_TRACE(c.name);
        const Outcome& unit = unitLadderRun(c);
        ASSERT_FALSE(unit.stopped) << unit.message;
        const auto ladder = ladderOf(c);
        for (size_t k = 1; k < unit.times.size(); k++) {
            const auto pose = bench::generalLadderPose(ladder, unit.times[k]);
            for (size_t i = 0; i < pose.size(); i++) {
                const std::string name =
                    i <= c.loops ? "Bar" + std::to_string(i) : "Coupler" + std::to_string(i - c.loops - 1);
                ASSERT_TRUE(unit.parts.count(name)) << name;
                const auto& s = unit.parts.at(name);
                EXPECT_NEAR(s.x[k], pose[i].x, 1e-9) << name << " at " << unit.times[k];
                EXPECT_NEAR(s.y[k], pose[i].y, 1e-9) << name << " at " << unit.times[k];
                EXPECT_NEAR(s.bryz[k], pose[i].angle, 1e-9) << name << " at " << unit.times[k];
            }
        }
    }
}

std::string ladderCaseName(const ::testing::TestParamInfo<std::tuple<LadderCase, Variant>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Ladders, LadderAtScale,
                         ::testing::Combine(::testing::ValuesIn(kLadders), ::testing::ValuesIn(kVariants)),
                         ladderCaseName);

// At 100 loops the millimetre ladders met the resolution of their coordinates (one ulp of 1e5) in
// the solver's absolute tests; solved in their own length unit they run as in metres.
const LadderCase kLongLadders[] = {{"Equal100", false, 100}, {"General100", true, 100}};
INSTANTIATE_TEST_SUITE_P(LongLadders, LadderAtScale,
                         ::testing::Combine(::testing::ValuesIn(kLongLadders), ::testing::Values(kVariants[1])),
                         ladderCaseName);

// ---- The shipped models and a spatial linkage, scaled through the text-model objects ----

// A spatial four-bar: a crank about global z at the origin, a rocker about global x at
// (3, 1, 0.5), their tips joined by a spherical-spherical link of the length they stand apart.
std::shared_ptr<KRDLAssembly> spatialLinkage() {
    const double phi = 2.0, c = std::cos(phi), s = std::sin(phi);
    auto assembly = KRDLAssembly::With();
    assembly->setName("Assembly1");
    assembly->addMarker(newMarker("A", 0, 0, 0));
    auto d = newMarker("D", 3, 1, 0.5);
    d->setRotationMatrix(FullMatrix<double>::rotatey(kPi / 2));
    assembly->addMarker(d);
    auto crank = newPart("Crank", 0.5, 0, 0);
    crank->addMarker(newMarker("A", -0.5, 0, 0));
    crank->addMarker(newMarker("B", 0.5, 0, 0));
    auto rocker = newPart("Rocker", 3, 1 + 0.5 * c, 0.5 + 0.5 * s);
    auto pivot = newMarker("D", 0, -0.5 * c, -0.5 * s);
    pivot->setRotationMatrix(FullMatrix<double>::rotatey(kPi / 2));
    rocker->addMarker(pivot);
    rocker->addMarker(newMarker("C", 0, 0.5 * c, 0.5 * s));
    assembly->addPart(crank);
    assembly->addPart(rocker);
    auto joint = [&](std::shared_ptr<KRDLJoint> j, const std::string& name, const std::string& i,
                     const std::string& jm) {
        j->setName(name);
        j->setMarkerI(i);
        j->setMarkerJ(jm);
        assembly->addJoint(j);
    };
    joint(KRDLRevoluteJoint::With(), "CrankPivot", "/Assembly1/Crank/A", "/Assembly1/A");
    joint(KRDLRevoluteJoint::With(), "RockerPivot", "/Assembly1/Rocker/D", "/Assembly1/D");
    auto link = KRDLSphSphJoint::With();
    link->distanceIJ = std::hypot(3 - 1.0, 1 + c, 0.5 + s);
    joint(link, "Link", "/Assembly1/Crank/B", "/Assembly1/Rocker/C");
    auto drive = KRDLRotationalMotion::With();
    drive->setName("Drive");
    drive->setMotionJoint("/Assembly1/CrankPivot");
    drive->setRotationZ("time");
    assembly->addMotion(drive);
    auto parameters = KRDLSimulationParameters::With();
    parameters->settend(0.05);
    parameters->sethout(0.01);
    parameters->sethmax(0.01);
    assembly->setSimulationParameters(parameters);
    return assembly;
}

struct ModelCase {
    const char* name;
    std::function<std::shared_ptr<KRDLAssembly>()> make;
};

std::function<std::shared_ptr<KRDLAssembly>()> shipped(const std::string& file) {
    return [file] {
        std::shared_ptr<KRDLAssembly> assembly;
        capturedLog([&] { assembly = KRDLAssembly::assemblyFromFile(std::string(BRISAL_MODELS_DIR) + "/" + file); });
        return assembly;
    };
}

TEST(ModelsAtScale, RemoveTheSameConstraintsAndFollowTheSameMotion) {
    const ModelCase models[] = {{"pendulum", shipped("pendulum.krdl")},
                                {"four-bar", shipped("four-bar.krdl")},
                                {"slider-crank", shipped("slider-crank.krdl")},
                                {"gear-pair", shipped("gear-pair.krdl")},
                                {"spatial linkage", spatialLinkage}};
    for (const auto& model : models) {
        const Outcome unit = runAssembly(model.make());
        for (const auto& variant : kVariants) {
            SCOPED_TRACE(std::string(model.name) + " in " + variant.name);
            auto assembly = model.make();
            scaleModel(*assembly, variant.scale, variant.offsetX);
            const Outcome v = runAssembly(assembly);
            EXPECT_EQ(v.stopped, unit.stopped) << v.message;
            EXPECT_EQ(classes(v), classes(unit));
            expectSameMotion(unit, v, variant, 1e-12, 1e-12);
        }
    }
}

// A drag at every scale: the four-bar's crank (of length 1, pivot at the origin), its drive taken
// out, dragged to three angles about its pivot, then the drag ended. The dragged pose is given in
// the file's units and every part's pose comes back in them. A drag step is the least change of
// the coordinates in a weighted norm that mixes lengths with Euler parameters, and the crank is
// one degree of freedom, so where it stops depends on that mix: a model solved in a length unit
// other than 1 (mm: 1000/1024 of the unit model's numbers; km: 1.024) stops where the unit model
// does to within 1e-5 of its size (a few 1e-6 here), not to rounding. Moved models keep the unit
// 1 and agree to the rounding of their coordinates; a model scaled by 1024 is solved in the unit
// model's own numbers and agrees to rounding too.
TEST(ModelsAtScale, ADragFollowsThePointerAtEveryScale) {
    struct Pose {
        double x, y, z, bryz;
    };
    auto drag = [](const Variant& variant) {
        auto assembly = shipped("four-bar.krdl")();
        scaleModel(*assembly, variant.scale, variant.offsetX);
        // The drive would hold the crank: the drag moves it instead.
        assembly->motions->clear();
        std::shared_ptr<KRDLPart> crank;
        for (const auto& part : *assembly->parts) {
            if (part->getName() == "Crank") {
                crank = part;
            }
        }
        std::vector<std::map<std::string, Pose>> poses;
        capturedLog([&] {
            assembly->runPreDrag();
            for (const double degrees : {65.0, 75.0, 85.0}) {
                const double theta = degrees * kPi / 180.0, s = variant.scale;
                crank->setPosition3D(s * (0.5 * std::cos(theta) + variant.offsetX), s * 0.5 * std::sin(theta), 0.0);
                crank->setRotationMatrix(FullMatrix<double>::rotatez(theta));
                assembly->runDragStep(std::make_shared<KRDLAssembly::PartList>(1, crank));
                auto& step = poses.emplace_back();
                for (const auto& part : *assembly->parts) {
                    const auto& p = *part->getPosition3D();
                    const auto& a = *part->getRotationMatrix();
                    step[part->getName()] = {p[0], p[1], p[2], std::atan2(a.at(1)->at(0), a.at(0)->at(0))};
                }
            }
            assembly->runPostDrag();
        });
        return poses;
    };
    const auto unit = drag(kVariants[0]);
    ASSERT_EQ(unit.size(), 3u);
    // The crank near 85°: the drag followed the pointer, as far as the weighted step takes it.
    EXPECT_NEAR(unit.back().at("Crank").bryz, 85.0 * kPi / 180.0, 1e-3);
    std::vector<Variant> variants(std::begin(kVariants), std::end(kVariants));
    variants.push_back({"x1024", 1024.0, 0.0});
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        const auto v = drag(variant);
        ASSERT_EQ(v.size(), unit.size());
        const double s = variant.scale, resolution = 16 * 2.220446049250313e-16 * std::abs(variant.offsetX);
        // A power of two as the scale is the solver's own unit: the same numbers, the same stops.
        const double tol = std::exp2(std::round(std::log2(s))) == s ? 1e-12 : 1e-5;
        for (size_t k = 0; k < unit.size(); k++) {
            for (const auto& [name, u] : unit[k]) {
                SCOPED_TRACE(name + " at step " + std::to_string(k));
                const Pose& w = v[k].at(name);
                EXPECT_NEAR(w.x / s - variant.offsetX, u.x, tol + resolution);
                EXPECT_NEAR(w.y / s, u.y, tol + resolution);
                EXPECT_NEAR(w.z / s, u.z, tol + resolution);
                EXPECT_NEAR(w.bryz, u.bryz, tol + resolution);
            }
        }
    }
}

// A model in millimetres solved in a length unit of its own size: the unit model's values.
TEST(ModelsAtScale, AModelInMillimetresIsSolvedInALengthUnitOfItsSize) {
    auto assembly = shipped("four-bar.krdl")();
    capturedLog([&] { assembly->runKINEMATIC(); });
    EXPECT_EQ(assembly->getUnits()->length, 1.0);
    auto mm = shipped("four-bar.krdl")();
    scaleModel(*mm, 1000.0, 0.0);
    capturedLog([&] { mm->runKINEMATIC(); });
    EXPECT_EQ(mm->getUnits()->length, 1024.0);
    EXPECT_EQ(mm->getUnits()->inertia, 1024.0 * 1024.0);
}

TEST(LengthUnit, IsThePowerOfTwoNearestTheSizeOutsideTheUnitRange) {
    const struct {
        double size, unit;
    } cases[] = {{1.0, 1.0},       {1.0 / 16, 1.0},       {16.0, 1.0},   {16.5, 16.0},   {23.0, 32.0},
                 {1000.0, 1024.0}, {0.001, 1.0 / 1024}, {0.05, 1.0 / 16}, {0.0, 1.0},     {-3.0, 1.0},
                 {INFINITY, 1.0},  {NAN, 1.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Units::lengthUnitFor(c.size), c.unit) << c.size;
    }
}

// ---- The redundancy search and the parts' own constraints ----

// Ground pins tilted about x by ±1e-6: no loop is exactly redundant. Every search removes the
// three surplus equations of each loop, and never a constraint of the fixed ground or a part's
// Euler-parameter constraint.
TEST(TiltedLadder, EverySearchRemovesTheLoopsSurplusAndNoPartsOwnConstraint) {
    bench::LadderPlacement placement;
    placement.groundTilt = 1e-6;
    const Outcome o = runAssembly(assemblyFromText(bench::generalLadderKrdl(bench::equalLadder(30), placement)));
    ASSERT_FALSE(o.stopped) << o.message;
    ASSERT_FALSE(o.removedBySearch.empty());
    EXPECT_EQ(counts(o), std::vector<size_t>(o.removedBySearch.size(), 90u));
    for (const auto& search : o.removedBySearch) {
        for (const auto& line : search) {
            EXPECT_EQ(line.find("Part "), std::string::npos) << line;
            EXPECT_EQ(line.find("Euler"), std::string::npos) << line;
        }
    }
}

// The ground turned 180° about x: its Euler parameters are (1, 0, 0, 0), where the gradient of the
// Euler-parameter constraint lies in the span of its absolute constraints. That dependence is
// real; the assembly removes one of them and the pendulum runs on its circle.
TEST(GroundTurnedAboutX, StillAssemblesAndRuns) {
    Pendulum p(0, 0, 1.0, 0.0, 1.0, 0.2, 0.1);
    p.assembly->setRotationMatrix(FullMatrix<double>::rotatex(kPi));
    capturedLog([&] { p.assembly->runKINEMATIC(); });
    ASSERT_FALSE(p.assembly->lastRunStopped()) << p.assembly->lastRunMessage();
    ASSERT_EQ(p.part->xs->size(), 4u);
    for (size_t k = 1; k < 4; k++) {
        EXPECT_NEAR(std::hypot(p.part->xs->at(k), p.part->ys->at(k)), 1.0, 1e-9);
    }
    EXPECT_NEAR(std::abs(std::atan2(p.part->ys->at(3), p.part->xs->at(3))), 0.2, 1e-9);
}

} // namespace
} // namespace Qor::testing
