#include "numerics/EulerAngles.h"

namespace Qor {

// The expression variants are instantiated with the symbolic expressions (symbolic/EulerAnglesSymbolic.cpp),
// whose code they call.
template class EulerAngles<double>;

} // namespace Qor
