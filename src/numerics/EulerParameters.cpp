/*
 * Turns four Euler parameters into the rotation matrix A, its factors B and C, and the partial
 * derivatives used in constraint algebra. The constructors and initialize() make the matrix
 * objects; calc() reads the elements and refills them, so a change of the elements must be
 * followed by calc() before the matrices are read. The static functions use closed forms, possible
 * because B and C are linear and A is quadratic in the elements. The two Into variants refresh an
 * earlier result in place and depend on the object sharing that the allocating versions set up.
 */
#include "numerics/EulerParameters.h"

#include <cmath>
#include <vector>

#include "numerics/KeptStorage.h"

namespace Qor {

namespace {

// Checked reads of the leading elements of a column, all taken before anything is written.
template <typename T> void leading(const FullColumn<T>& x, size_t n, T* out) {
    if (x.size() < n) {
        array_detail::throwSubscript();
    }
    for (size_t i = 0; i < n; i++) {
        out[i] = x[i];
    }
}

template <typename T> void putRow(FullMatrix<T>& m, size_t i, std::initializer_list<T> values) {
    FullRow<T>& row = m.rowAt(i);
    size_t j = 0;
    for (T v : values) {
        row[j++] = v;
    }
}

// Each slot gets a 3x3 object of its own; one matrix shared by the four slots would leave every
// derivative equal to the last one fillpApE writes.
template <typename T> std::shared_ptr<FullColumn<std::shared_ptr<FullMatrix<T>>>> newZeroBlocks() {
    auto blocks = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<T>>>>(4);
    for (size_t k = 0; k < 4; k++) {
        (*blocks)[k] = std::make_shared<FullMatrix<T>>(3, 3);
    }
    return blocks;
}

} // namespace

template <typename T> EulerParameters<T>::EulerParameters(size_t count) : EulerArray<T>(count) {
    this->initialize();
}

template <typename T>
EulerParameters<T>::EulerParameters(std::initializer_list<T> list) : EulerArray<T>(list) {
    this->initialize();
}

template <typename T>
EulerParameters<T>::EulerParameters(const std::shared_ptr<FullColumn<T>>& axis, T theta) : EulerArray<T>(4) {
    // For a quarter turn about z, h is 45 degrees and the elements become (0, 0, 0.7071, 0.7071);
    // calcABC() then gives A(0,1) = -2·e2·e3 = -1 and A(1,0) = 1, which turns x into y.
    T h = theta * 0.5;
    auto u = array_detail::operand(axis).copy();
    u->normalizeSelf();
    const FullColumn<T>& unit = *u;
    T s = std::sin(h);
    for (size_t k = 0; k < 3; k++) {
        (*this)[k] = unit[k] * s;
    }
    (*this)[3] = std::cos(h);
    this->conditionSelf();
    // This resets A to the identity and B and C to zeros, so it has to precede calcABC() and
    // calcpApE().
    this->initialize();
    this->calcABC();
    this->calcpApE();
}

template <typename T>
EulerParameters<T>::EulerParameters(const EulerParameters& other)
    : EulerArray<T>(static_cast<const std::vector<T>&>(other)) {
    // Taking over the source's handles instead would let calcABC(), which writes B and C in place,
    // change the matrices of both objects.
    this->initialize();
}

template <typename T> EulerParameters<T>& EulerParameters<T>::operator=(const EulerParameters& other) {
    if (this != &other) {
        // Assigning through the vector base leaves the matrix handles alone, so the two objects
        // stay independent; until calc() runs, the matrices still describe the old elements.
        static_cast<std::vector<T>&>(*this) = static_cast<const std::vector<T>&>(other);
    }
    return *this;
}

template <typename T> void EulerParameters<T>::initialize() {
    aA = FullMatrix<T>::identitysptr(3);
    aB = std::make_shared<FullMatrix<T>>(3, 4);
    aC = std::make_shared<FullMatrix<T>>(3, 4);
    pApE = newZeroBlocks<T>();
}

template <typename T> void EulerParameters<T>::conditionSelf() {
    EulerArray<T>::conditionSelf();
    this->normalizeSelf();
}

// Neither step reads the other's results or normalises the elements. With elements (0, 0, 0, 2) A
// comes out as 4 times the identity, so a caller that needs a pure rotation runs conditionSelf()
// first.
template <typename T> void EulerParameters<T>::calc() {
    this->calcABC();
    this->calcpApE();
}

template <typename T> void EulerParameters<T>::fillBC(FullMatrix<T>& b, FullMatrix<T>& c, const T* e) {
    const T e0 = e[0], e1 = e[1], e2 = e[2], e3 = e[3];
    putRow<T>(b, 0, {e3, -e2, e1, -e0});
    putRow<T>(b, 1, {e2, e3, -e0, -e1});
    putRow<T>(b, 2, {-e1, e0, e3, -e2});
    putRow<T>(c, 0, {e3, e2, -e1, -e0});
    putRow<T>(c, 1, {-e2, e3, e0, -e1});
    putRow<T>(c, 2, {e1, -e0, e3, -e2});
}

template <typename T> void EulerParameters<T>::calcABC() {
    T e[4];
    leading(*this, 4, e);
    fillBC(*aB, *aC, e);
    // A = B·Cᵀ, written into the matrix A that the parameters keep while nobody else holds it.
    kept::resultMatrix(aA, 3, 3);
    // B and C must already hold the new elements here. Read aA afresh after each call, since a
    // handle kept from before may still refer to the previous matrix.
    aB->timesTransposeFullMatrixInto(*aC, *aA);
}

template <typename T>
void EulerParameters<T>::fillpApE(FullColumn<std::shared_ptr<FullMatrix<T>>>& blocks, const T* e) {
    // The doubled values come from differentiating squares and products: A(0,0) = e0² - e1² - e2²
    // + e3², whose partials 2·e0, -2·e1, -2·e2 and 2·e3 are the (0,0) entries of p0 to p3.
    const T t0 = 2.0 * e[0], t1 = 2.0 * e[1], t2 = 2.0 * e[2], t3 = 2.0 * e[3];
    const T m0 = -t0, m1 = -t1, m2 = -t2, m3 = -t3;
    FullMatrix<T>& p0 = *blocks[0];
    putRow<T>(p0, 0, {t0, t1, t2});
    putRow<T>(p0, 1, {t1, m0, m3});
    putRow<T>(p0, 2, {t2, t3, m0});
    FullMatrix<T>& p1 = *blocks[1];
    putRow<T>(p1, 0, {m1, t0, t3});
    putRow<T>(p1, 1, {t0, t1, t2});
    putRow<T>(p1, 2, {m3, t2, m1});
    FullMatrix<T>& p2 = *blocks[2];
    putRow<T>(p2, 0, {m2, m3, t0});
    putRow<T>(p2, 1, {t3, m2, t1});
    putRow<T>(p2, 2, {t0, t1, t2});
    FullMatrix<T>& p3 = *blocks[3];
    putRow<T>(p3, 0, {t3, m2, t1});
    putRow<T>(p3, 1, {t2, t3, m0});
    putRow<T>(p3, 2, {m1, t0, t3});
}

template <typename T> void EulerParameters<T>::calcpApE() {
    T e[4];
    leading(*this, 4, e);
    fillpApE(*pApE, e);
}

template <typename T> std::shared_ptr<EulerParameters<T>> EulerParameters<T>::copy() const {
    auto answer = std::make_shared<EulerParameters<T>>(this->size());
    for (size_t i = 0; i < this->size(); i++) {
        (*answer)[i] = (*this)[i];
    }
    return answer;
}

// other needs at least as many elements as this object. The sum is not normalised: (0, 0, 0, 1)
// plus (1, 0, 0, 0) has length √2, and calc() on it would give an A scaled by 2.
template <typename T>
std::shared_ptr<EulerParameters<T>>
EulerParameters<T>::plusFullColumn(const std::shared_ptr<FullColumn<T>>& other) const {
    const FullColumn<T>& b = array_detail::operand(other);
    auto answer = std::make_shared<EulerParameters<T>>(this->size());
    for (size_t i = 0; i < this->size(); i++) {
        (*answer)[i] = (*this)[i] + b[i];
    }
    return answer;
}

template <typename T> std::shared_ptr<EulerParameters<T>> EulerParameters<T>::times(T f) const {
    auto answer = std::make_shared<EulerParameters<T>>(this->size());
    for (size_t i = 0; i < this->size(); i++) {
        (*answer)[i] = f * (*this)[i];
    }
    return answer;
}

// Each entry is the coefficient of e_k in one row of C·x. Row 0 of that product is e3·x0 + e2·x1 -
// e1·x2 - e0·x3, which gives (-x3, -x2, x1, x0).
template <typename T>
std::shared_ptr<FullMatrix<T>> EulerParameters<T>::pCpEtimesColumn(const std::shared_ptr<FullColumn<T>>& x) {
    T v[4];
    leading(array_detail::operand(x), 4, v);
    const T x0 = v[0], x1 = v[1], x2 = v[2], x3 = v[3];
    auto answer = std::make_shared<FullMatrix<T>>(3, 4);
    putRow<T>(*answer, 0, {-x3, -x2, x1, x0});
    putRow<T>(*answer, 1, {x2, -x3, -x0, x1});
    putRow<T>(*answer, 2, {-x1, x0, -x3, x2});
    return answer;
}

template <typename T>
std::shared_ptr<FullMatrix<T>> EulerParameters<T>::pCTpEtimesColumn(const std::shared_ptr<FullColumn<T>>& x) {
    T v[3];
    leading(array_detail::operand(x), 3, v);
    const T x0 = v[0], x1 = v[1], x2 = v[2];
    auto answer = std::make_shared<FullMatrix<T>>(4, 4);
    putRow<T>(*answer, 0, {0.0, x2, -x1, x0});
    putRow<T>(*answer, 1, {-x2, 0.0, x0, x1});
    putRow<T>(*answer, 2, {x1, -x0, 0.0, x2});
    putRow<T>(*answer, 3, {-x0, -x1, -x2, 0.0});
    return answer;
}

// d2A/de_i de_j is constant (A is quadratic in E); times x it gives, with w = 2x, the ten distinct
// columns below. The matrix is symmetric and entry (j, i) shares the column of entry (i, j).
template <typename T>
std::shared_ptr<FullMatrix<std::shared_ptr<FullColumn<T>>>>
EulerParameters<T>::ppApEpEtimesColumn(const std::shared_ptr<FullColumn<T>>& x) {
    T v[3];
    leading(array_detail::operand(x), 3, v);
    const T w0 = 2.0 * v[0], w1 = 2.0 * v[1], w2 = 2.0 * v[2];
    auto col = [](T a, T b, T c) {
        return std::make_shared<FullColumn<T>>(std::initializer_list<T>{a, b, c});
    };
    auto answer = std::make_shared<FullMatrix<std::shared_ptr<FullColumn<T>>>>(4, 4);
    // On the diagonal both calls set the same slot. Elsewhere the two slots hold one object, which
    // ppApEpEtimesColumnInto relies on when it fills the upper triangle only.
    auto put = [&answer](size_t i, size_t j, const std::shared_ptr<FullColumn<T>>& c) {
        answer->atijput(i, j, c);
        answer->atijput(j, i, c);
    };
    put(0, 0, col(w0, -w1, -w2));
    put(0, 1, col(w1, w0, 0.0));
    put(0, 2, col(w2, 0.0, w0));
    put(0, 3, col(0.0, -w2, w1));
    put(1, 1, col(-w0, w1, -w2));
    put(1, 2, col(0.0, w2, w1));
    put(1, 3, col(w2, 0.0, -w0));
    put(2, 2, col(-w0, -w1, w2));
    put(2, 3, col(-w1, w0, 0.0));
    put(3, 3, col(w0, w1, w2));
    return answer;
}

// (d2A/de_i de_j)·M, built from the rows P_k = 2·M_k, N_k = -P_k and a zero row Z, which are shared
// among the ten distinct matrices.
template <typename T>
std::shared_ptr<FullMatrix<std::shared_ptr<FullMatrix<T>>>>
EulerParameters<T>::ppApEpEtimesMatrix(const std::shared_ptr<FullMatrix<T>>& mat) {
    const FullMatrix<T>& m = array_detail::operand(mat);
    auto p0 = m.rowAt(0).times(2.0);
    auto p1 = m.rowAt(1).times(2.0);
    auto p2 = m.rowAt(2).times(2.0);
    auto n0 = p0->times(-1.0);
    auto n1 = p1->times(-1.0);
    auto n2 = p2->times(-1.0);
    auto z = std::make_shared<FullRow<T>>(3);
    using Row = std::shared_ptr<FullRow<T>>;
    auto rows = [](const Row& a, const Row& b, const Row& c) {
        return std::make_shared<FullMatrix<T>>(std::initializer_list<Row>{a, b, c});
    };
    auto answer = std::make_shared<FullMatrix<std::shared_ptr<FullMatrix<T>>>>(4, 4);
    auto put = [&answer](size_t i, size_t j, const std::shared_ptr<FullMatrix<T>>& block) {
        answer->atijput(i, j, block);
        answer->atijput(j, i, block);
    };
    put(0, 0, rows(p0, n1, n2));
    // The nonzero entries of d2A/de0de1 are 2 at (0,1) and (1,0), so row 0 of the product is
    // 2·M_1, row 1 is 2·M_0 and row 2 is zero.
    put(0, 1, rows(p1, p0, z));
    put(0, 2, rows(p2, z, p0));
    put(0, 3, rows(z, n2, p1));
    put(1, 1, rows(n0, p1, n2));
    put(1, 2, rows(z, p2, p1));
    put(1, 3, rows(p2, z, n0));
    put(2, 2, rows(n0, n1, p2));
    put(2, 3, rows(n1, p0, z));
    put(3, 3, rows(p0, p1, p2));
    return answer;
}

namespace {

// The upper triangle (i <= j) of the symmetric 4x4 second partials, in the order they are built.
constexpr size_t upper[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 1},
                                 {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}};

template <typename S> bool allSlotsSet(const FullMatrix<std::shared_ptr<S>>& answer, size_t n) {
    if (answer.size() != 4) {
        return false;
    }
    for (size_t i = 0; i < 4; i++) {
        const auto& row = answer[i];
        if (!row || row->size() != 4) {
            return false;
        }
        for (size_t j = 0; j < 4; j++) {
            if (!(*row)[j] || (*row)[j]->size() != n) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

template <typename T>
bool EulerParameters<T>::ppApEpEtimesColumnInto(const FullColumn<T>& x,
                                                FullMatrix<std::shared_ptr<FullColumn<T>>>& answer) {
    T v[3];
    // x is copied out before anything is written. A column shorter than 3 raises here, while an
    // unsuitable answer returns false.
    leading(x, 3, v);
    if (!allSlotsSet(answer, 3)) {
        return false;
    }
    // The columns of ppApEpEtimesColumn, entry by entry in the order of upper.
    const T w0 = 2.0 * v[0], w1 = 2.0 * v[1], w2 = 2.0 * v[2];
    const T values[10][3] = {{w0, -w1, -w2}, {w1, w0, 0.0},  {w2, 0.0, w0},  {0.0, -w2, w1}, {-w0, w1, -w2},
                             {0.0, w2, w1},  {w2, 0.0, -w0}, {-w0, -w1, w2}, {-w1, w0, 0.0}, {w0, w1, w2}};
    // Writing ten columns updates all sixteen slots, as the lower triangle holds the same objects.
    // An answer with separate columns there would keep its old values in them.
    for (size_t c = 0; c < 10; c++) {
        FullColumn<T>& col = *answer.rowAt(upper[c][0])[upper[c][1]];
        for (size_t k = 0; k < 3; k++) {
            col[k] = values[c][k];
        }
    }
    return true;
}

template <typename T>
bool EulerParameters<T>::ppApEpEtimesMatrixInto(const FullMatrix<T>& m,
                                                FullMatrix<std::shared_ptr<FullMatrix<T>>>& answer) {
    if (m.size() < 3 || !allSlotsSet(answer, 3)) {
        return false;
    }
    const size_t n = m.rowAt(0).size();
    for (size_t k = 0; k < 3; k++) {
        // A width above 3 is refused because the local rows buffer has three entries per row.
        if (m.rowAt(k).size() != n || n > 3) {
            return false;
        }
    }
    // All ten blocks are tested before the first write, so a false return leaves answer as it was.
    for (size_t c = 0; c < 10; c++) {
        const FullMatrix<T>& block = *answer.rowAt(upper[c][0])[upper[c][1]];
        for (size_t r = 0; r < 3; r++) {
            if (block.rowAt(r).size() != n) {
                return false;
            }
        }
    }
    // P_k = 2·M_k and N_k = -1·P_k as FullRow::times forms them; row 3 is the zero row Z.
    T rows[7][3] = {};
    for (size_t k = 0; k < 3; k++) {
        const FullRow<T>& mk = m.rowAt(k);
        for (size_t j = 0; j < n; j++) {
            rows[k][j] = 2.0 * mk[j];
        }
        for (size_t j = 0; j < n; j++) {
            rows[4 + k][j] = -1.0 * rows[k][j];
        }
    }
    enum : size_t { P0 = 0, P1 = 1, P2 = 2, Z = 3, N0 = 4, N1 = 5, N2 = 6 };
    // The rows of each block, in the order of upper (see ppApEpEtimesMatrix).
    const size_t pattern[10][3] = {{P0, N1, N2}, {P1, P0, Z}, {P2, Z, P0},  {Z, N2, P1}, {N0, P1, N2},
                                   {Z, P2, P1},  {P2, Z, N0}, {N0, N1, P2}, {N1, P0, Z}, {P0, P1, P2}};
    // Blocks of an earlier result share row objects, so one row may be written several times. It
    // gets the same values each time because pattern repeats the arrangement used to build the
    // blocks; the two must change together.
    for (size_t c = 0; c < 10; c++) {
        const FullMatrix<T>& block = *answer.rowAt(upper[c][0])[upper[c][1]];
        for (size_t r = 0; r < 3; r++) {
            FullRow<T>& row = block.rowAt(r);
            for (size_t j = 0; j < n; j++) {
                row[j] = rows[pattern[c][r]][j];
            }
        }
    }
    return true;
}

// The header declares this instantiation extern and the member bodies are here, so another element
// type needs its own line in both places.
template class EulerParameters<double>;

} // namespace Qor
