#include "textmodel/KRDLItem.h"

#include "numerics/Exceptions.h"

// Stub definitions so that the library links; the reader and writer of the text form replace them.

namespace Qor {

void KRDLItem::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevel(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelTabs(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelString(std::ostream& /*os*/, int /*level*/, const std::string& /*str*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelDouble(std::ostream& /*os*/, int /*level*/, double /*value*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelInt(std::ostream& /*os*/, int /*level*/, int /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelSize_t(std::ostream& /*os*/, int /*level*/, size_t /*i*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelBool(std::ostream& /*os*/, int /*level*/, bool /*value*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelArray(std::ostream& /*os*/, int /*level*/, const std::vector<double>& /*array*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnLevelName(std::ostream& /*os*/, int /*level*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnTimeSeries(std::ostream& /*os*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLItem::popOffTop(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLItem::readString(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::string KRDLItem::readStringOffTop(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::readName(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

double KRDLItem::readDouble(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

int KRDLItem::readInt(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

size_t KRDLItem::readSize_t(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

bool KRDLItem::readBool(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<FullColumn<double>> KRDLItem::readColumnOfDoubles(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<FullRow<double>> KRDLItem::readRowOfDoubles(const std::string& /*line*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<FullColumn<double>> KRDLItem::readColumnOfDoublesOffTop(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<FullRow<double>> KRDLItem::readRowOfDoublesOffTop(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::readDoublesInto(const std::string& /*line*/, const std::string& /*label*/, std::shared_ptr<FullRow<double>>& /*row*/) {
    throw SimulationStoppingError("To be implemented.");
}

} // namespace Qor
