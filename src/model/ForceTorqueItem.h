#pragma once

#include <string>

#include "model/Item.h"

namespace Qor {

// The base of the items in the System's forces and torques list; every operation keeps its Item
// default.
class ForceTorqueItem : public Item {
public:
    ForceTorqueItem() : Item() {}
    explicit ForceTorqueItem(const std::string& str) : Item(str) {}
};

} // namespace Qor
