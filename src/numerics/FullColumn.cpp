#include "numerics/FullColumn.h"

namespace Qor {

template class FullColumn<double>;

} // namespace Qor
