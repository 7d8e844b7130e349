#include "model/CartesianFrame.h"

#include <cmath>
#include <sstream>

#include "numerics/FullMatrix.h"

namespace Qor {

std::string CartesianFrame::rotationFault(const FullMatrix<double>& mat) {
    // A rotation has AᵀA = I and det A = +1. Rounding in a host's matrix is normalised away later;
    // a deviation above 1e-3, a reflection or a degenerate matrix is not a rotation at all.
    if (mat.size() != 3) {
        return "is not 3x3";
    }
    double a[3][3];
    for (size_t i = 0; i < 3; i++) {
        if (mat.rowAt(i).size() != 3) {
            return "is not 3x3";
        }
        for (size_t j = 0; j < 3; j++) {
            a[i][j] = mat.rowAt(i)[j];
            if (!std::isfinite(a[i][j])) {
                return "has a non-finite element";
            }
        }
    }
    double deviation = 0.0;
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            double ata = a[0][i] * a[0][j] + a[1][i] * a[1][j] + a[2][i] * a[2][j];
            deviation = std::max(deviation, std::abs(ata - (i == j ? 1.0 : 0.0)));
        }
    }
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    std::ostringstream s;
    if (deviation > 1.0e-3) {
        s << "is not a rotation (max |AᵀA - I| = " << deviation << ")";
    } else if (det <= 0.0) {
        s << "is not a rotation (determinant " << det << ")";
    }
    return s.str();
}

} // namespace Qor
