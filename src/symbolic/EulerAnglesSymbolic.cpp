// The Euler angles, rates and second rates over expressions of time.
#include "numerics/EulerAngles.h"

namespace Qor {

template class EulerAngles<std::shared_ptr<Symbolic>>;
template class EulerAnglesDot<std::shared_ptr<Symbolic>>;
template class EulerAnglesDDot<std::shared_ptr<Symbolic>>;

} // namespace Qor
