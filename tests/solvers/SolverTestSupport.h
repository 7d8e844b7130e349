#pragma once

// Small models for the driver tests: parts (free, fixed, under gravity) in a System whose driver
// records its output times, a one-coordinate constraint for limits and test sets, and a log
// capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "joints/LimitIJ.h"
#include "model/ConstantGravity.h"
#include "model/Constraint.h"
#include "model/ForceTorqueItem.h"
#include "model/Part.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/SystemSolver.h"

namespace Qor::test {

// A driver that remembers the system time of every output it reports.
class RecordingSystemSolver : public SystemSolver {
public:
    using SystemSolver::SystemSolver;
    void output() override { outputTimes.push_back(system->qorTimeValue()); }
    std::vector<double> outputTimes;
};

// G = q² + value when unsatisfiable (no root for value > 0), else G = q - value, on one coordinate
// q of a part.
class CoordinateConstraint : public Constraint {
public:
    using Constraint::fillPosICJacob;

    CoordinateConstraint(Part* p, size_t axs, double val, bool unsat = false)
        : part(p), axis(axs), value(val), unsatisfiable(unsat) {}

    // Axes 0-2 are the position coordinates, 3-6 the Euler parameters.
    double q() const { return axis < 3 ? part->qX()->at(axis) : part->getqE()->at(axis - 3); }
    double pGpq() const { return unsatisfiable ? 2.0 * q() : 1.0; }
    double ppGpqpq() const { return unsatisfiable ? 2.0 : 0.0; }

    void calcPostDynCorrectorIteration() override { aG = unsatisfiable ? q() * q() + value : q() - value; }
    void useEquationNumbers() override { iq = part->iqX() + axis; }
    void fillPosICError(ColPtr col) override {
        Constraint::fillPosICError(col);
        col->atiplusNumber(iq, lam * pGpq());
    }
    void fillPosICJacob(SpMatPtr mat) override {
        mat->atijplusNumber(iG, iq, pGpq());
        mat->atijplusNumber(iq, iG, pGpq());
        mat->atijplusNumber(iq, iq, lam * ppGpqpq());
    }
    void fillPosKineJacob(SpMatPtr mat) override { mat->atijplusNumber(iG, iq, pGpq()); }
    void fillVelICJacob(SpMatPtr mat) override {
        mat->atijplusNumber(iG, iq, pGpq());
        mat->atijplusNumber(iq, iG, pGpq());
    }
    void fillAccICIterError(ColPtr col) override {
        col->atiplusNumber(iq, lam * pGpq());
        double qdot = part->qXdot()->at(axis);
        double qddot = part->qXddot()->at(axis);
        col->atiplusNumber(iG, pGpq() * qddot + ppGpqpq() * qdot * qdot);
    }
    std::string constraintSpec() override { return "CoordinateConstraint"; }

    Part* part;
    size_t axis;
    double value;
    bool unsatisfiable;
    size_t iq = SIZE_MAX;
};

// A limit on one position coordinate of a part ("=<" or "=>" value), or, when made active, a
// plain set of coordinate constraints.
class CoordinateLimit : public LimitIJ {
public:
    static std::shared_ptr<CoordinateLimit> on(const std::shared_ptr<Part>& part, size_t axis,
                                               const std::string& sense, double value) {
        auto limit = CREATE<CoordinateLimit>::With();
        limit->type = sense;
        limit->limit = value;
        limit->tol = 1.0e-9;
        limit->addConstraint(std::make_shared<CoordinateConstraint>(part.get(), axis, value));
        return limit;
    }
    // An always-active set holding the given constraints.
    static std::shared_ptr<CoordinateLimit> holding(const std::vector<std::shared_ptr<Constraint>>& cons) {
        auto set = CREATE<CoordinateLimit>::With();
        for (const auto& con : cons) {
            set->addConstraint(con);
        }
        set->active = true;
        set->type = "=<";
        set->tol = 1.0e99;
        return set;
    }
    int activations = 0;
    void activate() override {
        activations++;
        LimitIJ::activate();
    }
};

// Proposes a fixed step size to the integrator.
class StepProposer : public ForceTorqueItem {
public:
    explicit StepProposer(double hh) : h(hh) {}
    double suggestSmallerOrAcceptDynStepSize(double hnew) override { return std::min(h, hnew); }
    double suggestSmallerOrAcceptDynFirstStepSize(double hnew) override { return std::min(h, hnew); }
    double h;
};

inline std::shared_ptr<FullColumn<double>> col(std::initializer_list<double> values) {
    return std::make_shared<FullColumn<double>>(values);
}

struct Model {
    std::shared_ptr<System> system = std::make_shared<System>();
    std::shared_ptr<RecordingSystemSolver> solver;

    Model() {
        solver = std::make_shared<RecordingSystemSolver>(system.get());
        solver->initialize();
        system->systemSolver = solver;
    }

    std::shared_ptr<Part> addPart(double mass, std::initializer_list<double> moments,
                                  std::initializer_list<double> qX, std::initializer_list<double> qE) {
        auto part = CREATE<Part>::With();
        part->m = mass;
        part->aJ = std::make_shared<DiagonalMatrix<double>>(moments);
        part->setqX(col(qX));
        part->setqE(col(qE));
        part->qXdot(col({0.0, 0.0, 0.0}));
        part->omeOpO(col({0.0, 0.0, 0.0}));
        part->qXddot(col({0.0, 0.0, 0.0}));
        part->qEddot(col({0.0, 0.0, 0.0, 0.0}));
        system->addPart(part);
        return part;
    }
    std::shared_ptr<Part> addFixedPart(std::initializer_list<double> qX = {0.0, 0.0, 0.0},
                                       std::initializer_list<double> qE = {0.0, 0.0, 0.0, 1.0}) {
        auto part = addPart(1.0, {1.0, 1.0, 1.0}, qX, qE);
        part->asFixed();
        return part;
    }
    void addGravity(std::initializer_list<double> g) {
        system->addForceTorque(CREATE<ConstantGravity>::With(col(g)));
    }
    // The initialisation loop and postInput, as a run does before its solves.
    void prepare() {
        system->initializeAll();
        system->partsJointsMotionsLimitsForcesTorquesDo(
            [](std::shared_ptr<Item> item) { item->postInput(); });
    }
};

// Runs f with standard output captured and returns the lines written.
template <typename F> std::vector<std::string> capturedLines(F&& f) {
    ::testing::internal::CaptureStdout();
    try {
        f();
    } catch (...) {
        ::testing::internal::GetCapturedStdout();
        throw;
    }
    std::istringstream text(::testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

inline bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Expects f to raise E whose what() is the message.
#define EXPECT_THROW_MESSAGE(statement, E, message)                                                          \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
            ADD_FAILURE() << "no exception";                                                                 \
        } catch (const E& e) {                                                                               \
            EXPECT_EQ(std::string(e.what()), message);                                                       \
        }                                                                                                    \
    } while (0)

} // namespace Qor::test
