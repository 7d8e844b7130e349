// Dragging: a drag step re-assembles the model around the parts the host moved, retries with
// smaller moves, goes back to the last solved pose when nothing works, and can be recorded in a
// log that replays to the same poses.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "KRDLAssemblyFixture.h"
#include "mechanisms/CaptureLog.h"
#include "model/Part.h"
#include "numerics/CREATE.h"

namespace Qor::testing {
namespace {

using PartList = KRDLAssembly::PartList;

// The angle of the relative rotation between two orientations.
double angleBetween(const FullMatrix<double>& a, const FullMatrix<double>& b) {
    double trace = 0.0;
    for (size_t i = 0; i < 3; i++) {
        for (size_t k = 0; k < 3; k++) {
            trace += a.rowAt(k)[i] * b.rowAt(k)[i];
        }
    }
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0));
}

// A part that cannot take a pose turned more than a given angle from where it started: its update
// after the solve refuses, as a model that cannot be assembled there would.
class BrittlePart : public KRDLPart {
public:
    void updateFromQor() override {
        auto part = qorPart();
        auto now = part->aAOp();
        if (angleBetween(*now, *start) > maxTurn) {
            throw std::runtime_error("cannot be assembled there");
        }
        KRDLPart::updateFromQor();
    }
    std::shared_ptr<FullMatrix<double>> start = FullMatrix<double>::identitysptr(3);
    double maxTurn = 0.0;
};

struct FreeBody {
    explicit FreeBody(double maxTurn) {
        assembly = KRDLAssembly::With();
        assembly->setName("Assembly1");
        body = CREATE<BrittlePart>::With();
        body->setName("Body");
        body->maxTurn = maxTurn;
        assembly->addPart(body);
    }
    std::shared_ptr<KRDLAssembly> assembly;
    std::shared_ptr<BrittlePart> body;
};

// A link of length 1 on a hinge at the origin, starting at angle a0.
struct Hinge {
    explicit Hinge(double a0) {
        assembly = KRDLAssembly::With();
        assembly->setName("Assembly1");
        assembly->addMarker(newMarker("Pivot", 0, 0, 0));
        link = newPart("Link 2", std::cos(a0), std::sin(a0), 0);
        link->setRotationMatrix(rotationZ(a0));
        link->addMarker(newMarker("End", -1, 0, 0));
        assembly->addPart(link);
        auto hinge = KRDLRevoluteJoint::With();
        hinge->setName("Hinge");
        hinge->setMarkerI("/Assembly1/Link 2/End");
        hinge->setMarkerJ("/Assembly1/Pivot");
        assembly->addJoint(hinge);
    }
    void moveTo(double angle) const {
        link->setPosition3D(std::cos(angle), std::sin(angle), 0);
        link->setRotationMatrix(rotationZ(angle));
    }
    double angle() const { return std::atan2((*link->position3D)[1], (*link->position3D)[0]); }
    std::shared_ptr<PartList> dragged() const { return std::make_shared<PartList>(1, link); }

    std::shared_ptr<KRDLAssembly> assembly;
    std::shared_ptr<KRDLPart> link;
};

TEST(KRDLDrag, AStepThatSucceedsAtHalfTheMoveEndsHalfWay) {
    const double ten = 10.0 * kPi / 180.0;
    FreeBody f(7.5 * kPi / 180.0);
    capturedLog([&] { f.assembly->runPreDrag(); });
    auto start = f.body->rotationMatrix;
    auto target = FullMatrix<double>::rotatex(ten);
    f.body->setPosition3D(0.4, -0.2, 0.6);
    f.body->setRotationMatrix(target);
    capturedLog([&] { f.assembly->runDragStep(std::make_shared<PartList>(1, f.body)); });
    EXPECT_NEAR(angleBetween(*f.body->rotationMatrix, *start), ten / 2, 1e-9);
    EXPECT_NEAR(angleBetween(*f.body->rotationMatrix, *target), ten / 2, 1e-9);
    EXPECT_NEAR((*f.body->position3D)[0], 0.2, 1e-9);
    EXPECT_NEAR((*f.body->position3D)[2], 0.3, 1e-9);
    // The solved pose is the pose to come back to.
    EXPECT_NEAR((*f.body->savedPosition3D)[1], -0.1, 1e-9);
}

TEST(KRDLDrag, AStepThatNeverSucceedsGoesBackToTheLastSolvedPose) {
    FreeBody f(1e-6);
    capturedLog([&] { f.assembly->runPreDrag(); });
    f.body->setPosition3D(1, 2, 3);
    f.body->setRotationMatrix(FullMatrix<double>::rotatez(1.0));
    EXPECT_NO_THROW(capturedLog([&] { f.assembly->runDragStep(std::make_shared<PartList>(1, f.body)); }));
    EXPECT_EQ((*f.body->position3D)[0], 0.0);
    EXPECT_LT(angleBetween(*f.body->rotationMatrix, *FullMatrix<double>::identitysptr(3)), 1e-12);
}

TEST(KRDLDrag, StopsAtALimit) {
    Hinge h(0.2);
    auto stop = KRDLRotationLimit::With();
    stop->setName("Stop");
    stop->setMarkerI("/Assembly1/Pivot");
    stop->setMarkerJ("/Assembly1/Link 2/End");
    stop->settype("=<");
    stop->setlimit("30.0*pi/180.0");
    stop->settol("1.0e-9");
    h.assembly->addLimit(stop);
    capturedLog([&] { h.assembly->runPreDrag(); });
    EXPECT_NEAR(h.angle(), 0.2, 1e-9);
    h.moveTo(kPi / 3);
    capturedLog([&] { h.assembly->runDragStep(h.dragged()); });
    EXPECT_NEAR(h.angle(), kPi / 6, 1e-8);
    h.moveTo(0.3);
    capturedLog([&] { h.assembly->runDragStep(h.dragged()); });
    EXPECT_NEAR(h.angle(), 0.3, 1e-8);
}

TEST(KRDLDrag, StepsThatCannotRunAreLoggedNotRaised) {
    Hinge h(0.2);
    h.moveTo(0.5);
    std::string log = capturedLog([&] { h.assembly->runDragStep(h.dragged()); });
    EXPECT_NE(log.find("Qor: drag step ignored"), std::string::npos) << log;
    EXPECT_NEAR(h.angle(), 0.5, 1e-15);

    h.moveTo(0.2);
    capturedLog([&] { h.assembly->runPreDrag(); });
    auto stranger = newPart("Stranger", 0, 0, 0);
    log = capturedLog([&] { h.assembly->runDragStep(std::make_shared<PartList>(1, stranger)); });
    EXPECT_NE(log.find("/Stranger has no solver part"), std::string::npos) << log;
    // No list at all, on an assembled model: logged, and the pose stays.
    h.moveTo(0.4);
    log = capturedLog([&] { h.assembly->runDragStep(nullptr); });
    EXPECT_NE(log.find("Qor: drag step ignored: no list of parts"), std::string::npos) << log;
    EXPECT_NEAR(h.angle(), 0.4, 1e-15);
}

TEST(KRDLDrag, WithoutDebugNoFileIsWritten) {
    ScratchFolder scratch;
    Hinge h(0.2);
    capturedLog([&] {
        h.assembly->runPreDrag();
        h.moveTo(0.4);
        h.assembly->runDragStep(h.dragged());
        h.assembly->runPostDrag();
    });
    EXPECT_TRUE(fs::is_empty(scratch.folder));
}

TEST(KRDLDrag, AReplayedLogGivesTheLivePoses) {
    ScratchFolder scratch;
    Hinge live(0.2);
    live.assembly->setDebug(true);
    capturedLog([&] {
        live.assembly->runPreDrag();
        live.moveTo(0.6);
        live.assembly->runDragStep(live.dragged());
        live.moveTo(1.1);
        live.link->setPosition3D(2.0 * std::cos(1.1), 2.0 * std::sin(1.1), 0.0);
        live.assembly->runDragStep(live.dragged());
        live.assembly->runPostDrag();
    });
    for (const char* file : {"runPreDrag.krdl", "runDragStep.krdl", "dragging.log"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    // The last snapshot shows the dragged part where the host put it, just before the solve.
    std::shared_ptr<KRDLAssembly> snapshot;
    capturedLog([&] { snapshot = KRDLAssembly::assemblyFromFile("runDragStep.krdl"); });
    EXPECT_NEAR((*snapshot->parts->at(0)->position3D)[0], 2.0 * std::cos(1.1), 1e-12);
    EXPECT_TRUE(snapshot->times->empty());
    const std::string logText = fileText("dragging.log");
    EXPECT_EQ(logText.rfind("runPreDrag\nrunDragStep\n\tName\n\t\tLink 2\n\tPosition3D\n", 0), 0u) << logText;
    EXPECT_NE(logText.find("runPostDrag\n"), std::string::npos);

    // Replayed with debug set, onto a fresh copy of the model: the log it reads stays as it is.
    Hinge replay(0.2);
    replay.assembly->setDebug(true);
    capturedLog([&] { replay.assembly->runDraggingLog("dragging.log"); });
    EXPECT_EQ(fileText("dragging.log"), logText);
    ASSERT_EQ(replay.link->xs->size(), live.link->xs->size());
    for (size_t i = 0; i < live.link->xs->size(); i++) {
        EXPECT_NEAR(replay.link->xs->at(i), live.link->xs->at(i), 1e-12) << i;
        EXPECT_NEAR(replay.link->bryzs->at(i), live.link->bryzs->at(i), 1e-12) << i;
    }
    EXPECT_NEAR(replay.angle(), 1.1, 1e-8);
}

TEST(KRDLDrag, LogAndSnapshotsThatCannotBeWrittenAreLoggedNotRaised) {
    ScratchFolder scratch;
    fs::create_directory("dragging.log");
    fs::create_directory("runDragStep.krdl");
    Hinge h(0.2);
    h.assembly->setDebug(true);
    std::string log;
    EXPECT_NO_THROW(log = capturedLog([&] {
                        h.assembly->runPreDrag();
                        h.moveTo(0.5);
                        h.assembly->runDragStep(h.dragged());
                    }));
    EXPECT_NE(log.find("Qor: dragging log not written: Cannot write dragging.log"), std::string::npos) << log;
    EXPECT_NE(log.find("Qor: dragging snapshot runDragStep.krdl not written"), std::string::npos) << log;
    EXPECT_NEAR(h.angle(), 0.5, 1e-8);
    EXPECT_TRUE(fs::is_regular_file("runPreDrag.krdl"));
}

TEST(KRDLDrag, BrokenOrForeignLogs) {
    ScratchFolder scratch;
    Hinge h(0.2);
    // A log that ends inside a block.
    std::ofstream("short.log") << "runPreDrag\nrunDragStep\n\tName\n\t\tLink 2\n\tPosition3D\n";
    try {
        capturedLog([&] { h.assembly->runDraggingLog("short.log"); });
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("short.log:6"), std::string::npos) << e.what();
    }
    // A block of a part the assembly does not hold is skipped; the next block still moves.
    std::ofstream("other.log") << "runPreDrag\nrunDragStep\n"
                               << "\tName\n\t\tGhost\n\tPosition3D\n\t\t1\t0\t0\n\tRotationMatrix\n"
                               << "\t\t1\t0\t0\n\t\t0\t1\t0\n\t\t0\t0\t1\n"
                               << "\tName\n\t\tLink 2\n\tPosition3D\n\t\t0\t1\t0\n\tRotationMatrix\n"
                               << "\t\t0\t-1\t0\n\t\t1\t0\t0\n\t\t0\t0\t1\nrunPostDrag\n";
    std::string log = capturedLog([&] { h.assembly->runDraggingLog("other.log"); });
    EXPECT_NE(log.find("other.log:4: no part \"Ghost\""), std::string::npos) << log;
    EXPECT_NEAR(h.angle(), kPi / 2, 1e-8);
    EXPECT_THROW(h.assembly->runDraggingLog("absent.log"), std::invalid_argument);
    // A file that is not a dragging log is refused before anything is assembled or moved.
    const double before = h.angle();
    for (const char* text : {"", "BrisalSolver\nAssembly\n", "runDragStep\n\tName\n\t\tLink 2\n"}) {
        std::ofstream("foreign.log") << text;
        try {
            capturedLog([&] { h.assembly->runDraggingLog("foreign.log"); });
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "foreign.log: not a dragging log (its first line is not \"runPreDrag\")");
        }
    }
    EXPECT_EQ(h.angle(), before);
}

} // namespace
} // namespace Qor::testing
