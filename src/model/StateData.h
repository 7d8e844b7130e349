#pragma once

#include <string>

#include "model/Item.h"

namespace Qor {

// The base of the state records in which items report their state.
class StateData : public Item {
public:
    StateData() : Item() {}
    explicit StateData(const std::string& str) : Item(str) {}
};

} // namespace Qor
