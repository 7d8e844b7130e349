/*
 * Adds each part's weight to the acceleration residual, reaching the parts through the system at
 * the root of the item tree. A mass of 2 with gravity (0, 0, -9.81) adds -19.62 at iqX + 2.
 */
#include "model/ConstantGravity.h"

#include "model/Part.h"
#include "model/System.h"
#include "numerics/FullColumn.h"

namespace Qor {

ConstantGravity::ConstantGravity() : ForceTorqueItem() {
    gravity = std::make_shared<FullColumn<double>>(3);
}

ConstantGravity::ConstantGravity(const std::string& str) : ForceTorqueItem(str) {
    gravity = std::make_shared<FullColumn<double>>(3);
}

ConstantGravity::ConstantGravity(std::shared_ptr<FullColumn<double>> gravityVector)
    : ForceTorqueItem(), gravity(std::move(gravityVector)) {
    // A null argument becomes a column of three, so the loop below can read gravity without a
    // test.
    if (gravity == nullptr) {
        gravity = std::make_shared<FullColumn<double>>(3);
    }
}

void ConstantGravity::fillAccICIterError(ColPtr col) {
    System* sys = root();
    // Outside a system there are no parts to load, and nothing is added.
    if (sys == nullptr) {
        return;
    }
    for (auto& part : *sys->parts) {
        size_t iqX = part->iqX();
        for (size_t i = 0; i < gravity->size(); i++) {
            col->atiplusNumber(iqX + i, part->m * gravity->at(i));
        }
    }
}

} // namespace Qor
