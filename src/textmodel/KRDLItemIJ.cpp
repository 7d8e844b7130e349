/*
 * Turns connectors between two markers into solver objects and collects their reactions after each
 * solve. The base finds both markers by full name, asks the concrete kind for a new solver object
 * through qorClassNew and connects it to the markers' frames; the joint level then adds it to the
 * system, and kinds with a parameter set it last. The markers' solver frames must therefore be
 * built before the connectors. Values are divided by the units on the way in and multiplied on the
 * way out. The long tail of the code supplies the factory, name and solver class of the kinds.
 */
#include "textmodel/KRDLItemIJ.h"

#include <cmath>
#include <stdexcept>

#include "joints/AngleJoint.h"
#include "joints/AtPointJoint.h"
#include "joints/CompoundJoint.h"
#include "joints/GearJoint.h"
#include "joints/InLineJoint.h"
#include "joints/InPlaneJoint.h"
#include "joints/Joint.h"
#include "model/EndFramec.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor {

namespace {

// A joint parameter that is not a number would make every equation of the run NaN.
void checkParameter(KRDLItem& item, const char* quantity, double value) {
    // Catches infinities as well as NaN. Called before the solver joint is built, so a bad value
    // adds nothing to the system.
    if (!std::isfinite(value)) {
        throw std::invalid_argument(item.fullName("") + ": " + quantity + " is not finite");
    }
}

// Gives the object made by qorClassNew under the type whose fields the caller sets. It must follow
// KRDLItemIJ::createQor: an empty qorItem fails the cast just as a wrong class does.
template <typename T> std::shared_ptr<T> solverJoint(KRDLItem& item) {
    auto joint = std::dynamic_pointer_cast<T>(item.qorItem);
    if (!joint) {
        throw std::logic_error(item.fullName("") + ": solver joint of an unexpected kind");
    }
    return joint;
}

} // namespace

// ---- KRDLItemIJ ----

void KRDLItemIJ::initialize() {
    // updateFromQor appends to these rows without testing them for null, so this must have run
    // before the first solve. Calling it again discards the results gathered so far. The rows read
    // from a file (infxs and its fellows) are not touched.
    for (RowPtr* row : {&fxs, &fys, &fzs, &txs, &tys, &tzs}) {
        *row = std::make_shared<FullRow<double>>();
    }
}

// Searches from the root, so the name must be the full one, such as /Assembly1/Part1/Marker1. A
// connector that belongs to no assembly ends in the same exception as an unknown name, and the
// result is therefore not null.
std::shared_ptr<KRDLMarker> KRDLItemIJ::markerNamed(const std::string& markerName) {
    KRDLAssembly* assembly = root();
    std::shared_ptr<KRDLMarker> marker = assembly != nullptr ? assembly->markerAt(markerName) : nullptr;
    if (!marker) {
        throw std::out_of_range(fullName("") + ": no marker " + krdlQuoted(markerName));
    }
    return marker;
}

std::shared_ptr<KRDLMarker> KRDLItemIJ::markerIAt() {
    // Looked up afresh on each call, with nothing cached, so a changed markerI takes effect at the
    // next createQor.
    return markerNamed(markerI);
}

std::shared_ptr<KRDLMarker> KRDLItemIJ::markerJAt() {
    return markerNamed(markerJ);
}

void KRDLItemIJ::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    requireSolverObjects(system, units);
    // Both markers are looked up before the solver object is made, so a missing one leaves
    // nothing half-connected.
    auto frameI = std::dynamic_pointer_cast<EndFramec>(markerIAt()->qorItem);
    auto frameJ = std::dynamic_pointer_cast<EndFramec>(markerJAt()->qorItem);
    // The cast also gives null when a marker's own createQor has not run yet, so this is where a
    // wrong building order shows up.
    if (!frameI || !frameJ) {
        throw std::logic_error(fullName("") + ": a marker has no solver frame");
    }
    // Virtual: the concrete kind decides which solver class is made. The name and the frames are
    // set here, the same way for the different kinds.
    auto item = qorClassNew();
    qorItem = item;
    item->setName(fullName(""));
    item->connectsItoJ(frameI, frameJ);
}

// Raises for a kind without an override. By then createQor has found both frames but not yet
// replaced qorItem.
std::shared_ptr<ItemIJ> KRDLItemIJ::qorClassNew() {
    throw SimulationStoppingError("To be implemented.");
}

// ---- KRDLConstraintSet ----

void KRDLConstraintSet::updateFromQor() {
    // Empty before createQor and after deleteQor, and null too for a solver object that is not a
    // Joint.
    auto joint = std::dynamic_pointer_cast<Joint>(qorItem);
    if (!joint) {
        throw SimulationStoppingError(fullName("") + " has no solver joint.");
    }
    const auto units = qorUnits(); // held: a lone item gets units of its own
    const Units& u = *units;
    // Force, torque and arm are brought to model units before they are combined, so the cross
    // product below is added to a torque in the same units.
    auto force = joint->aFX()->times(u.force);
    auto torque = joint->aTX()->times(u.torque);
    // The solver's torque acts about the origin of end frame I; about the global origin it is
    // T_O = T + rOeO × F.
    auto rOeO = joint->frmI->rOeO->times(u.length);
    // With F = (0, 0, 10), arm (2, 0, 0) and T = 0 the cross product is (0, -20, 0), which is then
    // the torque stored. The order of the factors matters: F × rOeO would turn the sign.
    auto torqueO = torque->plusFullColumn(rOeO->cross(force));
    // One value goes into each of the six rows per call, so they stay equally long and an index
    // means the same output time in them.
    fxs->push_back((*force)[0]);
    fys->push_back((*force)[1]);
    fzs->push_back((*force)[2]);
    txs->push_back((*torqueO)[0]);
    tys->push_back((*torqueO)[1]);
    tzs->push_back((*torqueO)[2]);
}

// Deliberately empty, as is outputResults below: the inherited versions raise, which would stop a
// run after its first result.
void KRDLConstraintSet::compareResults(AnalysisType /*analysisType*/) {}

void KRDLConstraintSet::outputResults(AnalysisType /*analysisType*/) {}

// ---- KRDLJoint and the joints with a parameter ----

void KRDLJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    // Must come first, as it creates the qorItem that is cast next. If the markers or the solver
    // class do not fit, it or the cast throws before addJoint is reached.
    KRDLItemIJ::createQor(system, units);
    system->addJoint(solverJoint<Joint>(*this));
}

void KRDLInPlaneJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    checkParameter(*this, "offset", offset);
    KRDLJoint::createQor(system, units);
    // The solver joint exists only after the call above, so the offset is set last, on the object
    // already handed to the system. With a length unit of 100, an offset of 250 becomes 2.5. The
    // cast accepts InPlaneJoint and classes derived from it, so qorClassNew of such a kind must
    // return one of these.
    solverJoint<InPlaneJoint>(*this)->offset = offset / units->length;
}

void KRDLCompoundJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    checkParameter(*this, "distanceIJ", distanceIJ);
    KRDLJoint::createQor(system, units);
    // A length, scaled like the offset. Zero, the value of an absent text line, passes the check.
    solverJoint<CompoundJoint>(*this)->distanceIJ = distanceIJ / units->length;
}

void KRDLAngleJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    checkParameter(*this, "theIzJz", theIzJz);
    KRDLJoint::createQor(system, units);
    // Handed over unscaled, as the one parameter here that is not treated as a length.
    solverJoint<AngleJoint>(*this)->theIzJz = theIzJz;
}

void KRDLGearJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    // Comes before the finiteness checks; a NaN compares unequal to 0.0 and is caught by these
    // instead. A radius absent from the text was read as 0.0 and so ends here. Both radii are
    // tested before the joint is built, so a refusal leaves the system unchanged.
    if (radiusI == 0.0 || radiusJ == 0.0) {
        throw SimulationStoppingError("Gear radius is zero.");
    }
    checkParameter(*this, "radiusI", radiusI);
    checkParameter(*this, "radiusJ", radiusJ);
    KRDLJoint::createQor(system, units);
    auto gear = solverJoint<GearJoint>(*this);
    // Both radii are divided by the same unit, so their ratio is kept: 300 and 100 with a length
    // unit of 100 become 3 and 1.
    gear->radiusI = radiusI / units->length;
    gear->radiusJ = radiusJ / units->length;
}

void KRDLRackPinionJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    // Same order as for the gear: zero first, then not finite, then building.
    if (pitchRadius == 0.0) {
        throw SimulationStoppingError("Rack pinion radius is zero.");
    }
    checkParameter(*this, "pitchRadius", pitchRadius);
    KRDLJoint::createQor(system, units);
    // The solver's class is RackPinJoint, shorter than the text model's name; the class made by
    // qorClassNew must match this cast.
    solverJoint<RackPinJoint>(*this)->pitchRadius = pitchRadius / units->length;
}

void KRDLScrewJoint::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    checkParameter(*this, "pitch", pitch);
    KRDLJoint::createQor(system, units);
    // Scaled as a length. Zero is let through, unlike a gear or rack radius.
    solverJoint<ScrewJoint>(*this)->pitch = pitch / units->length;
}

// ---- The joint kinds ----

std::shared_ptr<KRDLConstantVelocityJoint> KRDLConstantVelocityJoint::With() {
    // The way to make a joint in code: initialize is run right after construction, which gives the
    // joint its reaction rows. The other kinds below follow the same pattern of With, classname
    // and qorClassNew.
    return CREATE<KRDLConstantVelocityJoint>::With();
}

std::string KRDLConstantVelocityJoint::classname() {
    // This text reaches the file: KRDLJoint::storeOnLevel drops its first four characters and
    // writes "ConstantVelocityJoint" as the kind line. A changed literal changes the format, and
    // one without the "KRDL" prefix would lose letters of its own.
    return "KRDLConstantVelocityJoint";
}

std::shared_ptr<ItemIJ> KRDLConstantVelocityJoint::qorClassNew() {
    // The object must derive from Joint, or the cast in KRDLJoint::createQor throws. It comes back
    // unconnected; KRDLItemIJ::createQor names it and gives it its frames.
    return CREATE<ConstantVelocityJoint>::With();
}

std::shared_ptr<KRDLFixedJoint> KRDLFixedJoint::With() {
    return CREATE<KRDLFixedJoint>::With();
}

std::string KRDLFixedJoint::classname() {
    return "KRDLFixedJoint";
}

std::shared_ptr<ItemIJ> KRDLFixedJoint::qorClassNew() {
    return CREATE<FixedJoint>::With();
}

std::shared_ptr<KRDLRevoluteJoint> KRDLRevoluteJoint::With() {
    return CREATE<KRDLRevoluteJoint>::With();
}

std::string KRDLRevoluteJoint::classname() {
    return "KRDLRevoluteJoint";
}

std::shared_ptr<ItemIJ> KRDLRevoluteJoint::qorClassNew() {
    return CREATE<RevoluteJoint>::With();
}

std::shared_ptr<KRDLSphericalJoint> KRDLSphericalJoint::With() {
    return CREATE<KRDLSphericalJoint>::With();
}

std::string KRDLSphericalJoint::classname() {
    return "KRDLSphericalJoint";
}

std::shared_ptr<ItemIJ> KRDLSphericalJoint::qorClassNew() {
    return CREATE<SphericalJoint>::With();
}

std::shared_ptr<KRDLUniversalJoint> KRDLUniversalJoint::With() {
    return CREATE<KRDLUniversalJoint>::With();
}

std::string KRDLUniversalJoint::classname() {
    return "KRDLUniversalJoint";
}

std::shared_ptr<ItemIJ> KRDLUniversalJoint::qorClassNew() {
    return CREATE<UniversalJoint>::With();
}

std::shared_ptr<KRDLCylindricalJoint> KRDLCylindricalJoint::With() {
    return CREATE<KRDLCylindricalJoint>::With();
}

std::string KRDLCylindricalJoint::classname() {
    return "KRDLCylindricalJoint";
}

std::shared_ptr<ItemIJ> KRDLCylindricalJoint::qorClassNew() {
    return CREATE<CylindricalJoint>::With();
}

std::shared_ptr<KRDLPointInLineJoint> KRDLPointInLineJoint::With() {
    return CREATE<KRDLPointInLineJoint>::With();
}

std::string KRDLPointInLineJoint::classname() {
    return "KRDLPointInLineJoint";
}

std::shared_ptr<ItemIJ> KRDLPointInLineJoint::qorClassNew() {
    return CREATE<PointInLineJoint>::With();
}

std::shared_ptr<KRDLTranslationalJoint> KRDLTranslationalJoint::With() {
    return CREATE<KRDLTranslationalJoint>::With();
}

std::string KRDLTranslationalJoint::classname() {
    return "KRDLTranslationalJoint";
}

std::shared_ptr<ItemIJ> KRDLTranslationalJoint::qorClassNew() {
    return CREATE<TranslationalJoint>::With();
}

std::shared_ptr<KRDLLineInPlaneJoint> KRDLLineInPlaneJoint::With() {
    return CREATE<KRDLLineInPlaneJoint>::With();
}

std::string KRDLLineInPlaneJoint::classname() {
    return "KRDLLineInPlaneJoint";
}

std::shared_ptr<ItemIJ> KRDLLineInPlaneJoint::qorClassNew() {
    return CREATE<LineInPlaneJoint>::With();
}

std::shared_ptr<KRDLPlanarJoint> KRDLPlanarJoint::With() {
    return CREATE<KRDLPlanarJoint>::With();
}

std::string KRDLPlanarJoint::classname() {
    return "KRDLPlanarJoint";
}

std::shared_ptr<ItemIJ> KRDLPlanarJoint::qorClassNew() {
    return CREATE<PlanarJoint>::With();
}

std::shared_ptr<KRDLPointInPlaneJoint> KRDLPointInPlaneJoint::With() {
    return CREATE<KRDLPointInPlaneJoint>::With();
}

std::string KRDLPointInPlaneJoint::classname() {
    return "KRDLPointInPlaneJoint";
}

std::shared_ptr<ItemIJ> KRDLPointInPlaneJoint::qorClassNew() {
    return CREATE<PointInPlaneJoint>::With();
}

std::shared_ptr<KRDLCylSphJoint> KRDLCylSphJoint::With() {
    return CREATE<KRDLCylSphJoint>::With();
}

std::string KRDLCylSphJoint::classname() {
    // Written to the text as "CylSphJoint", abbreviated as it stands here.
    return "KRDLCylSphJoint";
}

std::shared_ptr<ItemIJ> KRDLCylSphJoint::qorClassNew() {
    return CREATE<CylSphJoint>::With();
}

std::shared_ptr<KRDLRevCylJoint> KRDLRevCylJoint::With() {
    return CREATE<KRDLRevCylJoint>::With();
}

std::string KRDLRevCylJoint::classname() {
    return "KRDLRevCylJoint";
}

std::shared_ptr<ItemIJ> KRDLRevCylJoint::qorClassNew() {
    return CREATE<RevCylJoint>::With();
}

std::shared_ptr<KRDLRevRevJoint> KRDLRevRevJoint::With() {
    return CREATE<KRDLRevRevJoint>::With();
}

std::string KRDLRevRevJoint::classname() {
    return "KRDLRevRevJoint";
}

std::shared_ptr<ItemIJ> KRDLRevRevJoint::qorClassNew() {
    return CREATE<RevRevJoint>::With();
}

std::shared_ptr<KRDLSphSphJoint> KRDLSphSphJoint::With() {
    return CREATE<KRDLSphSphJoint>::With();
}

std::string KRDLSphSphJoint::classname() {
    return "KRDLSphSphJoint";
}

std::shared_ptr<ItemIJ> KRDLSphSphJoint::qorClassNew() {
    return CREATE<SphSphJoint>::With();
}

std::shared_ptr<KRDLAngleJoint> KRDLAngleJoint::With() {
    return CREATE<KRDLAngleJoint>::With();
}

std::string KRDLAngleJoint::classname() {
    return "KRDLAngleJoint";
}

std::shared_ptr<ItemIJ> KRDLAngleJoint::qorClassNew() {
    // Must stay an AngleJoint or a class derived from it, since KRDLAngleJoint::createQor casts to
    // that type to set theIzJz.
    return CREATE<AngleJoint>::With();
}

std::shared_ptr<KRDLGearJoint> KRDLGearJoint::With() {
    return CREATE<KRDLGearJoint>::With();
}

std::string KRDLGearJoint::classname() {
    return "KRDLGearJoint";
}

std::shared_ptr<ItemIJ> KRDLGearJoint::qorClassNew() {
    // KRDLGearJoint::createQor writes radiusI and radiusJ into this object after it has been
    // connected.
    return CREATE<GearJoint>::With();
}

std::shared_ptr<KRDLRackPinionJoint> KRDLRackPinionJoint::With() {
    return CREATE<KRDLRackPinionJoint>::With();
}

std::string KRDLRackPinionJoint::classname() {
    // The kind line becomes "RackPinionJoint", after the text model's class and not after the
    // solver's RackPinJoint.
    return "KRDLRackPinionJoint";
}

std::shared_ptr<ItemIJ> KRDLRackPinionJoint::qorClassNew() {
    return CREATE<RackPinJoint>::With();
}

std::shared_ptr<KRDLScrewJoint> KRDLScrewJoint::With() {
    return CREATE<KRDLScrewJoint>::With();
}

std::string KRDLScrewJoint::classname() {
    return "KRDLScrewJoint";
}

std::shared_ptr<ItemIJ> KRDLScrewJoint::qorClassNew() {
    // Tied to the cast in KRDLScrewJoint::createQor, which fills in the pitch.
    return CREATE<ScrewJoint>::With();
}

std::shared_ptr<KRDLNoRotationJoint> KRDLNoRotationJoint::With() {
    return CREATE<KRDLNoRotationJoint>::With();
}

std::string KRDLNoRotationJoint::classname() {
    return "KRDLNoRotationJoint";
}

std::shared_ptr<ItemIJ> KRDLNoRotationJoint::qorClassNew() {
    return CREATE<NoRotationJoint>::With();
}

std::shared_ptr<KRDLParallelAxesJoint> KRDLParallelAxesJoint::With() {
    return CREATE<KRDLParallelAxesJoint>::With();
}

std::string KRDLParallelAxesJoint::classname() {
    return "KRDLParallelAxesJoint";
}

std::shared_ptr<ItemIJ> KRDLParallelAxesJoint::qorClassNew() {
    return CREATE<ParallelAxesJoint>::With();
}

std::shared_ptr<KRDLPerpendicularJoint> KRDLPerpendicularJoint::With() {
    return CREATE<KRDLPerpendicularJoint>::With();
}

std::string KRDLPerpendicularJoint::classname() {
    return "KRDLPerpendicularJoint";
}

std::shared_ptr<ItemIJ> KRDLPerpendicularJoint::qorClassNew() {
    return CREATE<PerpendicularJoint>::With();
}

// ---- KRDLForceTorque ----

std::shared_ptr<KRDLForceTorque> KRDLForceTorque::With() {
    return CREATE<KRDLForceTorque>::With();
}

std::string KRDLForceTorque::classname() {
    // Carries the prefix as the joints do: storeOnTimeSeriesWithHeader would turn it into
    // "ForceTorqueSeries".
    return "KRDLForceTorque";
}

} // namespace Qor
