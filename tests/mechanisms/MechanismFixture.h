#pragma once

// Building blocks for mechanisms made in code through the object interface: a System with a fixed
// ground part, parts placed by position and rotation, markers, joints, motions and limits, and a
// probe that records the solver's state at every accelerated step of a run.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "joints/Joint.h"
#include "joints/LimitIJ.h"
#include "joints/PrescribedMotion.h"
#include "CaptureLog.h"
#include "model/ConstantGravity.h"
#include "model/EndFramec.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "solvers/SystemSolver.h"
#include "symbolic/Symbolic.h"
#include "textmodel/ExternalSystem.h"

namespace Qor::testing {

using ColPtr = std::shared_ptr<FullColumn<double>>;
using MatPtr = std::shared_ptr<FullMatrix<double>>;
using EndFramePtr = std::shared_ptr<EndFramec>;

inline ColPtr col3(double x, double y, double z) {
    return std::make_shared<FullColumn<double>>(std::initializer_list<double>{x, y, z});
}

// A copy of a column: the solver updates state columns in place.
inline ColPtr copyOf(const ColPtr& col) {
    return std::make_shared<FullColumn<double>>(*col);
}

// A joint without constraints whose acceleration hook calls a function: it sees the state after
// every acceleration solve (initial conditions and each kinematic step).
class ProbeJoint : public Joint {
public:
    ProbeJoint() : Joint("Probe") {}
    void postAccIC() override {
        if (onAccelerations) {
            onAccelerations();
        }
    }
    std::function<void()> onAccelerations;
};

class Mechanism {
public:
    Mechanism() {
        system = std::make_shared<System>();
        // Run from code: the host channel has nothing to rebuild or report.
        static int hostToken = 0;
        system->externalSystem->thirdLink = &hostToken;
        ground = addPart("Ground", col3(0, 0, 0), FullMatrix<double>::identitysptr(3), 1.0, 1.0);
        ground->asFixed();
    }

    // A part whose frame (its centre of mass, principal axes) is at qX with rotation aAOp.
    std::shared_ptr<Part> addPart(const std::string& name, ColPtr qX, MatPtr aAOp, double mass = 1.0,
                                  double inertia = 1.0) {
        auto part = CREATE<Part>::With(name);
        part->m = mass;
        part->aJ = std::make_shared<DiagonalMatrix<double>>(3);
        for (size_t i = 0; i < 3; i++) {
            part->aJ->at(i) = inertia;
        }
        part->setqX(qX);
        part->setaAap(aAOp);
        part->setqXdot(col3(0, 0, 0));
        part->setomeOpO(col3(0, 0, 0));
        part->setqXddot(col3(0, 0, 0));
        part->setqEddot(std::make_shared<FullColumn<double>>(4));
        system->addPart(part);
        return part;
    }

    // A marker at rpmp with rotation aApm in part axes; returns its first end frame.
    EndFramePtr addMarker(const std::shared_ptr<Part>& part, const std::string& name, ColPtr rpmp,
                          MatPtr aApm = FullMatrix<double>::identitysptr(3)) {
        auto marker = CREATE<MarkerFrame>::With(name);
        marker->setrpmp(rpmp);
        marker->setaApm(aApm);
        part->partFrame->addMarkerFrame(marker);
        return marker->endFrames->at(0);
    }

    template <typename J>
    std::shared_ptr<J> addJoint(const std::string& name, EndFramePtr frmI, EndFramePtr frmJ) {
        auto joint = CREATE<J>::With(name);
        joint->connectsItoJ(frmI, frmJ);
        system->addJoint(joint);
        return joint;
    }

    template <typename L>
    std::shared_ptr<L> addLimit(const std::string& name, EndFramePtr frmI, EndFramePtr frmJ, double limit,
                                const std::string& type, double tol) {
        auto lim = L::With();
        lim->setName(name);
        lim->limit = limit;
        lim->type = type;
        lim->tol = tol;
        lim->connectsItoJ(frmI, frmJ);
        system->addLimit(lim);
        return lim;
    }

    void addGravity(double gx, double gy, double gz) {
        system->addForceTorque(std::make_shared<ConstantGravity>(col3(gx, gy, gz)));
    }

    // phi0 + omega·t in the system's time.
    std::shared_ptr<Symbolic> linearInTime(double phi0, double omega) {
        return Symbolic::sum(Symbolic::sptrConstant(phi0),
                             Symbolic::times(Symbolic::sptrConstant(omega), system->time));
    }

    std::shared_ptr<ProbeJoint> addProbe(std::function<void()> f) {
        auto probe = CREATE<ProbeJoint>::With();
        probe->onAccelerations = std::move(f);
        system->addJoint(probe);
        return probe;
    }

    SystemSolver& solver() { return *system->systemSolver; }

    // The model as a run prepares it: the initialisation loop, then postInput on every item.
    void initializeModel() {
        system->initializeAll();
        system->partsJointsMotionsLimitsForcesTorquesDo(
            [](std::shared_ptr<Item> item) { item->postInput(); });
    }

    std::shared_ptr<System> system;
    std::shared_ptr<Part> ground;
};

// Settings of a kinematic run from 0 to tend with outputs every hout.
inline void setRun(SystemSolver& solver, double tend, double hout) {
    solver.tstart = 0.0;
    solver.tend = tend;
    solver.hout = hout;
    solver.hmax = hout;
}

// The rotation about z of a part whose z axis stays along global z.
inline double angleAboutZ(const std::shared_ptr<Part>& part) {
    auto aA = part->aAOp();
    return std::atan2(aA->at(1)->at(0), aA->at(0)->at(0));
}

} // namespace Qor::testing
