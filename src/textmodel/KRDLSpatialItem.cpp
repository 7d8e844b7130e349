/*
 * Carries the pose, motion and mass data of parts, assemblies, reference points and markers into
 * the solver and brings the results back. A container's createQor checks its input, makes a solver
 * Part placed at the centre of mass in principal axes, and only then lets its reference points and
 * their markers build on that Part. After a solver output, updateFromQor converts the Part's state
 * back to the container's own origin and units and appends one entry to each of eighteen parallel
 * series. Frame playback, comparison with the file's series and logging all read those series by
 * index.
 */
#include "textmodel/KRDLSpatialItem.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "model/CartesianFrame.h"
#include "model/EndFramec.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerAngles.h"
#include "numerics/EulerParameters.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/Numeric.h"
#include "textmodel/KRDLAssembly.h"

namespace Qor {

namespace {

using ColPtr = KRDLSpatialItem::ColPtr;
using Column = FullColumn<double>;
using RowPtr = KRDLSpatialItem::RowPtr;
using MatPtr = KRDLSpatialItem::MatPtr;

RowPtr newRow() {
    return std::make_shared<FullRow<double>>();
}

// Entry i of a series; std::out_of_range beyond it (also for a series never made).
double entry(const RowPtr& row, size_t i) {
    if (!row || i >= row->size()) {
        throw std::out_of_range("invalid vector subscript");
    }
    return (*row)[i];
}

ColPtr columnAt(const RowPtr& x, const RowPtr& y, const RowPtr& z, size_t i) {
    return Column::xyz(entry(x, i), entry(y, i), entry(z, i));
}

// The three series grow together, so one index stays one vector; v must hold at least three
// entries.
void append(const RowPtr& x, const RowPtr& y, const RowPtr& z, const ColPtr& v) {
    x->push_back((*v)[0]);
    y->push_back((*v)[1]);
    z->push_back((*v)[2]);
}

std::string quantityMessage(KRDLItem& item, const std::string& quantity, const std::string& what) {
    return item.fullName("") + ": " + quantity + " " + what;
}

void checkFinite(KRDLItem& item, const std::string& quantity, double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(quantityMessage(item, quantity, "is not finite"));
    }
}

// The shape is tested first because the loop would otherwise dereference a null column or accept
// one of the wrong length.
void checkFinite(KRDLItem& item, const std::string& quantity, const ColPtr& col) {
    if (!col || col->size() != 3) {
        throw std::invalid_argument(quantityMessage(item, quantity, "does not hold 3 values"));
    }
    for (double x : *col) {
        checkFinite(item, quantity, x);
    }
}

// A matrix that CartesianFrame::rotationFault accepts: 3x3, finite, max |AᵀA - I| within 1e-3
// (a matrix written with six digits passes) and det A > 0.
void checkRotation(KRDLItem& item, const std::string& quantity, const MatPtr& mat) {
    // The loop stops at the first missing or short row, so a null row is never dereferenced.
    bool shaped = mat && mat->size() == 3;
    for (size_t i = 0; shaped && i < 3; i++) {
        shaped = (*mat)[i] && (*mat)[i]->size() == 3;
    }
    if (!shaped) {
        throw std::invalid_argument(quantityMessage(item, quantity, "is not a 3x3 matrix"));
    }
    // Done before rotationFault so that a NaN or infinite entry is reported as not finite.
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            checkFinite(item, quantity, mat->rowAt(i)[j]);
        }
    }
    // An empty text means the matrix is accepted; otherwise the text becomes the end of the error
    // message.
    std::string fault = CartesianFrame::rotationFault(*mat);
    if (!fault.empty()) {
        throw std::invalid_argument(quantityMessage(item, quantity, fault));
    }
}

void checkPose(KRDLSpatialItem& item) {
    checkFinite(item, "position3D", item.position3D);
    checkRotation(item, "rotationMatrix", item.rotationMatrix);
}

} // namespace

// ---- KRDLSpatialItem ----

KRDLSpatialItem::KRDLSpatialItem() {
    position3D = Column::xyz(0.0, 0.0, 0.0);
    rotationMatrix = FullMatrix<double>::identitysptr(3);
    // The saved pose starts out sharing these objects. That is harmless to it because the setters
    // put new objects in place instead of writing into the old ones.
    savedPosition3D = position3D;
    savedRotationMatrix = rotationMatrix;
    xs = newRow();
    ys = newRow();
    zs = newRow();
    bryxs = newRow();
    bryys = newRow();
    bryzs = newRow();
}

void KRDLSpatialItem::setPosition3D(double x, double y, double z) {
    position3D = Column::xyz(x, y, z);
}

// Copies the values, so the caller's column can change later without moving this item. The pointer
// must not be null.
void KRDLSpatialItem::setPosition3D(ColPtr position) {
    position3D = std::make_shared<FullColumn<double>>(*position);
}

void KRDLSpatialItem::setRotationMatrix(double a11, double a12, double a13, double a21, double a22,
                                        double a23, double a31, double a32, double a33) {
    rotationMatrix =
        std::make_shared<FullMatrix<double>>(std::initializer_list<std::initializer_list<double>>{
            {a11, a12, a13}, {a21, a22, a23}, {a31, a32, a33}});
}

void KRDLSpatialItem::setRotationMatrix(MatPtr matrix) {
    rotationMatrix = matrix->copy();
}

void KRDLSpatialItem::getPosition3D(double& x, double& y, double& z) {
    x = (*position3D)[0];
    y = (*position3D)[1];
    z = (*position3D)[2];
}

// The Euler parameters keep at index 3 the value that this interface passes first, so the identity
// rotation comes out as (1, 0, 0, 0) from a stored (0, 0, 0, 1). setQuarternions applies the
// reverse order.
void KRDLSpatialItem::getQuarternions(double& q0, double& q1, double& q2, double& q3) {
    auto e = rotationMatrix->asEulerParameters();
    q0 = (*e)[3];
    q1 = (*e)[0];
    q2 = (*e)[1];
    q3 = (*e)[2];
}

void KRDLSpatialItem::setQuarternions(double q0, double q1, double q2, double q3) {
    auto e = CREATE<EulerParameters<double>>::With(ListD{q1, q2, q3, q0});
    // Has to run before aA is read, since it computes the matrix from the four values.
    e->calc();
    rotationMatrix = e->aA->copy();
}

// Returns to the pose that updateFromQor last saved, for example after updateForFrame has moved
// the item to another output. Velocities and accelerations are not restored.
void KRDLSpatialItem::restorePosRot() {
    position3D = savedPosition3D;
    rotationMatrix = savedRotationMatrix;
}

ColPtr KRDLSpatialItem::getPosition3D(size_t i) {
    return columnAt(xs, ys, zs, i);
}

// The series hold angles, not matrices, so the matrix is rebuilt here. The axis order 1, 2, 3 must
// agree with the bryantAngles call that updateFromQor records with, and it must be set before calc
// uses it.
MatPtr KRDLSpatialItem::getRotationMatrix(size_t i) {
    EulerAngles<double> angles{entry(bryxs, i), entry(bryys, i), entry(bryzs, i)};
    angles.setRotOrder(1, 2, 3);
    angles.calc();
    return angles.aA->copy();
}

// Interpolates between two unit quaternions: f = 0 gives qold and f = 1 gives the rotation of
// qnew. Halfway from (0, 0, 0, 1) to (0, 0, 0.7071, 0.7071), d is 0.7071 and theta 45 degrees, so
// both weights are 0.5412 and the result is (0, 0, 0.3827, 0.9239), half of the 90 degree turn.
KRDLSpatialItem::EulerParsPtr KRDLSpatialItem::slerp(const EulerParsPtr& qold, const EulerParsPtr& qnew,
                                                     double f) {
    double d = 0.0;
    for (size_t i = 0; i < 4; i++) {
        d += (*qold)[i] * (*qnew)[i];
    }
    // q and -q are one rotation: take the target on the near side, so the path is the shorter arc.
    double sign = d < 0.0 ? -1.0 : 1.0;
    d = std::abs(d);
    auto answer = CREATE<EulerParameters<double>>::With(static_cast<size_t>(4));
    // Equal rotations give theta = 0 and a division by zero below, and rounding can lift d just
    // above 1, where acos yields NaN. Either way qold is already the answer.
    if (d >= 1.0) {
        for (size_t i = 0; i < 4; i++) {
            (*answer)[i] = (*qold)[i];
        }
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        double a = std::sin((1.0 - f) * theta) / s;
        double b = sign * std::sin(f * theta) / s;
        for (size_t i = 0; i < 4; i++) {
            (*answer)[i] = a * (*qold)[i] + b * (*qnew)[i];
        }
    }
    // The four values are conditioned before calc, so that the matrix is computed from the final
    // ones.
    answer->conditionSelf();
    answer->calc();
    return answer;
}

// ---- KRDLSpatialContainer ----

KRDLSpatialContainer::KRDLSpatialContainer() {
    velocity3D = Column::xyz(0.0, 0.0, 0.0);
    omega3D = Column::xyz(0.0, 0.0, 0.0);
    acceleration3D = Column::xyz(0.0, 0.0, 0.0);
    alpha3D = Column::xyz(0.0, 0.0, 0.0);
    refPoints = std::make_shared<RefPointList>();
    refCurves = std::make_shared<ItemList>();
    refSurfaces = std::make_shared<ItemList>();
    // The position and angle series were already made by the base constructor; these are the
    // twelve that only a container has.
    for (RowPtr* row : {&vxs, &vys, &vzs, &omexs, &omeys, &omezs, &axs, &ays, &azs, &alpxs, &alpys, &alpzs}) {
        *row = newRow();
    }
    // A container starts with a mass marker because rOcmO, qEp, createQor and updateFromQor
    // dereference it without a test.
    setPrincipalMassMarker(std::make_shared<KRDLPrincipalMassMarker>());
}

KRDLSpatialContainer* KRDLSpatialContainer::partOrAssembly() {
    return this;
}

// Empties the container of its reference geometry and results and gives it a new mass marker. The
// current pose and velocities stay as they are.
void KRDLSpatialContainer::initialize() {
    refPoints = std::make_shared<RefPointList>();
    refCurves = std::make_shared<ItemList>();
    refSurfaces = std::make_shared<ItemList>();
    for (RowPtr* row : {&xs, &ys, &zs, &bryxs, &bryys, &bryzs, &vxs, &vys, &vzs, &omexs, &omeys, &omezs, &axs,
                        &ays, &azs, &alpxs, &alpys, &alpzs}) {
        *row = newRow();
    }
    // Belongs to the series just dropped; updateFromQor stores a new one when it next finds xs
    // empty.
    inputRotationMatrix.reset();
    setPrincipalMassMarker(KRDLPrincipalMassMarker::With());
}

void KRDLSpatialContainer::deleteQor() {
    KRDLItem::deleteQor();
    for (auto& refPoint : *refPoints) {
        refPoint->deleteQor();
    }
}

// Null before createQor has run and also when qorItem is some other kind of solver object, so
// callers test the result.
std::shared_ptr<Part> KRDLSpatialContainer::qorPart() const {
    return std::dynamic_pointer_cast<Part>(qorItem);
}

void KRDLSpatialContainer::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    requireSolverObjects(system, units);
    // A run never starts from values that are not numbers or from a matrix that is no rotation.
    checkPose(*this);
    checkFinite(*this, "velocity3D", velocity3D);
    checkFinite(*this, "omega3D", omega3D);
    // The container's own values are all checked before the Part is made, so bad input here adds
    // nothing to the system.
    auto& massMarker = *principalMassMarker;
    checkFinite(*this, "principal mass marker position3D", massMarker.position3D);
    checkRotation(*this, "principal mass marker rotationMatrix", massMarker.rotationMatrix);
    checkFinite(*this, "mass", massMarker.mass);
    for (size_t i = 0; i < 3; i++) {
        checkFinite(*this, "moment of inertia", massMarker.momentOfInertias->at(i));
    }

    auto part = CREATE<Part>::With(fullName(""));
    // Set before the reference points are visited, because their markers find the Part through
    // qorPart.
    qorItem = part;
    part->m = massMarker.mass / units->mass;
    part->aJ = std::make_shared<DiagonalMatrix<double>>(3);
    for (size_t i = 0; i < 3; i++) {
        // Moments are about the principal axes, so three diagonal entries suffice; a moment of 6
        // with an inertia unit of 2 is passed on as 3.
        part->aJ->at(i) = massMarker.momentOfInertias->at(i) / units->inertia;
    }
    // The solver places a Part by its centre of mass and principal axes, so the values passed are
    // rOcmO and qEp, not the container's own position and matrix.
    part->setqX(rOcmO()->times(1.0 / units->length));
    part->qE(qEp());
    part->setqXdot(vOcmO()->times(1.0 / units->velocity));
    part->setomeOpO(omeOpO()->times(1.0 / units->angularVelocity));
    // Accelerations start from zero, with three entries for the position and four for the Euler
    // parameters.
    part->setqXddot(Column::xyz(0.0, 0.0, 0.0));
    part->setqEddot(std::make_shared<FullColumn<double>>(4));
    system->addPart(part);
    // Comes after addPart and the pose because each marker attaches itself to this Part's frame.
    for (auto& refPoint : *refPoints) {
        refPoint->createQor(system, units);
    }
    for (auto& curve : *refCurves) {
        curve->createQor(system, units);
    }
    for (auto& surface : *refSurfaces) {
        surface->createQor(system, units);
    }
}

ColPtr KRDLSpatialContainer::vOcmO() {
    throw SimulationStoppingError("To be implemented.");
}

ColPtr KRDLSpatialContainer::omeOpO() {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::updateFromQor() {
    auto part = qorPart();
    if (!part) {
        throw SimulationStoppingError(fullName("") + " has no solver part.");
    }
    const auto units = qorUnits(); // held: a lone item gets units of its own
    const Units& u = *units;
    auto& massMarker = *principalMassMarker;
    // Everything read from the Part is about the centre of mass and in solver units. It is scaled
    // here first, so the formulas below work in the model's units throughout.
    auto rOcmO = part->qX()->times(u.length);
    auto aAOp = part->aAOp();
    auto vOcmO = part->qXdot()->times(u.velocity);
    auto omega = part->omeOpO()->times(u.angularVelocity);
    auto aOcmO = part->qXddot()->times(u.acceleration);
    auto alpha = part->alpOpO()->times(u.angularAcceleration);

    // The part frame is the principal frame: aAOp = aAOc·aAcm, so aAOc = aAOp·aAcmᵀ, and the
    // container's origin lies r = aAOc·rcmc behind the centre of mass.
    rotationMatrix = aAOp->timesTransposeFullMatrix(massMarker.rotationMatrix);
    // With the mass marker at (1, 0, 0) and the container turned 90 degrees about z, r is (0, 1,
    // 0); a centre of mass at (5, 5, 0) then puts the origin at (5, 4, 0).
    auto r = rotationMatrix->timesFullColumn(massMarker.position3D);
    position3D = rOcmO->minusFullColumn(r);
    savedPosition3D = position3D;
    savedRotationMatrix = rotationMatrix;
    omega3D = omega;
    alpha3D = alpha;
    // v = vcm - ω × r,  a = acm - α × r - ω × (ω × r)
    velocity3D = vOcmO->minusFullColumn(omega->cross(r));
    acceleration3D = aOcmO->minusFullColumn(alpha->cross(r))->minusFullColumn(omega->cross(omega->cross(r)));

    // Must come before the appends, since xs is empty only for the first state of a run.
    if (xs->empty()) {
        // The input state keeps its matrix, so a written model need not rebuild it from angles.
        inputRotationMatrix = rotationMatrix->copy();
    }
    // All eighteen series grow by one entry per call, which is what lets one index stand for the
    // same output in each of them.
    append(xs, ys, zs, position3D);
    append(bryxs, bryys, bryzs, rotationMatrix->bryantAngles());
    append(vxs, vys, vzs, velocity3D);
    append(omexs, omeys, omezs, omega3D);
    append(axs, ays, azs, acceleration3D);
    append(alpxs, alpys, alpzs, alpha3D);
}

// Overwrites the current state with that of one recorded output; the saved pose is left alone for
// restorePosRot. An index past the end throws in the first lookup, before any member has changed.
void KRDLSpatialContainer::updateForFrame(size_t index) {
    position3D = getPosition3D(index);
    rotationMatrix = getRotationMatrix(index);
    velocity3D = getVelocity3D(index);
    omega3D = getOmega3D(index);
    acceleration3D = getAcceleration3D(index);
    alpha3D = getAlpha3D(index);
}

// Logs each value of the newest output that differs from the file's series; a difference does not
// stop the run. Nothing happens unless both the file and this run have entries.
void KRDLSpatialContainer::compareResults(AnalysisType /*analysisType*/) {
    if (!inxs || inxs->empty() || !xs || xs->empty()) {
        return;
    }
    const auto units = qorUnits(); // held: a lone item gets units of its own
    const Units& u = *units;
    // The latest output of this run, against the entry of the file's series at the same index.
    const size_t i = xs->size() - 1;
    struct Pair {
        const char* label;
        RowPtr computed;
        RowPtr input;
        double tol;
    };
    // Each tolerance is a millionth of the quantity's unit, so it follows the model's scale: a
    // length unit of 1000 allows a difference of 0.001.
    const Pair pairs[] = {
        {" xs ", xs, inxs, u.length * 1.0e-6},
        {" ys ", ys, inys, u.length * 1.0e-6},
        {" zs ", zs, inzs, u.length * 1.0e-6},
        {" bryxs ", bryxs, inbryxs, u.angle * 1.0e-6},
        {" bryys ", bryys, inbryys, u.angle * 1.0e-6},
        {" bryzs ", bryzs, inbryzs, u.angle * 1.0e-6},
        {" vxs ", vxs, invxs, u.velocity * 1.0e-6},
        {" vys ", vys, invys, u.velocity * 1.0e-6},
        {" vzs ", vzs, invzs, u.velocity * 1.0e-6},
        {" omexs ", omexs, inomexs, u.angularVelocity * 1.0e-6},
        {" omeys ", omeys, inomeys, u.angularVelocity * 1.0e-6},
        {" omezs ", omezs, inomezs, u.angularVelocity * 1.0e-6},
        {" axs ", axs, inaxs, u.acceleration * 1.0e-6},
        {" ays ", ays, inays, u.acceleration * 1.0e-6},
        {" azs ", azs, inazs, u.acceleration * 1.0e-6},
        {" alpxs ", alpxs, inalpxs, u.angularAcceleration * 1.0e-6},
        {" alpys ", alpys, inalpys, u.angularAcceleration * 1.0e-6},
        {" alpzs ", alpzs, inalpzs, u.angularAcceleration * 1.0e-6},
    };
    for (const auto& pair : pairs) {
        // The first series without an entry at this index ends the comparison for this output; the
        // pairs before it have already been compared.
        if (!pair.computed || !pair.input || i >= pair.computed->size() || i >= pair.input->size()) {
            return;
        }
        double computed = (*pair.computed)[i];
        double input = (*pair.input)[i];
        if (!Numeric::equaltol(computed, input, pair.tol)) {
            std::ostringstream line;
            // Keeps the decimal point and digit grouping independent of the program's global
            // locale.
            line.imbue(std::locale::classic());
            line << i << pair.label << computed << " != " << input << " tol = " << pair.tol;
            logString(line.str());
        }
    }
}

void KRDLSpatialContainer::outputResults(AnalysisType /*analysisType*/) {
    // The counterpart of compareResults: values are logged only when the file brought no series to
    // compare with.
    if (inxs && !inxs->empty()) {
        return;
    }
    if (xs->empty()) {
        return;
    }
    const size_t i = xs->size() - 1;
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << i << " " << (*xs)[i] << ", " << (*ys)[i] << ", " << (*zs)[i] << ", " << (*bryxs)[i] << ", "
         << (*bryys)[i] << ", " << (*bryzs)[i];
    logString(line.str());
}

// The list owns the reference point, while owner is a plain pointer back, so the two do not keep
// each other alive.
void KRDLSpatialContainer::addRefPoint(std::shared_ptr<KRDLRefPoint> refPoint) {
    refPoints->push_back(refPoint);
    refPoint->owner = this;
}

// The marker gets a reference point of its own. That point starts at the origin with the identity
// matrix, so the marker's pose is then relative to the container itself.
void KRDLSpatialContainer::addMarker(std::shared_ptr<KRDLMarker> marker) {
    auto refPoint = KRDLRefPoint::With();
    addRefPoint(refPoint);
    refPoint->addMarker(marker);
}

// Builds a new flat list on each call; adding to it does not attach a marker to the container.
std::shared_ptr<KRDLSpatialContainer::MarkerList> KRDLSpatialContainer::markerList() {
    auto list = std::make_shared<MarkerList>();
    for (auto& refPoint : *refPoints) {
        list->insert(list->end(), refPoint->markers->begin(), refPoint->markers->end());
    }
    return list;
}

// Finds the lowest free number: with Marker0 and Marker2 present the answer is Marker1. The name
// is not reserved, so a second call before the marker is added gives the same one.
std::string KRDLSpatialContainer::generateUniqueMarkerName() {
    auto markers = markerList();
    for (size_t i = 0;; i++) {
        std::string candidate = "Marker" + std::to_string(i);
        bool taken = false;
        for (auto& marker : *markers) {
            if (marker->name == candidate) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            return candidate;
        }
    }
}

void KRDLSpatialContainer::setVelocity3D(double vx, double vy, double vz) {
    velocity3D = Column::xyz(vx, vy, vz);
}

void KRDLSpatialContainer::setVelocity3D(ColPtr velocity) {
    velocity3D = std::make_shared<FullColumn<double>>(*velocity);
}

void KRDLSpatialContainer::setOmega3D(double omex, double omey, double omez) {
    omega3D = Column::xyz(omex, omey, omez);
}

void KRDLSpatialContainer::setOmega3D(ColPtr omega) {
    omega3D = std::make_shared<FullColumn<double>>(*omega);
}

// Null is accepted here, but a marker must be in place before rOcmO, qEp or createQor is called.
void KRDLSpatialContainer::setPrincipalMassMarker(std::shared_ptr<KRDLPrincipalMassMarker> massMarker) {
    principalMassMarker = massMarker;
    if (massMarker) {
        massMarker->owner = this;
    }
}

// The centre of mass seen from the assembly, the reverse of the step updateFromQor takes: origin
// (5, 4, 0), turned 90 degrees about z, with the mass marker at (1, 0, 0) gives (5, 5, 0).
ColPtr KRDLSpatialContainer::rOcmO() {
    return position3D->plusFullColumn(rotationMatrix->timesFullColumn(principalMassMarker->position3D));
}

// Multiplies the container's matrix by the mass marker's to get the principal frame; updateFromQor
// undoes this with the transpose.
KRDLSpatialItem::EulerParsPtr KRDLSpatialContainer::qEp() {
    return rotationMatrix->timesFullMatrix(principalMassMarker->rotationMatrix)->asEulerParameters();
}

ColPtr KRDLSpatialContainer::getVelocity3D(size_t i) {
    return columnAt(vxs, vys, vzs, i);
}

ColPtr KRDLSpatialContainer::getOmega3D(size_t i) {
    return columnAt(omexs, omeys, omezs, i);
}

ColPtr KRDLSpatialContainer::getAcceleration3D(size_t i) {
    return columnAt(axs, ays, azs, i);
}

ColPtr KRDLSpatialContainer::getAlpha3D(size_t i) {
    return columnAt(alpxs, alpys, alpzs, i);
}

void KRDLSpatialContainer::updateQorFromPosition3D(double x, double y, double z) {
    updateQorFromPosition3D(Column::xyz(x, y, z));
}

// The item's own position changes in any case, and the solver part follows only if there is one,
// so this can also be called before createQor.
void KRDLSpatialContainer::updateQorFromPosition3D(ColPtr position) {
    setPosition3D(position);
    if (auto part = qorPart()) {
        part->setqX(rOcmO()->times(1.0 / qorUnits()->length));
    }
}

void KRDLSpatialContainer::updateQorFromRotationMatrix(double a11, double a12, double a13, double a21,
                                                       double a22, double a23, double a31, double a32,
                                                       double a33) {
    setRotationMatrix(a11, a12, a13, a21, a22, a23, a31, a32, a33);
    updateQorFromRotationMatrix(rotationMatrix);
}

void KRDLSpatialContainer::updateQorFromRotationMatrix(MatPtr matrix) {
    setRotationMatrix(matrix);
    if (auto part = qorPart()) {
        // Turning the container about its origin also swings the centre of mass around, so the
        // part's position must be sent along with its orientation.
        part->setqX(rOcmO()->times(1.0 / qorUnits()->length));
        part->setqE(qEp());
    }
}

// ---- KRDLPart ----

std::shared_ptr<KRDLPart> KRDLPart::With() {
    return CREATE<KRDLPart>::With();
}

KRDLPart* KRDLPart::part() {
    return this;
}

std::string KRDLPart::classname() {
    return "KRDLPart";
}

void KRDLPart::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    KRDLSpatialContainer::createQor(system, units);
    // The base call has to come first, because it makes the Part that is fixed here.
    if (isFixed) {
        qorPart()->asFixed();
    }
}

// Adds the turning of the arm from the origin to the centre of mass: with ω = (0, 0, 2) and an arm
// of (0, 1, 0) the centre moves by a further (-2, 0, 0). updateFromQor subtracts the same term.
ColPtr KRDLPart::vOcmO() {
    return velocity3D->plusFullColumn(omega3D->cross(rOcmO()->minusFullColumn(position3D)));
}

// A rigid body turns at one rate everywhere, so no shift to the centre of mass is needed.
ColPtr KRDLPart::omeOpO() {
    return std::make_shared<FullColumn<double>>(*omega3D);
}

// Sends the current pose to the solver part before a drag step and leaves its velocities alone. A
// part without a solver counterpart is skipped.
void KRDLPart::preQorrunDragStep(std::shared_ptr<System> /*system*/, std::shared_ptr<Units> units) {
    auto part = qorPart();
    if (!part) {
        return;
    }
    part->setqX(rOcmO()->times(1.0 / units->length));
    part->setqE(qEp());
}

// ---- KRDLPrincipalMassMarker ----

KRDLPrincipalMassMarker::KRDLPrincipalMassMarker() {
    name = "MassMarker";
    momentOfInertias = std::make_shared<DiagonalMatrix<double>>(ListD{1.0, 2.0, 3.0});
}

std::shared_ptr<KRDLPrincipalMassMarker> KRDLPrincipalMassMarker::With() {
    return CREATE<KRDLPrincipalMassMarker>::With();
}

std::string KRDLPrincipalMassMarker::classname() {
    return "KRDLPrincipalMassMarker";
}

void KRDLPrincipalMassMarker::setMomentOfInertias(double a, double b, double c) {
    momentOfInertias = std::make_shared<DiagonalMatrix<double>>(ListD{a, b, c});
}

// Shares the caller's matrix, unlike the three-number form. createQor reads entries 0 to 2 from
// it, so it must not be null by then.
void KRDLPrincipalMassMarker::setMomentOfInertias(std::shared_ptr<DiagonalMatrix<double>> diag) {
    momentOfInertias = diag;
}

// ---- KRDLRefItem, KRDLRefPoint ----

KRDLRefItem::KRDLRefItem() {
    markers = std::make_shared<MarkerList>();
}

void KRDLRefItem::addMarker(std::shared_ptr<KRDLMarker> marker) {
    markers->push_back(marker);
    // refItemOf finds the reference point through this pointer, so a marker must be added here
    // before rpmp or aApm can be used.
    marker->owner = this;
}

void KRDLRefItem::deleteQor() {
    KRDLItem::deleteQor();
    for (auto& marker : *markers) {
        marker->deleteQor();
    }
}

void KRDLRefItem::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    requireSolverObjects(system, units);
    // A reference point adds no level to names: its quantities are named as its own.
    checkFinite(*this, "reference point position3D", position3D);
    // The pose is checked before the markers are created, because each of them multiplies it into
    // its own position and matrix. The reference item makes no solver object of its own.
    checkRotation(*this, "reference point rotationMatrix", rotationMatrix);
    for (auto& marker : *markers) {
        marker->createQor(system, units);
    }
}

std::shared_ptr<KRDLRefPoint> KRDLRefPoint::With() {
    return CREATE<KRDLRefPoint>::With();
}

std::string KRDLRefPoint::classname() {
    return "KRDLRefPoint";
}

std::string KRDLRefPoint::fullName(const std::string& partialName) {
    return owner != nullptr ? owner->fullName(partialName) : partialName;
}

// ---- KRDLMarker ----

std::shared_ptr<KRDLMarker> KRDLMarker::With() {
    return CREATE<KRDLMarker>::With();
}

std::string KRDLMarker::classname() {
    return "KRDLMarker";
}

namespace {

// The reference point a marker sits on and the container that holds it.
KRDLSpatialItem& refItemOf(KRDLMarker& marker) {
    // The cast gives null both for a marker without an owner and for an owner of another kind, so
    // one test covers both.
    auto* refItem = dynamic_cast<KRDLSpatialItem*>(marker.owner);
    if (refItem == nullptr) {
        throw std::invalid_argument(marker.fullName("") + ": marker is not on a reference point");
    }
    return *refItem;
}

KRDLPrincipalMassMarker& massMarkerOf(KRDLSpatialItem& refItem, KRDLMarker& marker) {
    auto* container = dynamic_cast<KRDLSpatialContainer*>(refItem.owner);
    if (container == nullptr || !container->principalMassMarker) {
        throw std::invalid_argument(marker.fullName("") + ": marker is not on a part or assembly");
    }
    return *container->principalMassMarker;
}

} // namespace

// Goes from marker to container through the reference point, then into the principal axes about
// the centre of mass. With identity matrices, a reference point at (1, 0, 0), a marker at (0, 2,
// 0) and a mass marker at (1, 1, 0), p is (1, 2, 0) and the result (0, 1, 0).
ColPtr KRDLMarker::rpmp() {
    auto& refItem = refItemOf(*this);
    auto& massMarker = massMarkerOf(refItem, *this);
    auto p = refItem.position3D->plusFullColumn(refItem.rotationMatrix->timesFullColumn(position3D));
    return massMarker.rotationMatrix->transposeTimesFullColumn(p->minusFullColumn(massMarker.position3D));
}

// The same chain as rpmp for orientation only: reference point times marker, seen from the mass
// marker's axes.
MatPtr KRDLMarker::aApm() {
    auto& refItem = refItemOf(*this);
    auto& massMarker = massMarkerOf(refItem, *this);
    return massMarker.rotationMatrix->transposeTimesFullMatrix(
        refItem.rotationMatrix->timesFullMatrix(rotationMatrix));
}

void KRDLMarker::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    requireSolverObjects(system, units);
    checkPose(*this);
    auto* container = partOrAssembly();
    // Filled by the container's createQor, which therefore has to run before the marker's.
    auto part = container != nullptr ? container->qorPart() : nullptr;
    if (!part) {
        throw std::invalid_argument(fullName("") + ": marker has no solver part to sit on");
    }
    auto markerFrame = CREATE<MarkerFrame>::With(name);
    part->partFrame->addMarkerFrame(markerFrame);
    // Only the position is divided by a unit; a rotation matrix has none.
    markerFrame->setrpmp(rpmp()->times(1.0 / units->length));
    markerFrame->setaApm(aApm());
    // The item keeps the marker frame's first end frame, not the marker frame itself.
    qorItem = markerFrame->endFrames->at(0);
}

} // namespace Qor
