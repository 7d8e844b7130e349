/*
 * Represents a rigid body: it works out the inertia terms of its Lagrange equations and leaves
 * coordinates, markers and constraints to its part frame. Data flows from the frame's C, Cdot and
 * Euler parameter rates, together with the moments aJ, into mE, its time derivative and the
 * partials of kinetic energy, which the acceleration error and Jacobian then read. Each of these
 * quantities keeps a record of its operands and is skipped while they are unchanged. The order
 * matters: initialize makes the frame, initializeLocally makes mX, postPosIC gives mE, and
 * postVelIC gives the momenta and the rate terms.
 */
#include "model/Part.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "model/PartFrame.h"
#include "model/PosVelAccData.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/KeptStorage.h"
#include "numerics/SparseMatrix.h"

namespace Qor {

Part::Part() : Item() {
    // Zero moments stand until others are given, so a part without inertia data still yields mass
    // matrices.
    aJ = std::make_shared<DiagonalMatrix<double>>(size_t(3), 0.0);
}

Part::Part(const std::string& str) : Item(str) {
    aJ = std::make_shared<DiagonalMatrix<double>>(size_t(3), 0.0);
}

Part::~Part() = default;

void Part::initialize() {
    // The coordinate methods below go straight through partFrame, so none of them may be called
    // before this has run.
    partFrame = CREATE<PartFrame>::With();
    partFrame->setPart(this);
    pTpE = std::make_shared<FullColumn<double>>(4);
    ppTpEpE = std::make_shared<FullMatrix<double>>(4, 4);
    ppTpEpEdot = std::make_shared<FullMatrix<double>>(4, 4);
}

System* Part::root() {
    // Null while the part belongs to no system; the weight methods test for that.
    return system;
}

// ---- Coordinate facade ----

Part::ColPtr Part::qX() {
    return partFrame->qX;
}

void Part::qX(ColPtr x) {
    // Replaces the frame's column by the caller's object, where setqX hands the values to the
    // frame's own setter.
    partFrame->qX = x;
}

Part::EulerParsPtr Part::qE() {
    return partFrame->qE;
}

void Part::qE(EulerParsPtr x) {
    // The new object must be in place before linkqEdot runs, so that the link is made with it and
    // not with the one it replaces.
    partFrame->qE = x;
    partFrame->aAapFault.clear();
    partFrame->linkqEdot();
}

Part::ColPtr Part::qXdot() {
    return partFrame->qXdot;
}

void Part::qXdot(ColPtr x) {
    partFrame->qXdot = x;
}

Part::EulerParsDotPtr Part::qEdot() {
    return partFrame->qEdot;
}

Part::ColPtr Part::qXddot() {
    return partFrame->qXddot;
}

void Part::qXddot(ColPtr x) {
    partFrame->qXddot = x;
}

Part::ColPtr Part::qEddot() {
    return partFrame->qEddot;
}

void Part::qEddot(ColPtr x) {
    partFrame->qEddot = x;
}

void Part::setqX(ColPtr x) {
    partFrame->setqX(x);
}

void Part::setqE(ColPtr x) {
    partFrame->setqE(x);
}

void Part::setqXdot(ColPtr x) {
    partFrame->setqXdot(x);
}

void Part::setqXddot(ColPtr x) {
    partFrame->setqXddot(x);
}

void Part::setqEddot(ColPtr x) {
    partFrame->setqEddot(x);
}

void Part::setaAap(MatPtr mat) {
    partFrame->setaAap(mat);
}

void Part::omeOpO(ColPtr x) {
    // Does the same as setomeOpO; the overload without an argument reads the value.
    partFrame->setomeOpO(x);
}

void Part::setomeOpO(ColPtr x) {
    partFrame->setomeOpO(x);
}

Part::ColPtr Part::omeOpO() {
    return partFrame->omeOpO();
}

Part::ColPtr Part::alpOpO() {
    return partFrame->alpOpO();
}

Part::MatPtr Part::aAOp() {
    return partFrame->aAOp();
}

size_t Part::iqX() {
    // First row of the three translational equations. With iqX = 0 and iqE = 3 the part's
    // translation takes rows 0 to 2 and its Euler parameters rows 3 to 6.
    return partFrame->iqX;
}

void Part::iqX(size_t eqnNo) {
    partFrame->iqX = eqnNo;
}

size_t Part::iqE() {
    return partFrame->iqE;
}

void Part::iqE(size_t eqnNo) {
    partFrame->iqE = eqnNo;
}

void Part::asFixed() {
    partFrame->asFixed();
}

// ---- Mass quantities ----

namespace {

// The principal moments as a diagonal; zeros when none were given.
std::shared_ptr<DiagonalMatrix<double>> principalMoments(const std::shared_ptr<DiagonalMatrix<double>>& aJ) {
    // The answer can be the part's own aJ and not a copy, so callers only read it.
    return aJ != nullptr ? aJ : std::make_shared<DiagonalMatrix<double>>(size_t(3), 0.0);
}

// Products of the mass quantities on values: matrices of at most 4x4 held on the stack, each
// operation summing in the order of the FullMatrix operation it stands for, so that a quantity
// allocates only its result.
struct Small {
    // nr and nc give the part of e in use; elements outside it stay zero.
    size_t nr = 0, nc = 0;
    double e[4][4] = {};
};

// False when m is not a full matrix of at most 4x4.
bool load(const FullMatrix<double>& m, Small& a) {
    a.nr = m.size();
    // The row count is tested before row 0 is read. When load returns false, a may be partly
    // filled and the caller takes the general FullMatrix route instead.
    if (a.nr == 0 || a.nr > 4) {
        return false;
    }
    a.nc = m.rowAt(0).size();
    if (a.nc == 0 || a.nc > 4) {
        return false;
    }
    for (size_t i = 0; i < a.nr; i++) {
        const FullRow<double>& row = m.rowAt(i);
        // A row of another length would be read past its end or cut short, so uneven rows are
        // refused.
        if (row.size() != a.nc) {
            return false;
        }
        for (size_t k = 0; k < a.nc; k++) {
            a.e[i][k] = row[k];
        }
    }
    return true;
}

// DiagonalMatrix::timesFullMatrix: (i, k) = d[i]·m[i][k], the diagonal given as a DiagonalMatrix or
// by its values.
template <typename Diagonal> Small diagonalTimes(const Diagonal& d, const Small& m) {
    // d must have at least as many values as m has rows; callers check for three moments first.
    Small r;
    r.nr = m.nr;
    r.nc = m.nc;
    for (size_t i = 0; i < m.nr; i++) {
        for (size_t k = 0; k < m.nc; k++) {
            r.e[i][k] = d[i] * m.e[i][k];
        }
    }
    return r;
}

Small transposed(const Small& a) {
    Small r;
    r.nr = a.nc;
    r.nc = a.nr;
    for (size_t i = 0; i < a.nr; i++) {
        for (size_t k = 0; k < a.nc; k++) {
            r.e[k][i] = a.e[i][k];
        }
    }
    return r;
}

// FullMatrix::transposeTimesFullMatrix: row i of aᵀ times b as FullRow::timesFullMatrix sums it.
Small transposeTimes(const Small& a, const Small& b) {
    // Needs a and b to have equally many rows, at least one. Two 3x4 operands give a 4x4 result.
    Small r;
    r.nr = a.nc;
    r.nc = b.nc;
    for (size_t i = 0; i < a.nc; i++) {
        for (size_t k = 0; k < b.nc; k++) {
            // The sum starts from the first product and not from zero, and later terms are added
            // in row order, so the rounding matches the FullMatrix operation.
            r.e[i][k] = a.e[0][i] * b.e[0][k];
        }
        for (size_t l = 1; l < a.nr; l++) {
            const double factor = a.e[l][i];
            for (size_t k = 0; k < b.nc; k++) {
                r.e[i][k] = factor * b.e[l][k] + r.e[i][k];
            }
        }
    }
    return r;
}

Small plus(const Small& a, const Small& b) {
    // Takes its shape from a, so b must have the same one.
    Small r;
    r.nr = a.nr;
    r.nc = a.nc;
    for (size_t i = 0; i < a.nr; i++) {
        for (size_t k = 0; k < a.nc; k++) {
            r.e[i][k] = a.e[i][k] + b.e[i][k];
        }
    }
    return r;
}

Small scaled(const Small& a, double x) {
    Small r = a;
    for (size_t i = 0; i < a.nr; i++) {
        for (size_t k = 0; k < a.nc; k++) {
            r.e[i][k] = x * a.e[i][k];
        }
    }
    return r;
}

// Writes a into the quantity's matrix, which is made anew when missing, of another shape or held
// by anyone but the part (a holder of the earlier value keeps it).
void store(std::shared_ptr<FullMatrix<double>>& answer, const Small& a) {
    // Shape and ownership are settled first; the rows taken below belong to the object that
    // remains in answer.
    kept::resultMatrix(answer, a.nr, a.nc);
    for (size_t i = 0; i < a.nr; i++) {
        FullRow<double>& row = answer->rowAt(i);
        for (size_t k = 0; k < a.nc; k++) {
            row[k] = a.e[i][k];
        }
    }
}

// A diagonal of n times a column, d[i]·c[i] (DiagonalMatrix::timesFullColumn), and a 3x4 matrix
// times a 4-column, each element summed as FullRow::timesFullColumn sums it.
void diagonalTimes(const double* d, size_t n, const double* c, double* answer) {
    for (size_t i = 0; i < n; i++) {
        answer[i] = d[i] * c[i];
    }
}
void times3x4(const Small& m, const double* c, double* answer) {
    // c is read again for each row, so answer must not overlap it.
    for (size_t i = 0; i < 3; i++) {
        double sum = m.e[i][0] * c[0];
        for (size_t k = 1; k < 4; k++) {
            sum += c[k] * m.e[i][k];
        }
        answer[i] = sum;
    }
}

// EulerParameters::pCpEtimesColumn(x) and pCTpEtimesColumn(x) on values.
Small pCpEtimes(const double* x) {
    // The partial of C(E)·x by E for a fixed 4-column x. C is linear in E, so E itself does not
    // appear: the result is C with x in place of E, negated. For x = (0, 0, 0, 1) the first three
    // columns are minus the identity and the last is zero.
    Small r;
    r.nr = 3;
    r.nc = 4;
    const double rows[3][4] = {
        {-x[3], -x[2], x[1], x[0]}, {x[2], -x[3], -x[0], x[1]}, {-x[1], x[0], -x[3], x[2]}};
    for (size_t i = 0; i < 3; i++) {
        for (size_t k = 0; k < 4; k++) {
            r.e[i][k] = rows[i][k];
        }
    }
    return r;
}
Small pCTpEtimes(const double* x) {
    // The partial of Cᵀ·x by E for a fixed 3-column x, again free of E. It is antisymmetric: x =
    // (1, 0, 0) gives 1 at (0, 3) and (1, 2), and -1 at (2, 1) and (3, 0).
    Small r;
    r.nr = 4;
    r.nc = 4;
    const double rows[4][4] = {{0.0, x[2], -x[1], x[0]},
                               {-x[2], 0.0, x[0], x[1]},
                               {x[1], -x[0], 0.0, x[2]},
                               {-x[0], -x[1], -x[2], 0.0}};
    for (size_t i = 0; i < 4; i++) {
        for (size_t k = 0; k < 4; k++) {
            r.e[i][k] = rows[i][k];
        }
    }
    return r;
}

// 4·J as DiagonalMatrix::times(4.0) forms it; false unless there are three moments.
bool fourTimes(const DiagonalMatrix<double>& moments, double (&a4J)[3]) {
    // a4J has room for exactly three values, so the size is tested before anything is written.
    if (moments.size() != 3) {
        return false;
    }
    for (size_t i = 0; i < 3; i++) {
        a4J[i] = 4.0 * moments[i];
    }
    return true;
}

// The moments as a diagonal of three; false for any other size.
bool threeMoments(const DiagonalMatrix<double>& d, const Small& m) {
    return d.size() == 3 && m.nr == 3;
}

// col[i + k] := col[i + k] - (A·c)[k], each (A·c)[k] summed as FullMatrix::timesFullColumn sums it.
void subtractProduct(FullColumn<double>& col, size_t i, const FullMatrix<double>& a,
                     const FullColumn<double>& c) {
    // Each product is finished before it is subtracted, and col must reach at least to row i +
    // a.size() - 1.
    for (size_t k = 0; k < a.size(); k++) {
        const double product = a.rowAt(k).timesFullColumn(&c);
        col[i + k] = col[i + k] - product;
    }
}

} // namespace

bool Part::sameMassOperands(MassOperands& last) {
    // One key serves all five quantities: C 12, Cdot 12, the Euler parameter rates 4 and the
    // moments 3, together 31. A quantity that does not use Cdot, such as mE, is therefore also
    // recalculated when only Cdot changes.
    std::array<double, 31> now{};
    size_t n = 0;
    bool complete = true;
    auto takeMatrix = [&](const MatPtr& a) {
        if (!a) {
            // With an operand missing the key is incomplete, and an incomplete key never counts as
            // the same, so the caller recalculates.
            complete = false;
            return;
        }
        for (size_t i = 0; i < a->size(); i++) {
            const FullRow<double>& row = a->rowAt(i);
            for (size_t j = 0; j < row.size(); j++) {
                // A matrix larger than expected stops here and does not run past the array.
                if (n == now.size()) {
                    complete = false;
                    return;
                }
                now[n++] = row[j];
            }
        }
    };
    takeMatrix(partFrame->aC());
    takeMatrix(partFrame->aCdot());
    const auto& qEdot = partFrame->qEdot;
    if (!qEdot || qEdot->size() != 4) {
        complete = false;
    } else {
        for (size_t i = 0; i < 4 && n < now.size(); i++) {
            now[n++] = (*qEdot)[i];
        }
    }
    auto moments = principalMoments(aJ);
    for (size_t i = 0; i < moments->size() && n < now.size(); i++) {
        now[n++] = moments->at(i);
    }
    complete = complete && n == now.size() && moments->size() == 3;
    // Bits are compared, not values: 0.0 and -0.0 count as different, which costs a recalculation
    // but cannot leave an old result standing.
    bool same = complete && last.valid && std::memcmp(now.data(), last.values.data(), sizeof(now)) == 0;
    if (!same) {
        // The record stays invalid until the caller has stored its result and sets valid. A
        // calculation that raises on the way is thus repeated next time.
        last.values = now;
        last.valid = false;
    }
    return same;
}

void Part::calcmE() {
    // mE = 4·Cᵀ·J·C.
    if (mE && sameMassOperands(operandsOfmE)) {
        return;
    }
    // With a C of the identity followed by a zero column and J = (1, 2, 3), mE is diagonal with 4,
    // 8, 12, 0. The 4x4 matrix is singular, since three moments cannot give four independent
    // directions.
    auto aC = partFrame->aC();
    auto moments = principalMoments(aJ);
    Small c;
    if (aC && load(*aC, c) && threeMoments(*moments, c)) {
        store(mE, scaled(transposeTimes(c, diagonalTimes(*moments, c)), 4.0));
    } else {
        // The general route, for operands the stack matrices cannot hold; it makes a new matrix.
        mE = aC->transposeTimesFullMatrix(moments->timesFullMatrix(aC))->times(4.0);
    }
    operandsOfmE.valid = true;
}

void Part::calcmEdot() {
    // d(4·Cᵀ·J·C)/dt = M + Mᵀ with M = Cᵀ·(4J)·Cdot.
    if (mEdot && sameMassOperands(operandsOfmEdot)) {
        return;
    }
    auto aC = partFrame->aC();
    auto aCdot = partFrame->aCdot();
    const auto moments = principalMoments(aJ);
    double a4J[3];
    Small c, cdot;
    // The row count of Cdot is tested because diagonalTimes reads one moment for each row, and a4J
    // holds three.
    if (fourTimes(*moments, a4J) && aC && aCdot && load(*aC, c) && load(*aCdot, cdot) && cdot.nr == 3) {
        // J is diagonal, so the product with Cdot on the left is just the transpose of this term.
        // One product therefore serves both halves, and mEdot comes out symmetric.
        const Small term = transposeTimes(c, diagonalTimes(a4J, cdot));
        store(mEdot, plus(term, transposed(term)));
    } else {
        auto term = aC->transposeTimesFullMatrix(moments->times(4.0)->timesFullMatrix(aCdot));
        mEdot = term->plusFullMatrix(term->transpose());
    }
    operandsOfmEdot.valid = true;
}

void Part::calcpTpE() {
    // T_E = ½·Ėᵀ·4·Cᵀ·J·C·Ė = 2·(C·Ė)ᵀ·J·(C·Ė), so dT/dE = 4·Pᵀ·J·(C·Ė) with P = d(C·Ė)/dE.
    if (pTpE && sameMassOperands(operandsOfpTpE)) {
        return;
    }
    // The rates are viewed as a plain column because the products below take a FullColumn.
    auto qEdot = std::static_pointer_cast<FullColumn<double>>(partFrame->qEdot);
    auto aC = partFrame->aC();
    const auto moments = principalMoments(aJ);
    Small c;
    // The sizes are fixed here since the code below reads four rates and a 3x4 C without further
    // tests.
    if (qEdot && qEdot->size() == 4 && moments->size() == 3 && aC && load(*aC, c) && c.nr == 3 && c.nc == 4) {
        // The sums of pCpEtimesColumn, timesFullColumn and transposeTimesFullColumn, on values.
        const double* qd = qEdot->data();
        const Small p = pCpEtimes(qd);
        double w[3], jw[3], result[4];
        // w is C·Ė and jw is J·w; the loops after them form Pᵀ·jw. With C the identity plus a zero
        // column, Ė = (1, 0, 0, 0) and a first moment of 2, w is (1, 0, 0), jw is (2, 0, 0) and
        // result is (0, 0, 0, 2), so pTpE becomes (0, 0, 0, 8).
        times3x4(c, qd, w);
        diagonalTimes(moments->data(), 3, w, jw);
        for (size_t k = 0; k < 4; k++) {
            result[k] = p.e[0][k] * jw[0];
        }
        for (size_t i = 1; i < 3; i++) {
            for (size_t k = 0; k < 4; k++) {
                result[k] = jw[i] * p.e[i][k] + result[k];
            }
        }
        // Taken only once the result is complete. If someone else holds the earlier column, the
        // part gets a new one and the holder's values stay.
        kept::resultColumn(pTpE, 4);
        for (size_t i = 0; i < 4; i++) {
            pTpE->at(i) = 4.0 * result[i];
        }
    } else {
        auto pCpEtimesqEdot = EulerParameters<double>::pCpEtimesColumn(qEdot);
        auto aCtimesqEdot = aC->timesFullColumn(qEdot);
        auto result = pCpEtimesqEdot->transposeTimesFullColumn(moments->timesFullColumn(aCtimesqEdot));
        auto answer = std::make_shared<FullColumn<double>>(4);
        for (size_t i = 0; i < 4; i++) {
            answer->at(i) = 4.0 * result->at(i);
        }
        pTpE = answer;
    }
    operandsOfpTpE.valid = true;
}

void Part::calcppTpEpE() {
    if (ppTpEpE && sameMassOperands(operandsOfppTpEpE)) {
        return;
    }
    // The second partial of kinetic energy by E is 4·Pᵀ·J·P with P = d(C·Ė)/dE. C·Ė is linear in
    // E, so there is no further term and C itself is not needed. For Ė = (1, 0, 0, 0) and J = (2,
    // 3, 5) the result is diagonal with 0, 20, 12, 8.
    auto qEdot = std::static_pointer_cast<FullColumn<double>>(partFrame->qEdot);
    const auto moments = principalMoments(aJ);
    double a4J[3];
    if (qEdot && qEdot->size() >= 4 && fourTimes(*moments, a4J)) {
        const Small p = pCpEtimes(qEdot->data());
        store(ppTpEpE, transposeTimes(p, diagonalTimes(a4J, p)));
    } else {
        auto pCpEtimesqEdot = EulerParameters<double>::pCpEtimesColumn(qEdot);
        auto a4Jdiag = moments->times(4.0);
        ppTpEpE = pCpEtimesqEdot->transposeTimesFullMatrix(a4Jdiag->timesFullMatrix(pCpEtimesqEdot));
    }
    operandsOfppTpEpE.valid = true;
}

void Part::calcppTpEpEdot() {
    // dT/dĖ = Cᵀ·u with u = (4J)·(C·Ė); its partial by E is S = d(Cᵀ·u)/dE|u + Cᵀ·(4J)·P.
    if (ppTpEpEdot && sameMassOperands(operandsOfppTpEpEdot)) {
        return;
    }
    auto qEdot = std::static_pointer_cast<FullColumn<double>>(partFrame->qEdot);
    auto aC = partFrame->aC();
    const auto moments = principalMoments(aJ);
    double a4J[3];
    Small c;
    if (qEdot && qEdot->size() == 4 && fourTimes(*moments, a4J) && aC && load(*aC, c) && c.nr == 3 &&
        c.nc == 4) {
        const double* qd = qEdot->data();
        const Small p = pCpEtimes(qd);
        double w[3], u[3];
        times3x4(c, qd, w);
        diagonalTimes(a4J, 3, w, u);
        // The derivative has two parts: t1 moves C while u is held, and the product added to it
        // moves the C inside u while the outer one is held. Leaving either out would give a wrong
        // partial.
        const Small t1 = pCTpEtimes(u);
        // Before the transpose, rows go with Ė and columns with E. Afterwards element (k, l) is
        // the partial by E[k] and Ė[l], as the name's order has it.
        store(ppTpEpEdot, transposed(plus(t1, transposeTimes(c, diagonalTimes(a4J, p)))));
    } else {
        auto a4Jdiag = moments->times(4.0);
        auto pCpEtimesqEdot = EulerParameters<double>::pCpEtimesColumn(qEdot);
        auto u = a4Jdiag->timesFullColumn(aC->timesFullColumn(qEdot));
        auto term1 = EulerParameters<double>::pCTpEtimesColumn(u);
        auto term2 = aC->transposeTimesFullMatrix(a4Jdiag->timesFullMatrix(pCpEtimesqEdot));
        ppTpEpEdot = term1->plusFullMatrix(term2)->transpose();
    }
    operandsOfppTpEpEdot.valid = true;
}

void Part::calcp() {
    // mX comes from initializeLocally and mE from postPosIC or a full update, so both must have
    // run. The test comes before pX and pE are touched.
    if (!mX || !mE) {
        throw std::invalid_argument("Part " + name +
                                    ": calcp needs the part initialised and its positions solved.");
    }
    // pX = mX·Ẋ and pE = mE·Ė, written into the columns the part keeps while nobody else holds them.
    const FullColumn<double>& qXdot = array_detail::operand(partFrame->qXdot);
    const FullColumn<double>& qEdot = array_detail::operand(partFrame->qEdot);
    // For a mass of 2 and a velocity of (1, 0, 3), pX is (2, 0, 6).
    kept::resultColumn(pX, mX->size());
    for (size_t i = 0; i < mX->size(); i++) {
        (*pX)[i] = (*mX)[i] * qXdot[i];
    }
    kept::resultColumn(pE, mE->size());
    mE->timesFullColumnInto(qEdot, *pE);
}

// ---- Protocol ----

void Part::calcPostDynCorrectorIteration() {
    // None of the five reads another's result, so their order is free; what matters is that the
    // part frame is up to date.
    calcmE();
    calcmEdot();
    calcpTpE();
    calcppTpEpE();
    calcppTpEpEdot();
}

void Part::constraintsReport() {
    partFrame->constraintsReport();
}

void Part::fillAccICIterError(ColPtr col) {
    // The Lagrange equations of the body:
    //   -mX·Ẍ                                     (rows iqX)
    //   -mEdot·Ė - mE·Ë + dT/dE                   (rows iqE)
    // with the constraint reactions added by the frame's constraints.
    if (!mX || !mE || !mEdot || !pTpE) {
        throw std::invalid_argument("Part " + name +
                                    ": fillAccICIterError needs the part initialised and its "
                                    "velocities solved.");
    }
    auto iqX = partFrame->iqX;
    auto iqE = partFrame->iqE;
    FullColumn<double>& error = array_detail::operand(col);
    const FullColumn<double>& qXddot = array_detail::operand(partFrame->qXddot);
    // Terms are added to what col already holds, so col must be cleared once by the caller and not
    // here. A mass of 2 with an acceleration of -10 along the third axis adds 20 to row iqX + 2.
    for (size_t k = 0; k < mX->size(); k++) {
        // DiagonalMatrix::timesFullColumn: mX[k]·Ẍ[k].
        const double mXqXddot = (*mX)[k] * qXddot[k];
        error[iqX + k] = error[iqX + k] - mXqXddot;
    }
    // The two products go into the same four rows one after the other, and dT/dE follows with a
    // plus sign, as it stands on the other side of the equation of motion.
    subtractProduct(error, iqE, *mEdot, array_detail::operand(partFrame->qEdot));
    subtractProduct(error, iqE, *mE, array_detail::operand(partFrame->qEddot));
    col->atiplusFullColumn(iqE, pTpE);
    partFrame->fillAccICIterError(col);
}

void Part::fillAccICIterJacob(SpMatPtr mat) {
    auto iqX = partFrame->iqX;
    auto iqE = partFrame->iqE;
    if (!mX || !mE) {
        throw std::invalid_argument("Part " + name +
                                    ": fillAccICIterJacob needs the part initialised and its "
                                    "positions solved.");
    }
    // These are the derivatives of the error rows by the accelerations. The terms with mEdot and
    // pTpE contain no acceleration, so they leave nothing in this matrix.
    mat->atijminusDiagonalMatrix(iqX, iqX, mX);
    mat->atijminusFullMatrix(iqE, iqE, mE);
    partFrame->fillAccICIterJacob(mat);
}

void Part::fillConstraints(ConstraintListPtr allConstraints) {
    partFrame->fillConstraints(allConstraints);
}

void Part::fillEssenConstraints(ConstraintListPtr essenConstraints) {
    partFrame->fillEssenConstraints(essenConstraints);
}

void Part::fillRedundantConstraints(ConstraintListPtr /*redunConstraints*/) {}

void Part::fillPosICError(ColPtr col) {
    // The body has no position equations of its own; the error and the Jacobian come from the
    // frame. The kinematic and velocity versions below work alike.
    partFrame->fillPosICError(col);
}

void Part::fillPosICJacob(SpMatPtr mat) {
    partFrame->fillPosICJacob(mat);
}

void Part::fillPosICJacob(MatPtr /*mat*/) {}

void Part::fillPosKineError(ColPtr col) {
    partFrame->fillPosKineError(col);
}

void Part::fillPosKineJacob(SpMatPtr mat) {
    partFrame->fillPosKineJacob(mat);
}

void Part::fillVelICError(ColPtr col) {
    partFrame->fillVelICError(col);
}

void Part::fillVelICJacob(SpMatPtr mat) {
    partFrame->fillVelICJacob(mat);
}

void Part::fillqsu(ColPtr col) {
    partFrame->fillqsu(col);
}

void Part::fillqsudot(ColPtr col) {
    partFrame->fillqsudot(col);
}

void Part::fillqsulam(ColPtr col) {
    partFrame->fillqsulam(col);
}

void Part::fillqsuddotlam(ColPtr col) {
    partFrame->fillqsuddotlam(col);
}

void Part::fillqsuWeights(DiagPtr diagMat) {
    // Weights scale each coordinate by its share of the largest inertia of the system, so that
    // heavy bodies move less in a minimum-norm correction.
    double mMax = 0.0;
    double aJiMax = 0.0;
    if (system != nullptr) {
        system->maximaForWeights(mMax, aJiMax);
    }
    // A zero maximum, from a part in no system or a system without inertia, would divide by zero;
    // 1.0 leaves just the floor of 1000 when the part's own value is zero too.
    if (mMax == 0.0) {
        mMax = 1.0;
    }
    if (aJiMax == 0.0) {
        aJiMax = 1.0;
    }
    auto aJs = principalMoments(aJ);
    DiagonalMatrix<double>& weights = array_detail::operand(diagMat);
    // With m = 2 and a largest mass of 4 the weight is 501000; the heaviest body gets 1001000 and
    // a massless one 1000, so no weight falls to zero.
    const double wqX = 1.0e6 * m / mMax + 1000.0;
    for (size_t i = 0; i < 3; i++) {
        weights[partFrame->iqX + i] = wqX;
    }
    for (size_t i = 0; i < 3; i++) {
        weights[partFrame->iqE + i] = 1.0e6 * aJs->at(i) / aJiMax + 1000.0;
    }
    // There are three moments for four Euler parameters, so the fourth has no inertia to scale by
    // and gets the floor alone.
    weights[partFrame->iqE + 3] = 1000.0;
    partFrame->fillqsuWeights(diagMat);
}

void Part::fillqsudotWeights(DiagPtr diagMat) {
    double mMax = 0.0;
    double aJiMax = 0.0;
    if (system != nullptr) {
        system->maximaForWeights(mMax, aJiMax);
    }
    // Here masses and moments share one maximum, since it only sets the size of eps and does not
    // scale the weights.
    double maxInertia = std::max(mMax, aJiMax);
    if (maxInertia == 0.0) {
        maxInertia = 1.0;
    }
    // Small enough not to disturb a real inertia, yet above zero, so that a massless part and the
    // fourth Euler parameter still get a positive weight. A largest inertia of 4 gives 4.0e-12.
    double eps = 1.0e-12 * maxInertia;
    auto aJs = principalMoments(aJ);
    DiagonalMatrix<double>& weights = array_detail::operand(diagMat);
    const double wqXdot = m + eps;
    for (size_t i = 0; i < 3; i++) {
        weights[partFrame->iqX + i] = wqXdot;
    }
    for (size_t i = 0; i < 3; i++) {
        weights[partFrame->iqE + i] = aJs->at(i) + eps;
    }
    weights[partFrame->iqE + 3] = eps;
    partFrame->fillqsudotWeights(diagMat);
}

void Part::initializeLocally() {
    partFrame->initializeLocally();
    // The diagonal is made anew from m at each local initialisation, so a mass changed later has
    // no effect on mX before the next one. A negative mass counts as zero.
    mX = std::make_shared<DiagonalMatrix<double>>(size_t(3), m > 0.0 ? m : 0.0);
}

void Part::initializeGlobally() {
    partFrame->initializeGlobally();
}

void Part::postAccIC() {}

void Part::postAccICIteration() {}

void Part::postDyn() {}

void Part::preDynStep() {}

void Part::postInput() {
    // The frame goes first because the mass quantities read its C, Cdot and rates; the other way
    // round they would describe the previous state.
    partFrame->postInput();
    calcPostDynCorrectorIteration();
}

void Part::postPosIC() {
    partFrame->postPosIC();
    // The positions are settled now, so mE is renewed here, in time for calcp. The quantities that
    // depend on velocity wait for postVelIC.
    calcmE();
}

void Part::postPosICIteration() {
    // The mass quantities are left alone while the positions are still being iterated; postPosIC
    // brings mE up to date.
    partFrame->postPosICIteration();
}

void Part::postVelIC() {
    partFrame->postVelIC();
    // Multiplies the velocities just found by the mE of postPosIC, so that step must have come
    // before.
    calcp();
    calcmEdot();
    calcpTpE();
    calcppTpEpE();
    calcppTpEpEdot();
}

void Part::preAccIC() {
    partFrame->preAccIC();
    // The acceleration error and Jacobian read these quantities, so all five are renewed before
    // the iteration starts.
    calcPostDynCorrectorIteration();
}

void Part::preDyn() {
    partFrame->preDyn();
}

void Part::prePosIC() {
    partFrame->prePosIC();
}

void Part::prePosKine() {
    partFrame->prePosKine();
}

void Part::preVelIC() {
    partFrame->preVelIC();
}

void Part::postDynStep() {
    partFrame->postDynStep();
}

void Part::storeDynState() {
    partFrame->storeDynState();
}

void Part::useEquationNumbers() {
    partFrame->useEquationNumbers();
}

void Part::reactivateRedundantConstraints() {
    partFrame->reactivateRedundantConstraints();
}

void Part::removeRedundantConstraints(EqnListPtr redundantEqnNos) {
    partFrame->removeRedundantConstraints(redundantEqnNos);
}

void Part::setqsu(ColPtr col) {
    // Only coordinates change here. mE and the other quantities still belong to the earlier state
    // until one of the update steps above runs.
    partFrame->setqsu(col);
}

void Part::setqsudot(ColPtr col) {
    partFrame->setqsudot(col);
}

void Part::setqsulam(ColPtr col) {
    partFrame->setqsulam(col);
}

void Part::setqsudotlam(ColPtr col) {
    partFrame->setqsudotlam(col);
}

void Part::setqsuddotlam(ColPtr col) {
    partFrame->setqsuddotlam(col);
}

std::shared_ptr<StateData> Part::stateData() {
    auto answer = CREATE<PosVelAccData>::With();
    answer->rFfF = partFrame->qX;
    answer->vFfF = partFrame->qXdot;
    // The rotation is reported as angular velocity and angular acceleration, not as rates of the
    // Euler parameters, and the orientation as a matrix.
    answer->omeFfF = partFrame->omeOpO();
    answer->aFfF = partFrame->qXddot;
    answer->alpFfF = partFrame->alpOpO();
    answer->aAFf = partFrame->aAOp();
    return answer;
}

double Part::suggestSmallerOrAcceptDynStepSize(double hnew) {
    // The part sets no limit of its own on the step; the frame's answer is returned as it is.
    return partFrame->suggestSmallerOrAcceptDynStepSize(hnew);
}

} // namespace Qor
