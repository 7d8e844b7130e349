/*
 * Compiles the double diagonal matrix once, to satisfy the header's extern declaration.
 */
#include "numerics/DiagonalMatrix.h"

namespace Qor {

template class DiagonalMatrix<double>;

} // namespace Qor
