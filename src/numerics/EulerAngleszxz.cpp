/*
 * Instantiates for double the three class templates the header declares extern.
 */
#include "numerics/EulerAngleszxz.h"

namespace Qor {

template class EulerAngleszxz<double>;
template class EulerAngleszxzDot<double>;
template class EulerAngleszxzDDot<double>;

} // namespace Qor
