#include "textmodel/KRDLSettings.h"

#include "numerics/Exceptions.h"

// Stub definitions so that the library links; the reader and writer of the text form replace them.

namespace Qor {

void KRDLSimulationParameters::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLSimulationParameters::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAnimationParameters::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLAnimationParameters::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstantGravity::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLConstantGravity::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
