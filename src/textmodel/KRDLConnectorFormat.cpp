#include "textmodel/KRDLItemIJ.h"

#include "numerics/Exceptions.h"

// Stub definitions so that the library links; the reader and writer of the text form replace them.

namespace Qor {

void KRDLItemIJ::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::storeOnTimeSeries(std::ostream& /*os*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readMarkerI(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readMarkerJ(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readFXonIs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readFYonIs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readFZonIs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readTXonIs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readTYonIs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItemIJ::readTZonIs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLJoint::storeOnTimeSeries(std::ostream& /*os*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLJoint::readJointSeries(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLInPlaneJoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLInPlaneJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLInPlaneJoint::readOffset(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLCompoundJoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLCompoundJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLCompoundJoint::readDistanceIJ(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAngleJoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAngleJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAngleJoint::readTheIzJz(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGearJoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGearJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGearJoint::readRadiusI(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLGearJoint::readRadiusJ(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRackPinionJoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRackPinionJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRackPinionJoint::readPitchRadius(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLScrewJoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLScrewJoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLScrewJoint::readPitch(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
