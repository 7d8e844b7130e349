#pragma once

#include <string>

#include "model/Item.h"

namespace Qor {

// The base of the part frames and marker frames; it adds nothing to Item.
class CartesianFrame : public Item {
public:
    CartesianFrame() : Item() {}
    explicit CartesianFrame(const std::string& str) : Item(str) {}

    void initialize() override {}
};

} // namespace Qor
