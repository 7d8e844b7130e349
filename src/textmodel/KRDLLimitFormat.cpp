#include "textmodel/KRDLLimit.h"

#include "numerics/Exceptions.h"

// Stub definitions so that the library links; the reader and writer of the text form replace them.

namespace Qor {

void KRDLLimit::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLLimit::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLLimit::readMotionJoint(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLLimit::readLimit(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLLimit::readType(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLLimit::readTol(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLRotationLimit::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLTranslationLimit::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
