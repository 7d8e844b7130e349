/*
 * Prints two kinds of state record as labelled text, one "name = value" line per member in a fixed
 * order. Both go through one helper, so a null member leaves its label with nothing after it and
 * the lines keep their places.
 */
#include "model/StateData.h"

#include "model/ForceTorqueData.h"
#include "model/PosVelAccData.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor {

namespace {

// A record member that was never filled prints as an empty value.
template <typename T> void printMember(std::ostream& s, const std::shared_ptr<T>& member) {
    if (member != nullptr) {
        member->printOn(s);
    }
}

} // namespace

PosVelAccData::PosVelAccData() : StateData() {}

// The last line, aAFf, gets no newline, so a caller that prints more must end it first.
std::ostream& PosVelAccData::printOn(std::ostream& s) const {
    s << "refData = ";
    printMember(s, refData);
    s << '\n';
    s << "rFfF = ";
    printMember(s, rFfF);
    s << '\n';
    s << "vFfF = ";
    printMember(s, vFfF);
    s << '\n';
    s << "omeFfF = ";
    printMember(s, omeFfF);
    s << '\n';
    s << "aFfF = ";
    printMember(s, aFfF);
    s << '\n';
    s << "alpFfF = ";
    printMember(s, alpFfF);
    s << '\n';
    s << "aAFf = ";
    printMember(s, aAFf);
    return s;
}

ForceTorqueData::ForceTorqueData() : StateData() {}

// Here the last line does end with a newline, unlike the record above.
std::ostream& ForceTorqueData::printOn(std::ostream& s) const {
    s << "aFIO = ";
    printMember(s, aFIO);
    s << '\n';
    s << "aTIO = ";
    printMember(s, aTIO);
    s << '\n';
    return s;
}

} // namespace Qor
