#pragma once

#include <memory>
#include <ostream>

#include "model/StateData.h"

namespace Qor {

template <typename T> class FullColumn;
template <typename T> class FullMatrix;

// The kinematic state of a frame F: position, velocity, angular velocity, acceleration, angular
// acceleration and orientation, in global components.
class PosVelAccData : public StateData {
public:
    PosVelAccData();

    // One labelled line per member; a member never filled prints an empty value.
    std::ostream& printOn(std::ostream& s) const override;

    std::shared_ptr<StateData> refData;
    std::shared_ptr<FullColumn<double>> rFfF;
    std::shared_ptr<FullColumn<double>> vFfF;
    std::shared_ptr<FullColumn<double>> omeFfF;
    std::shared_ptr<FullColumn<double>> aFfF;
    std::shared_ptr<FullColumn<double>> alpFfF;
    std::shared_ptr<FullMatrix<double>> aAFf;
};

} // namespace Qor
