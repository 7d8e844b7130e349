#pragma once

#include <memory>
#include <string>

#include "model/ForceTorqueItem.h"

namespace Qor {

template <typename T> class FullColumn;

// Uniform gravity: adds the weight m·g of every part to the translational rows of the acceleration
// equations.
class ConstantGravity : public ForceTorqueItem {
public:
    ConstantGravity();
    explicit ConstantGravity(const std::string& str);
    // Gravity given as a column of 3 in global axes.
    explicit ConstantGravity(std::shared_ptr<FullColumn<double>> gravity);

    // col[iqX + i] += m·gravity[i] for every part of the system.
    void fillAccICIterError(ColPtr col) override;

    // The acceleration of gravity in global axes; zeros until set.
    std::shared_ptr<FullColumn<double>> gravity;
};

} // namespace Qor
