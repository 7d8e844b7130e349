#pragma once

#include <memory>
#include <ostream>

#include "model/StateData.h"

namespace Qor {

template <typename T> class FullColumn;

// A reaction: force and torque on frame I in global components.
class ForceTorqueData : public StateData {
public:
    ForceTorqueData();

    std::ostream& printOn(std::ostream& s) const override;

    std::shared_ptr<FullColumn<double>> aFIO;
    std::shared_ptr<FullColumn<double>> aTIO;
};

} // namespace Qor
