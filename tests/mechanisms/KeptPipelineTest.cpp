// The phase solvers kept from run to run answer exactly as new ones: each fixture is run once with
// the kept solvers and once with a new solver for every phase, and the two records (every part's
// state, every constraint's value and multiplier, the log) must agree bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "mechanisms/StateDump.h"
#include "numerics/CREATE.h"
#include "solvers/PosNewtonRaphson.h"
#include "solvers/SolverTestSupport.h"
#include "solvers/VelSolver.h"

namespace Qor::testing {
namespace {

struct PipelineCase {
    const char* label;
    std::function<std::string(const dump::Preparation&)> record;
};

void PrintTo(const PipelineCase& c, std::ostream* os) {
    *os << c.label;
}

std::string chainRun(const dump::Preparation& prepare) {
    auto model = dump::chain(4);
    return dump::runRecord(model, 25, 0.02, prepare);
}

std::string ladderRun(const dump::Preparation& prepare) {
    auto model = dump::ladder(3, true);
    return dump::runRecord(model, 25, 0.02, prepare);
}

// A joint without constraints that stores an explicit zero in the position and acceleration
// Jacobians at some times only (while sin 20t > 0): the matrices' stored entries, and with them
// the patterns that the fill-reducing orders are kept for, change from step to step while every
// value stays what it was.
class IntermittentFill : public Joint {
public:
    IntermittentFill() : Joint("IntermittentFill") {}
    using Joint::fillPosICJacob;
    void fillPosKineJacob(SpMatPtr mat) override {
        Joint::fillPosKineJacob(mat);
        fillNow(mat);
    }
    void fillAccICIterJacob(SpMatPtr mat) override {
        Joint::fillAccICIterJacob(mat);
        fillNow(mat);
    }

private:
    void fillNow(const SpMatPtr& mat) {
        if (std::sin(20.0 * root()->qorTimeValue()) > 0.0 && mat->size() > 8) {
            mat->atijplusNumber(0, 8, 0.0);
        }
    }
};

std::string intermittentChainRun(const dump::Preparation& prepare) {
    auto model = dump::chain(3);
    model.mech->system->addJoint(CREATE<IntermittentFill>::With());
    return dump::runRecord(model, 25, 0.02, prepare);
}

// A part whose x must satisfy x² + 1e-4 = 0, its other coordinates held at 0: the position solve
// stalls and fails on its residuals. Made satisfiable (x = 1e-4), the same phase solver runs again
// and succeeds; it must start as a new one would, with no verdict of the failed run left in it.
std::string failThenSucceedRun(const dump::Preparation& prepare) {
    test::Model model;
    auto part = model.addPart(1.0, {1.0, 1.0, 1.0}, {0.5, 0.0, 0.0}, {0, 0, 0, 1});
    part->name = "Slider";
    auto stalling = std::make_shared<test::CoordinateConstraint>(part.get(), 0, 1e-4, true);
    std::vector<std::shared_ptr<Constraint>> cons{stalling};
    for (size_t axis = 1; axis < 6; axis++) {
        cons.push_back(std::make_shared<test::CoordinateConstraint>(part.get(), axis, 0.0));
    }
    model.system->addLimit(test::CoordinateLimit::holding(cons));
    prepare(*model.solver);
    model.prepare();
    std::string out;
    for (int run = 0; run < 2; run++) {
        out += capturedLog([&] {
            try {
                model.solver->runPosKine();
            } catch (const std::exception& e) {
                std::cout << "stopped: " << e.what() << "\n";
            }
        });
        out += dump::stateOf(*model.system);
        stalling->unsatisfiable = false;
    }
    return out;
}

const PipelineCase kCases[] = {
    {"a run that stalls on its residuals, then one that succeeds", failThenSucceedRun},
    {"an entry stored at some poses only", intermittentChainRun},
    {"driven chain", chainRun},
    {"ladder with redundant constraints", ladderRun},
    {"re-choice of the removed constraints, then a dead point", dump::rechoiceRecord},
    {"host changes the tolerances and iteration limits", dump::changedSettingsRecord},
    {"quasi-kinematic run", dump::quasiKinematicRecord},
    {"drag of one part",
     [](const dump::Preparation& prepare) { return dump::dragRecord(3, 12, [](int) { return size_t(0); }, prepare); }},
    {"drags of alternating parts",
     [](const dump::Preparation& prepare) {
         return dump::dragRecord(3, 12, [](int k) { return size_t(k % 3 == 2 ? 5 : 0); }, prepare);
     }},
    {"drag into a rotation limit and out", dump::limitDragRecord},
};

// A joint without constraints that writes down, whenever a Newton-Raphson phase hands it the
// unknowns at the start of a run (after the solver's set-up), what the solver starts from: its
// class, counters, settings, histories and matrix solver.
class StartProbe : public Joint {
public:
    explicit StartProbe(std::string* out) : Joint("StartProbe"), out(out) {}
    void fillqsu(ColPtr col) override {
        Joint::fillqsu(col);
        note("fillqsu");
    }
    void fillqsulam(ColPtr col) override {
        Joint::fillqsulam(col);
        note("fillqsulam");
    }
    void fillqsuddotlam(ColPtr col) override {
        Joint::fillqsuddotlam(col);
        note("fillqsuddotlam");
    }

private:
    void note(const char* hook) {
        auto solver = root()->systemSolver->icTypeSolver;
        auto nr = std::dynamic_pointer_cast<VectorNewtonRaphson>(solver);
        if (!nr) {
            return;
        }
        const Solver& phase = *solver;
        const MatrixSolver& elimination = *nr->matrixSolver;
        std::ostringstream line;
        line << hook << " " << typeid(phase).name() << " iterNo " << nr->iterNo << " iterMax " << nr->iterMax
             << " divergences " << nr->divergenceCount << " backtracks " << nr->backtrackCount << " histories "
             << nr->dxNormHistory->size() << "/" << nr->yNormHistory->size() << " stepTolerance "
             << std::hexfloat << nr->stepTolerance << " residualTolerance " << nr->residualTolerance
             << std::defaultfloat << " notMet " << nr->residualsNotMet << " matrixSolver "
             << typeid(elimination).name();
        if (auto posIC = std::dynamic_pointer_cast<AnyPosICNewtonRaphson>(solver)) {
            line << " singular " << posIC->singularMatrixCount;
        }
        *out += line.str() + "\n";
    }
    std::string* out;
};

// The record of a fixture, and what its phase solvers start each run from.
struct Records {
    std::string run, starts;
};

Records recordsOf(const PipelineCase& c, bool keep) {
    Records records;
    records.run = c.record([&](SystemSolver& solver) {
        solver.keepPhaseSolvers = keep;
        solver.system->addJoint(CREATE<StartProbe>::With(&records.starts));
    });
    return records;
}

// EXPECT_EQ on a whole record would print megabytes; the first differing line says enough.
void expectSameLines(const std::string& kept, const std::string& fresh, const char* what) {
    if (kept == fresh) {
        return;
    }
    auto a = linesOf(kept), b = linesOf(fresh);
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        i++;
    }
    ADD_FAILURE() << what << " differ at line " << i << ":\n kept:  " << (i < a.size() ? a[i] : "(end)")
                  << "\n fresh: " << (i < b.size() ? b[i] : "(end)");
}

class KeptPipeline : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(KeptPipeline, AnswersAsNewSolversDo) {
    const auto kept = recordsOf(GetParam(), true);
    const auto fresh = recordsOf(GetParam(), false);
    ASSERT_FALSE(kept.run.empty());
    ASSERT_FALSE(kept.starts.empty());
    expectSameLines(kept.starts, fresh.starts, "the solvers' starting states");
    expectSameLines(kept.run, fresh.run, "the records");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KeptPipeline, ::testing::ValuesIn(kCases));

// The comparison above means something only if the solvers are in fact kept: each phase runs on
// the same solver object step after step, and on new ones when the driver keeps none.
TEST(KeptPipeline, EachPhaseRunsOnItsOwnSolverStepAfterStep) {
    auto model = dump::chain(2);
    auto& mech = *model.mech;
    mech.initializeModel();
    auto& solver = mech.solver();
    capturedLog([&] {
        solver.runPosIC();
        solver.runVelIC();
        solver.runAccIC();
    });
    auto stepSolvers = [&] {
        std::vector<Solver*> used;
        capturedLog([&] {
            for (auto run : {&SystemSolver::runPosKine, &SystemSolver::runVelKine, &SystemSolver::runAccKine}) {
                (solver.*run)();
                used.push_back(solver.icTypeSolver.get());
            }
        });
        return used;
    };
    auto first = stepSolvers();
    EXPECT_EQ(stepSolvers(), first);
    EXPECT_NE(first[0], first[1]);
    solver.keepPhaseSolvers = false;
    auto held = mech.solver().icTypeSolver; // keeps the last one alive, so no address is reused
    auto fresh = stepSolvers();
    for (size_t k = 0; k < 3; k++) {
        EXPECT_NE(fresh[k], first[k]);
    }
}

// The initial conditions' velocity and acceleration solves run once per assembly and are not kept:
// each run makes its own solver, which lives as icTypeSolver until the next phase runs.
TEST(KeptPipeline, InitialVelocityAndAccelerationSolversAreMadeForEachRun) {
    auto model = dump::chain(2);
    auto& mech = *model.mech;
    mech.initializeModel();
    auto& solver = mech.solver();
    capturedLog([&] { solver.runPosIC(); });
    for (auto run : {&SystemSolver::runVelIC, &SystemSolver::runAccIC}) {
        std::shared_ptr<Solver> first;
        capturedLog([&] {
            (solver.*run)();
            first = solver.icTypeSolver; // held, so that no address is reused
            (solver.*run)();
        });
        ASSERT_NE(first, nullptr);
        EXPECT_NE(solver.icTypeSolver, first);
        EXPECT_EQ(first.use_count(), 1) << "the driver keeps no other handle on the first solver";
    }
}

// A host may edit the Jacobian of a kept solver between two runs (icTypeSolver->pypx): an entry
// erased and made again, a row emptied and refilled in other columns. The next run fills the
// matrix afresh and answers exactly as a new solver does.
TEST(KeptPipeline, AHostsEditOfAKeptJacobianCostsOnlyAFreshFill) {
    auto record = [](bool keep, bool edit) {
        auto model = dump::chain(3);
        auto& mech = *model.mech;
        mech.initializeModel();
        auto& solver = mech.solver();
        solver.keepPhaseSolvers = keep;
        capturedLog([&] {
            solver.runPosIC();
            solver.runPosKine();
        });
        if (edit) {
            auto nr = std::dynamic_pointer_cast<SystemNewtonRaphson>(solver.icTypeSolver);
            SparseMatrix<double>& pypx = *nr->pypx;
            SparseRow<double>& first = *pypx.at(0);
            const size_t j = first.begin()->first;
            first.erase(j);
            first.emplace(j, 1.0);
            SparseRow<double>& second = *pypx.at(1);
            const size_t count = second.size();
            second.zeroSelf();
            for (size_t k = 0; k < count; k++) {
                second.atiput(pypx.size() - 1 - k, 2.0);
            }
        }
        // Moved off the solution, so that the next run iterates.
        model.parts[1]->setqX(col3(1.6, 0.05, 0.0));
        std::string out = capturedLog([&] { solver.runPosKine(); });
        return out + dump::stateOf(*mech.system);
    };
    const auto fresh = record(false, false);
    EXPECT_NE(fresh.find("Convergence"), std::string::npos);
    expectSameLines(record(true, true), fresh, "the records");
}

} // namespace
} // namespace Qor::testing
