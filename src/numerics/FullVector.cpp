#include "numerics/FullVector.h"

namespace Qor {

template class FullVector<double>;

} // namespace Qor
