#include "textmodel/KRDLSpatialItem.h"

#include "numerics/Exceptions.h"

// Stub definitions so that the library links; the reader and writer of the text form replace them.

namespace Qor {

void KRDLSpatialItem::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::readPosition3D(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::readRotationMatrix(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::storeOnLevelPosition(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::storeOnLevelRotationMatrix(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::storeOnLevelPositionRaw(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialItem::storeOnLevelRotationMatrixRaw(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::storeOnTimeSeries(std::ostream& /*os*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readRefPoints(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readRefPoint(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readRefCurves(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readRefSurfaces(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readVelocity3D(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readOmega3D(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::storeOnLevelRefPoints(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::storeOnLevelRefCurves(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::storeOnLevelRefSurfaces(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::storeOnLevelVelocity(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::storeOnLevelOmega(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readXs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readYs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readZs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readBryantxs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readBryantys(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readBryantzs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readVXs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readVYs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readVZs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readOmegaXs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readOmegaYs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readOmegaZs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readAXs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readAYs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readAZs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readAlphaXs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readAlphaYs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSpatialContainer::readAlphaZs(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::storeOnTimeSeries(std::ostream& /*os*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::readFeatureOrder(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::readPrincipalMassMarker(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::storeOnLevelMassMarker(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPart::readPartSeries(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPrincipalMassMarker::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLPrincipalMassMarker::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRefItem::readMarkers(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRefItem::readMarker(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRefPoint::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRefPoint::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLMarker::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLMarker::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
