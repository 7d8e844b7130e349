#pragma once

// EulerParameters<T>: the orientation of a frame as four Euler parameters (a unit quaternion)
// qE = (e0, e1, e2, e3), with (e0, e1, e2) the vector part and e3, the LAST element, the scalar
// part. For a rotation by the angle theta about the unit axis u:
//     (e0, e1, e2) = u·sin(theta/2),  e3 = cos(theta/2).
//
// With it come the matrices of the constraint algebra:
//     B (3x4), C (3x4), A = B·Cᵀ (3x3)  the rotation matrix, mapping components in the rotated frame
//                                       to the reference frame
//     pApE[k] = dA/de_k (3x3 each)
// The matrices describe the elements only after calc(); setting elements does not recompute them.
// A is result storage (numerics/KeptStorage.h): rewritten while the parameters alone hold it.
// The static operations give partial derivatives of rotated vectors; they depend only on their
// argument, not on any parameter values.
//
// Notation: p = partial, pp = second partial, E = the Euler parameters, T = transpose.

#include <cstddef>
#include <initializer_list>
#include <memory>

#include "numerics/EulerArray.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor {

template <typename T> class EulerParameters : public EulerArray<T> {
public:
    // count zeros, then initialize(). In use count = 4.
    explicit EulerParameters(size_t count);
    // The listed values, then initialize().
    EulerParameters(std::initializer_list<T> list);
    // The rotation by theta (radians) about axis, a 3-column of any nonzero length. The caller's
    // column is left as it is (a normalised copy is used); a zero axis raises std::runtime_error
    // "Cannot normalize a null vector.". The result is conditioned and computed, ready to use.
    EulerParameters(const std::shared_ptr<FullColumn<T>>& axis, T theta);
    // A copy holds the same elements and matrices of its own, as after initialize(); it shares
    // nothing with its source.
    EulerParameters(const EulerParameters& other);
    // Assigns the elements; the receiver keeps its own matrices, which are not recomputed.
    EulerParameters& operator=(const EulerParameters& other);

    // aA := identity, aB and aC := 3x4 zeros, pApE := four 3x3 zeros; all new objects.
    // Repeating it gives the same state.
    void initialize() override;
    // Conditions the elements (FullVector::conditionSelf) and then normalises them to unit length;
    // a zero vector raises std::runtime_error "Cannot normalize a null vector.". The matrices are
    // not recomputed.
    void conditionSelf() override;
    // calcABC(), then calcpApE().
    void calc() override;
    // Writes B and C in place and replaces A by B·Cᵀ (formed by timesTransposeFullMatrix).
    //   B rows: (e3, -e2, e1, -e0); (e2, e3, -e0, -e1); (-e1, e0, e3, -e2)
    //   C rows: (e3, e2, -e1, -e0); (-e2, e3, e0, -e1); (e1, -e0, e3, -e2)
    void calcABC();
    // Writes pApE in place; pApE[k](i, j) = dA(i, j) / de_k:
    //   dA/de0 = 2·[(e0, e1, e2); (e1, -e0, -e3); (e2, e3, -e0)]
    //   dA/de1 = 2·[(-e1, e0, e3); (e0, e1, e2); (-e3, e2, -e1)]
    //   dA/de2 = 2·[(-e2, -e3, e0); (e3, -e2, e1); (e0, e1, e2)]
    //   dA/de3 = 2·[(e3, -e2, e1); (e2, e3, -e0); (-e1, e0, e3)]
    void calcpApE();

    // B and C are linear in e, and so is each dA/de_k (A is quadratic in e). The same fills,
    // given the rates edot in place of e, write Bdot, Cdot and dAdot/de_k = dA/de_k(edot).
    // e holds four values; the targets are 3x4 (b, c) and four 3x3 blocks, written in place.
    static void fillBC(FullMatrix<T>& b, FullMatrix<T>& c, const T* e);
    static void fillpApE(FullColumn<std::shared_ptr<FullMatrix<T>>>& blocks, const T* e);

    // New parameters with the same elements; matrices as after initialize() until calc().
    std::shared_ptr<EulerParameters<T>> copy() const;
    // New parameters self[i] + other[i] over self's length; matrices as after initialize().
    std::shared_ptr<EulerParameters<T>> plusFullColumn(const std::shared_ptr<FullColumn<T>>& other) const;
    // New parameters f·self[i]; matrices as after initialize().
    std::shared_ptr<EulerParameters<T>> times(T f) const;

    // pCpEtimesColumn(x)(i, k) = d(C·x)_i / de_k for a 4-column x; 3x4, rows
    //   (-x3, -x2, x1, x0); (x2, -x3, -x0, x1); (-x1, x0, -x3, x2).
    static std::shared_ptr<FullMatrix<T>> pCpEtimesColumn(const std::shared_ptr<FullColumn<T>>& x);
    // pCTpEtimesColumn(x)(i, k) = d(Cᵀ·x)_i / de_k for a 3-column x; 4x4, rows
    //   (0, x2, -x1, x0); (-x2, 0, x0, x1); (x1, -x0, 0, x2); (-x0, -x1, -x2, 0).
    static std::shared_ptr<FullMatrix<T>> pCTpEtimesColumn(const std::shared_ptr<FullColumn<T>>& x);
    // ppApEpEtimesColumn(x)(i, j) = d2(A·x) / de_i de_j, a 3-column; 4x4, symmetric, entry (j, i)
    // the same column object as entry (i, j).
    static std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<T>>>>
    ppApEpEtimesColumn(const std::shared_ptr<FullColumn<T>>& x);
    // ppApEpEtimesMatrix(M)(i, j) = (d2A / de_i de_j)·M, a 3x3 matrix; 4x4, symmetric, entry (j, i)
    // the same matrix as (i, j), and rows shared among the matrices: read-only for its users.
    static std::shared_ptr<FullMatrix<std::shared_ptr<FullMatrix<T>>>>
    ppApEpEtimesMatrix(const std::shared_ptr<FullMatrix<T>>& mat);
    // The same values written into the objects of an earlier result of ppApEpEtimesColumn /
    // ppApEpEtimesMatrix (4x4 of 3-columns / of 3x3 matrices, every slot set). False, with nothing
    // written, when answer does not have that shape.
    static bool ppApEpEtimesColumnInto(const FullColumn<T>& x,
                                       FullMatrix<std::shared_ptr<FullColumn<T>>>& answer);
    static bool ppApEpEtimesMatrixInto(const FullMatrix<T>& mat,
                                       FullMatrix<std::shared_ptr<FullMatrix<T>>>& answer);

    std::shared_ptr<FullMatrix<T>> aA;
    std::shared_ptr<FullMatrix<T>> aB;
    std::shared_ptr<FullMatrix<T>> aC;
    std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<T>>>> pApE;
};

extern template class EulerParameters<double>;

} // namespace Qor
