#include "numerics/Array.h"

namespace Qor {

template class Array<double>;

} // namespace Qor
