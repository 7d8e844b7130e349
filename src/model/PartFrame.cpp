/*
 * Keeps the coordinates, rates and accelerations of one rigid body as separate columns and passes
 * the solver's phases on to the markers and constraints attached to them. Numbers come in from the
 * solver's global columns at iqX and iqE, calcPostDynCorrectorIteration turns them into rotation
 * matrices and their derivatives, and the getters hand those matrices out by pointer. The lists
 * made by initialize() must exist before markers or fixing constraints are added, and iqX and iqE
 * must be set before any state column is filled or read. Redundant constraints are swapped for
 * wrappers in their own slots, so the lists keep their length and order.
 */
#include "model/PartFrame.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

#include "model/AbsConstraint.h"
#include "model/EndFramec.h"
#include "model/EulerConstraint.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/RedundantConstraint.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/KeptStorage.h"
#include "numerics/SparseMatrix.h"

namespace Qor {

PartFrame::PartFrame() : CartesianFrame() {
    qX = std::make_shared<FullColumn<double>>(3);
    qE = CREATE<EulerParameters<double>>::With(4);
    qXdot = std::make_shared<FullColumn<double>>(3);
    qEdot = CREATE<EulerParametersDot<double>>::With(4);
    qXddot = std::make_shared<FullColumn<double>>(3);
    qEddot = std::make_shared<FullColumn<double>>(4);
    // The rates hold their own pointer to the Euler parameters, so the pair has to be joined once
    // both exist.
    linkqEdot();
}

PartFrame::PartFrame(const std::string& str) : PartFrame() {
    name = str;
}

PartFrame::~PartFrame() = default;

// Makes both lists afresh, so a second call would drop the markers and constraints added since the
// first. The direct loops, such as markerFramesDo and fillConstraints, test for no null pointer
// and rely on this having run.
void PartFrame::initialize() {
    aGeu = CREATE<EulerConstraint>::With();
    aGeu->owner = this;
    aGabs = std::make_shared<std::vector<std::shared_ptr<Constraint>>>();
    markerFrames = std::make_shared<std::vector<MarkerPtr>>();
}

// Null while the frame belongs to no part; suggestSmallerOrAcceptDynStepSize then skips its own
// limits.
System* PartFrame::root() {
    return part != nullptr ? part->root() : nullptr;
}

// ---- Fan-out ----

void PartFrame::constraintsDo(const std::function<void(Item&)>& f) {
    if (aGeu != nullptr) {
        f(*aGeu);
    }
    if (aGabs != nullptr) {
        for (auto& con : *aGabs) {
            f(*con);
        }
    }
}

// Visits the markers first, then aGeu, then aGabs. The loops run over the live vectors, so f must
// not add or remove markers or constraints: a push_back could invalidate the iterator in use.
void PartFrame::fanOut(const std::function<void(Item&)>& f) {
    if (markerFrames != nullptr) {
        for (auto& mkr : *markerFrames) {
            f(*mkr);
        }
    }
    constraintsDo(f);
}

void PartFrame::markerFramesDo(const std::function<void(MarkerPtr)>& f) {
    for (auto& mkr : *markerFrames) {
        f(mkr);
    }
}

void PartFrame::aGabsDo(const std::function<void(std::shared_ptr<Constraint>)>& f) {
    for (auto& con : *aGabs) {
        f(con);
    }
}

// ---- Structure ----

void PartFrame::addMarkerFrame(MarkerPtr x) {
    x->setPartFrame(this);
    markerFrames->push_back(x);
}

// The first marker with the name decides: if it has no end frames the call throws, even when a
// later marker of the same name has some.
std::shared_ptr<EndFramec> PartFrame::endFrame(const std::string& str) {
    auto it = std::find_if(markerFrames->begin(), markerFrames->end(),
                           [&](const MarkerPtr& mkr) { return mkr->name == str; });
    if (it == markerFrames->end() || (*it)->endFrames == nullptr || (*it)->endFrames->empty()) {
        throw std::invalid_argument("No marker frame named \"" + str + "\" on part frame \"" + name + "\".");
    }
    return (*it)->endFrames->front();
}

// Appends six constraints on each call, so calling it twice holds every coordinate twice.
void PartFrame::asFixed() {
    // Each fixing constraint holds its coordinate at the value it has now, so the part stays where
    // it is (at the origin with identity orientation the constants are 0, 0, 0, 0, 0, 0).
    for (size_t axis = 0; axis < 6; axis++) {
        auto con = std::make_shared<AbsConstraint>(axis);
        con->initialize();
        con->owner = this;
        con->setConstant(con->coordinate());
        aGabs->push_back(con);
    }
}

// ---- Kinematic getters ----

PartFrame::MatPtr PartFrame::aAOp() {
    return qE->aA;
}

PartFrame::MatPtr PartFrame::aBOp() {
    return qE->aB;
}

PartFrame::MatPtr PartFrame::aC() {
    return qE->aC;
}

PartFrame::MatPtr PartFrame::aCdot() {
    return qEdot->aCdot;
}

PartFrame::ColOfMatPtr PartFrame::pAOppE() {
    return qE->pApE;
}

PartFrame::ColPtr PartFrame::omeOpO() {
    return qEdot->omeOpO();
}

// Needs aB and aBdot to match the present qE and qEdot, so calcPostDynCorrectorIteration has to
// follow any change of these before this is called.
PartFrame::ColPtr PartFrame::alpOpO() {
    // alpha = d(2·B·Ė)/dt = 2·(Ḃ·Ė + B·Ë).
    auto term1 = qEdot->aBdot->timesFullColumn(std::static_pointer_cast<FullColumn<double>>(qEdot));
    auto term2 = qE->aB->timesFullColumn(qEddot);
    return term1->plusFullColumn(term2)->times(2.0);
}

// ---- Setters ----

void PartFrame::setqX(ColPtr x) {
    qX->copyFrom(x);
}

void PartFrame::setqE(ColPtr x) {
    qE->copyFrom(x);
    // A fault noted by setaAap described the matrix given then, which no longer sets the
    // orientation.
    aAapFault.clear();
}

// The caller's column becomes the frame's, so a later setqsudot or setqsudotlam writes its numbers
// into that same object. Pass a fresh column if the caller still needs its values.
void PartFrame::setqXdot(ColPtr x) {
    qXdot = x;
}

void PartFrame::setqXddot(ColPtr x) {
    qXddot = x;
}

void PartFrame::setqEddot(ColPtr x) {
    qEddot = x;
}

// Puts a new object in qE, hence the relinking; anyone who kept the former qE pointer no longer
// follows this frame. What rotationFault finds is stored in aAapFault and not thrown here.
void PartFrame::setaAap(MatPtr mat) {
    qE = array_detail::operand(mat).asEulerParameters();
    linkqEdot();
    aAapFault = rotationFault(*mat);
}

// Works the rates out for the orientation held now, so set the orientation first. Changing qE
// afterwards leaves Ė as it is, and the angular velocity 2·B·Ė then differs from the omega given.
void PartFrame::setomeOpO(ColPtr omega) {
    qEdot = EulerParametersDot<double>::FromqEOpAndOmegaOpO(qE, omega);
}

// Needed whenever qE is replaced by another object, or the rates would go on using the old
// parameters. Setters that only write numbers into qE leave the link intact.
void PartFrame::linkqEdot() {
    if (qEdot != nullptr) {
        qEdot->qE = qE;
    }
}

// ---- Protocol ----

void PartFrame::calcPostDynCorrectorIteration() {
    qE->calcABC();
    qE->calcpApE();
    qEdot->calcAdotBdotCdot();
    qEdot->calcpAdotpE();
}

void PartFrame::initializeLocally() {
    fanOut([](Item& item) { item.initializeLocally(); });
}

void PartFrame::initializeGlobally() {
    fanOut([](Item& item) { item.initializeGlobally(); });
}

// The acceleration columns start from zero: cleared in place while only the frame holds them,
// else made anew (a holder of the earlier accelerations keeps them).
static void zeroed(std::shared_ptr<FullColumn<double>>& col, size_t n) {
    // True means the old column was kept and still holds its old numbers, so it must be cleared;
    // otherwise col now points to a new one.
    if (kept::resultColumn(col, n)) {
        col->zeroSelf();
    }
}

void PartFrame::postInput() {
    // Accelerations given before the run are not kept: each analysis finds its own.
    zeroed(qXddot, 3);
    zeroed(qEddot, 4);
    calcPostDynCorrectorIteration();
    fanOut([](Item& item) { item.postInput(); });
}

void PartFrame::preAccIC() {
    zeroed(qXddot, 3);
    zeroed(qEddot, 4);
    calcPostDynCorrectorIteration();
    fanOut([](Item& item) { item.preAccIC(); });
}

void PartFrame::prePosIC() {
    calcPostDynCorrectorIteration();
    fanOut([](Item& item) { item.prePosIC(); });
}

void PartFrame::prePosKine() {
    calcPostDynCorrectorIteration();
    fanOut([](Item& item) { item.prePosKine(); });
}

void PartFrame::preVelIC() {
    calcPostDynCorrectorIteration();
    fanOut([](Item& item) { item.preVelIC(); });
}

void PartFrame::postPosICIteration() {
    calcPostDynCorrectorIteration();
    fanOut([](Item& item) { item.postPosICIteration(); });
}

// A velocity analysis changes qXdot and qEdot but not the position, so only the rate matrices are
// recalculated.
void PartFrame::postVelIC() {
    qEdot->calcAdotBdotCdot();
    qEdot->calcpAdotpE();
    fanOut([](Item& item) { item.postVelIC(); });
}

void PartFrame::postPosIC() {
    fanOut([](Item& item) { item.postPosIC(); });
}

// Clears the memory of the last step's limits, so a limit that binds in the first step of a new
// run is logged again.
void PartFrame::preDyn() {
    translationLimitedLast = false;
    rotationLimitedLast = false;
    fanOut([](Item& item) { item.preDyn(); });
}

void PartFrame::postDynStep() {
    fanOut([](Item& item) { item.postDynStep(); });
}

void PartFrame::storeDynState() {
    fanOut([](Item& item) { item.storeDynState(); });
}

void PartFrame::useEquationNumbers() {
    fanOut([](Item& item) { item.useEquationNumbers(); });
}

void PartFrame::fillPosICError(ColPtr col) {
    fanOut([&](Item& item) { item.fillPosICError(col); });
}

void PartFrame::fillPosICJacob(SpMatPtr mat) {
    fanOut([&](Item& item) { item.fillPosICJacob(mat); });
}

void PartFrame::fillPosKineError(ColPtr col) {
    fanOut([&](Item& item) { item.fillPosKineError(col); });
}

void PartFrame::fillPosKineJacob(SpMatPtr mat) {
    fanOut([&](Item& item) { item.fillPosKineJacob(mat); });
}

void PartFrame::fillVelICError(ColPtr col) {
    fanOut([&](Item& item) { item.fillVelICError(col); });
}

void PartFrame::fillVelICJacob(SpMatPtr mat) {
    fanOut([&](Item& item) { item.fillVelICJacob(mat); });
}

void PartFrame::fillAccICIterError(ColPtr col) {
    fanOut([&](Item& item) { item.fillAccICIterError(col); });
}

void PartFrame::fillAccICIterJacob(SpMatPtr mat) {
    fanOut([&](Item& item) { item.fillAccICIterJacob(mat); });
}

// Each constraint is handed its own shared pointer so that it can put itself in the list. fanOut
// passes a plain Item reference and could not supply that pointer. Markers are not asked.
void PartFrame::fillConstraints(ConstraintListPtr allConstraints) {
    aGeu->fillConstraints(aGeu, allConstraints);
    for (auto& con : *aGabs) {
        con->fillConstraints(con, allConstraints);
    }
}

void PartFrame::fillEssenConstraints(ConstraintListPtr essenConstraints) {
    aGeu->fillEssenConstraints(aGeu, essenConstraints);
    for (auto& con : *aGabs) {
        con->fillEssenConstraints(con, essenConstraints);
    }
}

// ---- State columns ----

void PartFrame::fillqsu(ColPtr col) {
    col->atiputFullColumn(iqX, qX);
    col->atiputFullColumn(iqE, qE);
    markerFramesDo([&](MarkerPtr mkr) { mkr->fillqsu(col); });
}

void PartFrame::fillqsudot(ColPtr col) {
    col->atiputFullColumn(iqX, qXdot);
    col->atiputFullColumn(iqE, qEdot);
    markerFramesDo([&](MarkerPtr mkr) { mkr->fillqsudot(col); });
}

void PartFrame::fillqsuddotlam(ColPtr col) {
    col->atiputFullColumn(iqX, qXddot);
    col->atiputFullColumn(iqE, qEddot);
    fanOut([&](Item& item) { item.fillqsuddotlam(col); });
}

// Goes to the constraints as well as the markers, unlike fillqsu, because this column also carries
// the lam entries.
void PartFrame::fillqsulam(ColPtr col) {
    col->atiputFullColumn(iqX, qX);
    col->atiputFullColumn(iqE, qE);
    fanOut([&](Item& item) { item.fillqsulam(col); });
}

// Only passes the call to the markers; the weights at iqX and iqE are put in by the part.
void PartFrame::fillqsuWeights(DiagPtr diagMat) {
    markerFramesDo([&](MarkerPtr mkr) { mkr->fillqsuWeights(diagMat); });
}

void PartFrame::fillqsudotWeights(DiagPtr diagMat) {
    markerFramesDo([&](MarkerPtr mkr) { mkr->fillqsudotWeights(diagMat); });
}

// Writes into the existing columns, so the link from qEdot to qE holds. No matrix is recalculated
// here; that waits for calcPostDynCorrectorIteration.
void PartFrame::setqsu(ColPtr col) {
    qX->equalFullColumnAt(col, iqX);
    qE->equalFullColumnAt(col, iqE);
    fanOut([&](Item& item) { item.setqsu(col); });
}

void PartFrame::setqsudot(ColPtr col) {
    qXdot->equalFullColumnAt(col, iqX);
    qEdot->equalFullColumnAt(col, iqE);
    markerFramesDo([&](MarkerPtr mkr) { mkr->setqsudot(col); });
}

void PartFrame::setqsudotlam(ColPtr col) {
    qXdot->equalFullColumnAt(col, iqX);
    qEdot->equalFullColumnAt(col, iqE);
    fanOut([&](Item& item) { item.setqsudotlam(col); });
}

void PartFrame::setqsuddotlam(ColPtr col) {
    qXddot->equalFullColumnAt(col, iqX);
    qEddot->equalFullColumnAt(col, iqE);
    fanOut([&](Item& item) { item.setqsuddotlam(col); });
}

void PartFrame::setqsulam(ColPtr col) {
    qX->equalFullColumnAt(col, iqX);
    qE->equalFullColumnAt(col, iqE);
    fanOut([&](Item& item) { item.setqsulam(col); });
}

// ---- Redundancy ----

namespace {

// The namespace-qualified name of a dynamic type ("Qor::RedundantConstraint").
std::string qualifiedClassName(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string str = (status == 0 && demangled != nullptr) ? demangled : info.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, after str has
    // copied the text. On failure the pointer is null, which free accepts, and str holds the
    // mangled name.
    std::free(demangled);
    return str;
}

bool contains(const std::vector<size_t>& eqnNos, size_t eqnNo) {
    return std::find(eqnNos.begin(), eqnNos.end(), eqnNo) != eqnNos.end();
}

} // namespace

// Compares each constraint's equation number iG with the list: for numbers {12, 15}, a constraint
// with iG = 12 is wrapped and one with iG = 13 stays. A null list changes nothing.
void PartFrame::removeRedundantConstraints(EqnListPtr redundantEqnNos) {
    if (redundantEqnNos == nullptr) {
        return;
    }
    auto wrap = [&](std::shared_ptr<Constraint>& con) {
        // An already wrapped constraint is skipped, since reactivateRedundantConstraints takes off
        // one layer only.
        if (con->isRedundant() || !contains(*redundantEqnNos, con->iG)) {
            return;
        }
        auto wrapper = CREATE<RedundantConstraint>::With();
        // The wrapper must take hold of the constraint before the slot is overwritten below, as
        // the slot may be its last owner.
        wrapper->constraint = con;
        wrapper->owner = this;
        con = wrapper;
    };
    wrap(aGeu);
    for (auto& con : *aGabs) {
        wrap(con);
    }
}

void PartFrame::reactivateRedundantConstraints() {
    auto unwrap = [](std::shared_ptr<Constraint>& con) {
        if (con->isRedundant()) {
            // The unchecked cast relies on isRedundant() being true for RedundantConstraint
            // objects alone; another class answering true would make it undefined behaviour. The
            // slot gets back the very object that was wrapped, with its state.
            con = std::static_pointer_cast<RedundantConstraint>(con)->constraint;
        }
    };
    unwrap(aGeu);
    for (auto& con : *aGabs) {
        unwrap(con);
    }
}

// Writes nothing when no constraint is redundant. The heading names the part if there is one, else
// the frame itself.
void PartFrame::constraintsReport() {
    std::vector<std::shared_ptr<Constraint>> redundants;
    for (auto& con : *aGabs) {
        if (con->isRedundant()) {
            redundants.push_back(con);
        }
    }
    if (aGeu->isRedundant()) {
        redundants.push_back(aGeu);
    }
    if (redundants.empty()) {
        return;
    }
    std::string partName = part != nullptr ? part->classname() + " " + part->name : classname() + " " + name;
    logString("Qor: " + partName + " has the following constraint(s) removed: ");
    for (auto& con : redundants) {
        auto& c = *con;
        logString("Qor:     class " + qualifiedClassName(typeid(c)));
    }
}

// ---- Time stepping ----

double PartFrame::suggestSmallerOrAcceptDynStepSize(double hnew) {
    double hnew2 = hnew;
    System* sys = root();
    if (sys != nullptr) {
        double speed = qXdot->length();
        // A body almost at rest gets a huge step bound, which avoids dividing by zero and leaves
        // the limit without effect.
        double htran = speed < 1.0e-15 ? 1.0e99 : sys->translationLimit() / speed;
        // A limit that keeps binding step after step says so once, when it begins to bind: a part
        // spinning fast enough to be limited on every step would otherwise write the line as many
        // times as the run has steps.
        const bool translationBinds = hnew2 > htran;
        if (translationBinds) {
            if (!translationLimitedLast) {
                logString("Qor: Time step limited by translation limit per step.");
            }
            hnew2 = htran;
        }
        double omegaMagnitude = omeOpO()->length();
        double hrot = omegaMagnitude < 1.0e-15 ? 1.0e99 : sys->rotationLimit() / omegaMagnitude;
        // Compared with the step already cut for translation, so when both limits bind, rotation
        // is the tighter one.
        const bool rotationBinds = hnew2 > hrot;
        if (rotationBinds) {
            if (!rotationLimitedLast) {
                logString("Qor: Time step limited by rotation limit per step.");
            }
            hnew2 = hrot;
        }
        // Updated only after the messages above have tested the previous step's values. A limit
        // that lets go for one step is therefore logged again when it next binds.
        translationLimitedLast = translationBinds;
        rotationLimitedLast = rotationBinds;
    }
    // Each item receives the step as cut by those before it. Cuts made here are not recorded in
    // the two flags.
    fanOut([&](Item& item) { hnew2 = item.suggestSmallerOrAcceptDynStepSize(hnew2); });
    return hnew2;
}

// Rotation is tested first because, when both flags are set, it made the final cut. Null means
// neither of the frame's own limits bound, though a marker or constraint may still have shortened
// the step.
const char* PartFrame::lastStepLimit() const {
    return rotationLimitedLast      ? "rotation limit per step"
           : translationLimitedLast ? "translation limit per step"
                                    : nullptr;
}

} // namespace Qor
