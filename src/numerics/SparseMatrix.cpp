/*
 * Holds the one explicit double instantiation that the header's extern template declaration relies
 * on.
 */
#include "numerics/SparseMatrix.h"

namespace Qor {

template class SparseVector<double>;
template class SparseRow<double>;
template class SparseMatrix<double>;

} // namespace Qor
