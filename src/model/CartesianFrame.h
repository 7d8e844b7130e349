#pragma once

#include <string>

#include "model/Item.h"

namespace Qor {

template <typename T> class FullMatrix;

// The base of the part frames and marker frames; it adds nothing to Item.
class CartesianFrame : public Item {
public:
    CartesianFrame() : Item() {}
    explicit CartesianFrame(const std::string& str) : Item(str) {}

    void initialize() override {}

    // Empty when mat is a rotation to within 1e-3 (max |AᵀA - I|) with a positive determinant;
    // otherwise what is wrong with it, to follow "The rotation matrix of <item> ".
    static std::string rotationFault(const FullMatrix<double>& mat);
};

} // namespace Qor
