#include "numerics/FullRow.h"

namespace Qor {

template class FullRow<double>;

} // namespace Qor
