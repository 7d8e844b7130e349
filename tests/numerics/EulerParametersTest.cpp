/*
 * Checks EulerParameters, four numbers with the scalar part last, and their rates against
 * hand-computed matrices, known identities and central differences. Data flows from the four
 * elements through calc() into the matrices aA, aB and aC and the partials pApE; changing an
 * element leaves these stale until calc() runs again. EulerParametersDot reads the parameters
 * through its qE link, which must be set before its own calc(). Comparisons with tolerance 0.0
 * demand exact values.
 */
#include "numerics/EulerParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "numerics/CREATE.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/MatrixExpect.h"

namespace Qor {
namespace {

using namespace testing_support;

constexpr double pi = 3.141592653589793;
using EP = EulerParameters<double>;
using EPDot = EulerParametersDot<double>;

std::shared_ptr<EP> params(ListD list) {
    auto e = std::make_shared<EP>(list);
    e->calc();
    return e;
}

// A few unit parameter sets, not aligned with any axis, and one far from unit length.
std::vector<std::shared_ptr<EP>> unitSamples() {
    std::vector<std::shared_ptr<EP>> all;
    // The squared lengths here are 0.99, 0.70 and 1, so conditionSelf() rescales the first two. It
    // leaves the matrices alone, which is why calc() follows it. The second set has a negative
    // scalar part and the third has no rotation axis, two cases the identity test has to handle.
    const std::vector<std::vector<double>> raw = {
        {0.1, -0.5, 0.3, 0.8}, {0.7, 0.1, -0.2, -0.4}, {0, 0, 0, 1}};
    for (const auto& r : raw) {
        auto e = std::make_shared<EP>(ListD{r[0], r[1], r[2], r[3]});
        e->conditionSelf();
        e->calc();
        all.push_back(e);
    }
    return all;
}

Mat zeros(size_t m, size_t n) {
    return std::make_shared<FullMatrix<double>>(m, n);
}

TEST(EulerParameters, ScalarPartLastGivesTheIdentity) {
    auto e = params({0, 0, 0, 1});
    EXPECT_TRUE(matrixNear(*e->aA, *FullMatrix<double>::identitysptr(3), 0.0));
    // For (0, 0, 0, 1) both B and C are the identity with a zero column appended, so A = B·Cᵀ is
    // the identity.
    auto b = mat({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    EXPECT_TRUE(matrixNear(*e->aB, *b, 0.0));
    EXPECT_TRUE(matrixNear(*e->aC, *b, 0.0));
}

TEST(EulerParameters, AxisAngleConstructorLeavesTheAxisAlone) {
    auto axis = col({0, 0, 2});
    EP e(axis, pi / 2);
    // The axis has length 2 and is normalised inside the constructor: the elements are (0, 0,
    // 1)·sin(π/4) and cos(π/4), while the caller's column keeps its 2.
    EXPECT_TRUE(vectorNear(e, {0, 0, std::sin(pi / 4), std::cos(pi / 4)}, 1e-16));
    EXPECT_TRUE(vectorNear(*axis, {0, 0, 2}, 0.0));
    EXPECT_TRUE(matrixNear(*e.aA, *mat({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}), 1e-15));
    // Ready to use: the partials are computed too.
    const double c = 2 * std::cos(pi / 4), s = 2 * std::sin(pi / 4);
    // Partial by the scalar part e3: the diagonal is 2·e3 and the xy pair is ∓2·e2, with e2 =
    // sin(π/4) and e3 = cos(π/4).
    EXPECT_TRUE(matrixNear(*e.pApE->at(3), *mat({{c, -s, 0}, {s, c, 0}, {0, 0, c}}), 1e-15));
    // A general axis: A is the rotation about that axis (A·u = u, and a perpendicular vector turns
    // by the angle).
    auto u = col({1, 2, 2});
    EP f(u, 0.9);
    auto unit = col({1.0 / 3, 2.0 / 3, 2.0 / 3});
    EXPECT_TRUE(vectorNear(*f.aA->timesFullColumn(unit), {1.0 / 3, 2.0 / 3, 2.0 / 3}, 1e-15));
    auto p = col({2.0 / 3, -2.0 / 3, 1.0 / 3}); // perpendicular unit
    EXPECT_NEAR(f.aA->timesFullColumn(p)->dot(p), std::cos(0.9), 1e-15);
    EXPECT_TRUE(vectorNear(*u, {1, 2, 2}, 0.0));

    EXPECT_TRUE(raises<std::runtime_error>(
        [] {
            EP bad(col({0, 0, 0}), 1.0);
        },
        "Cannot normalize a null vector."));
}

TEST(EulerParameters, ConditionSelfNormalises) {
    EP e{0, 0, 1e-20, 2};
    e.conditionSelf();
    // Normalising alone would leave 1e-20 / 2 = 5e-21 in element 2; the zero tolerance shows that
    // conditionSelf() also clears such tiny elements.
    EXPECT_TRUE(vectorNear(e, {0, 0, 0, 1}, 0.0));
    EXPECT_TRUE(matrixNear(*e.aA, *FullMatrix<double>::identitysptr(3), 0.0)); // not recomputed
    EP z(4);
    EXPECT_TRUE(raises<std::runtime_error>([&] { z.conditionSelf(); }, "Cannot normalize a null vector."));
    // The virtual protocol reaches the override.
    FullVector<double>& asVector = e;
    e[3] = 3.0;
    asVector.conditionSelf();
    EXPECT_EQ(e[3], 1.0);
}

TEST(EulerParameters, IdentitiesOfUnitParameters) {
    auto identity3 = FullMatrix<double>::identitysptr(3);
    for (const auto& e : unitSamples()) {
        SCOPED_TRACE(testing::Message() << (*e)[0] << " " << (*e)[1] << " " << (*e)[2] << " " << (*e)[3]);
        auto qE = std::make_shared<FullColumn<double>>(std::vector<double>(e->begin(), e->end()));
        // B·e = 0 and C·e = 0; B·Bᵀ = C·Cᵀ = I; A·Aᵀ = I; det A = +1.
        EXPECT_TRUE(vectorNear(*e->aB->timesFullColumn(qE), {0, 0, 0}, 1e-16));
        EXPECT_TRUE(vectorNear(*e->aC->timesFullColumn(qE), {0, 0, 0}, 1e-16));
        EXPECT_TRUE(matrixNear(*e->aB->timesTransposeFullMatrix(e->aB), *identity3, 1e-15));
        EXPECT_TRUE(matrixNear(*e->aC->timesTransposeFullMatrix(e->aC), *identity3, 1e-15));
        EXPECT_TRUE(matrixNear(*e->aA->timesTransposeFullMatrix(e->aA), *identity3, 1e-15));
        auto c0 = e->aA->column(0), c1 = e->aA->column(1), c2 = e->aA->column(2);
        // Orthogonality also holds for a reflection; the triple product of the columns is the
        // determinant, and +1 rules that out.
        EXPECT_NEAR(c0->cross(c1)->dot(c2), 1.0, 1e-15);
        // The rotation about u by t with (e0, e1, e2) = u·sin(t/2), e3 = cos(t/2).
        double s = std::sqrt((*e)[0] * (*e)[0] + (*e)[1] * (*e)[1] + (*e)[2] * (*e)[2]);
        // The third sample has a zero vector part and so no axis; normalising it would divide by
        // zero.
        if (s > 0) {
            auto u = col({(*e)[0] / s, (*e)[1] / s, (*e)[2] / s});
            // atan2 keeps the quadrant when the scalar part is negative: the second sample has s
            // and e3 in the ratio 0.735 to -0.4, giving t of about 4.14, beyond π.
            double t = 2 * std::atan2(s, (*e)[3]);
            auto k = FullMatrix<double>::tildeMatrix(u);
            // Rodrigues' formula, I + sin(t)·K + (1 - cos(t))·K², gives the same rotation without
            // using B or C.
            auto rodrigues = identity3->plusFullMatrix(k->times(std::sin(t)))
                                 ->plusFullMatrix(k->timesFullMatrix(k)->times(1 - std::cos(t)));
            EXPECT_TRUE(matrixNear(*e->aA, *rodrigues, 1e-15));
        }
        // And back again.
        auto back = e->aA->asEulerParameters();
        // e and -e describe the same rotation, so the conversion may return either; the sign of
        // the dot product tells which one and lines them up.
        double sign = back->dot(e) < 0 ? -1.0 : 1.0;
        EXPECT_TRUE(vectorNear(*back->times(sign), {(*e)[0], (*e)[1], (*e)[2], (*e)[3]}, 1e-15));
    }
}

// d f / d e_k by central differences, f evaluated on parameter sets that are NOT renormalised: the
// formulas are those of A = B·Cᵀ for any four numbers.
Mat fdPartial(const std::function<Mat(const std::shared_ptr<EP>&)>& f, const EP& at, size_t k) {
    // A is quadratic and B and C are linear in the elements, so a central difference has no
    // truncation error. What remains is rounding, about 1e-16 / 1e-6 = 1e-10, which the tolerance
    // 1e-9 in the callers covers.
    const double h = 1e-6;
    auto plus = at.copy();
    auto minus = at.copy();
    (*plus)[k] += h;
    (*minus)[k] -= h;
    plus->calc();
    minus->calc();
    return f(plus)->minusFullMatrix(f(minus))->times(0.5 / h);
}

// Turns a column into an n×1 matrix, since fdPartial and matrixNear work on matrices.
Mat asMatrix(const std::shared_ptr<FullColumn<double>>& c) {
    auto m = std::make_shared<FullMatrix<double>>(c->size(), 1);
    m->atijputFullColumn(0, 0, c);
    return m;
}

TEST(EulerParameters, PartialsMatchFiniteDifferences) {
    auto x3 = col({0.4, -1.3, 0.8});
    auto x4 = col({0.2, 0.9, -0.6, 1.1});
    auto m3 = mat({{1.0, 0.5, -0.2}, {0.3, -0.7, 1.4}, {-1.1, 0.6, 0.25}});
    for (auto e : unitSamples()) {
        (*e)[1] += 0.15; // also away from unit length
        e->calc();
        // These four take no parameter set: the second partials of the quadratic A and the first
        // partials of the linear C do not depend on e, so only the multiplied column or matrix is
        // passed.
        auto ppAx = EP::ppApEpEtimesColumn(x3);
        auto ppAM = EP::ppApEpEtimesMatrix(m3);
        auto pCx = EP::pCpEtimesColumn(x4);
        auto pCTx = EP::pCTpEtimesColumn(x3);
        for (size_t k = 0; k < 4; k++) {
            SCOPED_TRACE(k);
            auto dA = fdPartial([](const std::shared_ptr<EP>& p) { return p->aA; }, *e, k);
            EXPECT_TRUE(matrixNear(*e->pApE->at(k), *dA, 1e-9));
            // Column k of pCpEtimesColumn is d(C·x)/de_k; of pCTpEtimesColumn d(Cᵀ·x)/de_k.
            auto dCx = fdPartial(
                [&](const std::shared_ptr<EP>& p) { return asMatrix(p->aC->timesFullColumn(x4)); }, *e, k);
            EXPECT_TRUE(matrixNear(*asMatrix(pCx->column(k)), *dCx, 1e-9));
            auto dCTx = fdPartial(
                [&](const std::shared_ptr<EP>& p) { return asMatrix(p->aC->transposeTimesFullColumn(x3)); },
                *e, k);
            EXPECT_TRUE(matrixNear(*asMatrix(pCTx->column(k)), *dCTx, 1e-9));
            for (size_t j = 0; j < 4; j++) {
                // Entry (k, j) is the derivative by e_k of pApE[j] times x3, so it is checked by
                // differencing the first partial rather than A twice.
                auto ddAx = fdPartial(
                    [&](const std::shared_ptr<EP>& p) {
                        return asMatrix(p->pApE->at(j)->timesFullColumn(x3));
                    },
                    *e, k);
                EXPECT_TRUE(matrixNear(*asMatrix(ppAx->at(k)->at(j)), *ddAx, 1e-9)) << j;
                auto ddAM = fdPartial(
                    [&](const std::shared_ptr<EP>& p) { return p->pApE->at(j)->timesFullMatrix(m3); }, *e, k);
                EXPECT_TRUE(matrixNear(*ppAM->at(k)->at(j), *ddAM, 1e-9)) << j;
            }
        }
    }
}

TEST(EulerParameters, StaticPartialsKnownValuesAndSharing) {
    // The last columns are easy to follow: C at (0, 0, 0, 1) is the identity with a zero column,
    // so C·(1, 2, 3, 4) = (1, 2, 3), and in the next check Cᵀ·(1, 2, 3) = (1, 2, 3, 0).
    EXPECT_TRUE(matrixNear(*EP::pCpEtimesColumn(col({1, 2, 3, 4})),
                           *mat({{-4, -3, 2, 1}, {3, -4, -1, 2}, {-2, 1, -4, 3}}), 0.0));
    EXPECT_TRUE(matrixNear(*EP::pCTpEtimesColumn(col({1, 2, 3})),
                           *mat({{0, 3, -2, 1}, {-3, 0, 1, 2}, {2, -1, 0, 3}, {-1, -2, -3, 0}}), 0.0));
    auto ppAx = EP::ppApEpEtimesColumn(col({1, 2, 3}));
    EXPECT_TRUE(vectorNear(*ppAx->at(3)->at(3), {2, 4, 6}, 0.0));
    auto ppAM = EP::ppApEpEtimesMatrix(FullMatrix<double>::identitysptr(3));
    for (size_t i = 0; i < 4; i++) {
        for (size_t j = 0; j < 4; j++) {
            // Compares pointers, not values: the symmetric entries (i, j) and (j, i) are one
            // shared object, so changing one in place changes the other.
            EXPECT_EQ(ppAx->at(i)->at(j), ppAx->at(j)->at(i));
            EXPECT_EQ(ppAM->at(i)->at(j), ppAM->at(j)->at(i));
        }
    }
    EXPECT_TRUE(matrixNear(*ppAM->at(3)->at(3), *FullMatrix<double>::identitysptr(3)->times(2.0), 0.0));

    EXPECT_TRUE(raisesSubscript([] { EP::pCpEtimesColumn(col({1, 2, 3})); }));
    EXPECT_TRUE(raisesSubscript([] { EP::pCTpEtimesColumn(col({1, 2})); }));
    EXPECT_TRUE(raisesSubscript([] { EP::ppApEpEtimesColumn(col({1, 2})); }));
    EXPECT_TRUE(raisesSubscript([] { EP::ppApEpEtimesMatrix(mat({{1, 0, 0}, {0, 1, 0}})); }));
}

TEST(EulerParameters, TooFewElementsWriteNothing) {
    // With three elements both calculations raise before writing, so aB and the first partial
    // still hold their starting zeros.
    EP e(3);
    EXPECT_TRUE(raisesSubscript([&] { e.calcABC(); }));
    EXPECT_TRUE(raisesSubscript([&] { e.calcpApE(); }));
    EXPECT_TRUE(matrixNear(*e.aB, *zeros(3, 4), 0.0));
    EXPECT_TRUE(matrixNear(*e.pApE->at(0), *zeros(3, 3), 0.0));
}

TEST(EulerParameters, FactoryAndCopiesStartFromFreshMatrices) {
    // The constructor initialises and the factory initialises again: one clean state.
    auto made = CREATE<EP>::With(4);
    EXPECT_TRUE(vectorNear(*made, {0, 0, 0, 0}, 0.0));
    // Until calc() runs, aA is the identity while aB and aC are zero, so the matrices do not yet
    // fit together as A = B·Cᵀ.
    EXPECT_TRUE(matrixNear(*made->aA, *FullMatrix<double>::identitysptr(3), 0.0));
    EXPECT_TRUE(matrixNear(*made->aB, *zeros(3, 4), 0.0));
    EXPECT_TRUE(matrixNear(*made->aC, *zeros(3, 4), 0.0));
    for (size_t k = 0; k < 4; k++) {
        EXPECT_TRUE(matrixNear(*made->pApE->at(k), *zeros(3, 3), 0.0));
    }
    auto listed = CREATE<EP>::With({0.0, 1.0, 0.0, 0.0});
    EXPECT_EQ((*listed)[1], 1.0);

    auto e = params({0.0, 0.0, std::sin(0.5), std::cos(0.5)});
    auto c = e->copy();
    EXPECT_TRUE(vectorNear(*c, {0.0, 0.0, std::sin(0.5), std::cos(0.5)}, 0.0));
    // copy() takes over the elements but not the calculated matrices; aA is back at the identity
    // until calc() is called on the copy.
    EXPECT_TRUE(matrixNear(*c->aA, *FullMatrix<double>::identitysptr(3), 0.0));
    c->calc();
    EXPECT_TRUE(matrixNear(*c->aA, *e->aA, 0.0));
    EXPECT_TRUE(vectorNear(*e->plusFullColumn(e), {0.0, 0.0, 2 * std::sin(0.5), 2 * std::cos(0.5)}, 0.0));
    EXPECT_TRUE(matrixNear(*e->times(2.0)->aA, *FullMatrix<double>::identitysptr(3), 0.0));

    // A copy made by the copy constructor has matrices of its own.
    EP direct(*e);
    EXPECT_NE(direct.aB, e->aB);
    // direct becomes (0, 0, 0, 1), whose A is the identity, while e still has the turn by 2·0.5 =
    // 1.0 about z; shared matrices would have been overwritten.
    direct[3] = 1.0;
    direct[2] = 0.0;
    direct.calc();
    EXPECT_TRUE(matrixNear(*e->aA, *FullMatrix<double>::rotatez(1.0), 1e-15));

    EP target(4);
    // The target's size decides: four of the five elements are taken and the fifth is ignored,
    // whereas a source shorter than the target raises.
    target.equalFullColumn(col({1, 2, 3, 4, 5}));
    EXPECT_TRUE(vectorNear(target, {1, 2, 3, 4}, 0.0));
    EXPECT_TRUE(raisesSubscript([&] { target.equalFullColumn(col({1, 2})); }));
}

TEST(EulerParametersDot, FromAngularVelocityKnownCase) {
    auto qE = params({0, 0, 0, 1});
    // The rates are ½·Bᵀ·ω; with B the identity plus a zero column, ω = (0, 0, 2) gives (0, 0, 1,
    // 0).
    auto dot = EPDot::FromqEOpAndOmegaOpO(qE, col({0, 0, 2}));
    EXPECT_TRUE(vectorNear(*dot, {0, 0, 1, 0}, 0.0));
    // Pointer comparison: the rates link to the caller's qE instead of copying it, and aB() hands
    // out that same object's matrix.
    EXPECT_EQ(dot->qE, qE);
    EXPECT_TRUE(matrixNear(*dot->aAdot, *mat({{0, -2, 0}, {2, 0, 0}, {0, 0, 0}}), 0.0));
    EXPECT_TRUE(vectorNear(*dot->omeOpO(), {0, 0, 2}, 0.0));
    EXPECT_EQ(dot->aB(), qE->aB);
}

// Along e(t) = e + t·edot: Adot = dA/dt and pAdotpE[k] = d(pApE[k])/dt, checked by central
// differences; omeOpO inverts FromqEOpAndOmegaOpO, and Adot = omega~·A.
TEST(EulerParametersDot, RatesMatchTimeDerivatives) {
    const double h = 1e-6;
    auto omega = col({0.7, -1.9, 0.4});
    for (const auto& e : unitSamples()) {
        auto dot = EPDot::FromqEOpAndOmegaOpO(e, omega);
        EXPECT_TRUE(vectorNear(*dot->omeOpO(), {0.7, -1.9, 0.4}, 1e-15));
        EXPECT_TRUE(
            matrixNear(*dot->aAdot, *FullMatrix<double>::tildeMatrix(omega)->timesFullMatrix(e->aA), 1e-14));
        // The shifted set is not renormalised, because the rate matrices are derivatives of the
        // plain formulas along this straight line.
        auto step = [&](double t) {
            auto p = e->copy();
            for (size_t k = 0; k < 4; k++) {
                (*p)[k] += t * (*dot)[k];
            }
            p->calc();
            return p;
        };
        auto plus = step(h), minus = step(-h);
        EXPECT_TRUE(matrixNear(*dot->aAdot, *plus->aA->minusFullMatrix(minus->aA)->times(0.5 / h), 1e-9));
        EXPECT_TRUE(matrixNear(*dot->aBdot, *plus->aB->minusFullMatrix(minus->aB)->times(0.5 / h), 1e-9));
        EXPECT_TRUE(matrixNear(*dot->aCdot, *plus->aC->minusFullMatrix(minus->aC)->times(0.5 / h), 1e-9));
        for (size_t k = 0; k < 4; k++) {
            auto fd = plus->pApE->at(k)->minusFullMatrix(minus->pApE->at(k))->times(0.5 / h);
            EXPECT_TRUE(matrixNear(*dot->pAdotpE->at(k), *fd, 1e-9)) << k;
        }
    }
}

TEST(EulerParametersDot, ZeroRatesGiveZeroDerivatives) {
    auto qE = unitSamples()[0];
    // The rate matrices are linear in the four rates, so zero rates give zeros whatever qE holds.
    auto dot = CREATE<EPDot>::With(4);
    dot->qE = qE;
    dot->calc();
    EXPECT_TRUE(matrixNear(*dot->aAdot, *zeros(3, 3), 0.0));
    EXPECT_TRUE(matrixNear(*dot->aBdot, *zeros(3, 4), 0.0));
    EXPECT_TRUE(matrixNear(*dot->aCdot, *zeros(3, 4), 0.0));
    for (size_t k = 0; k < 4; k++) {
        EXPECT_TRUE(matrixNear(*dot->pAdotpE->at(k), *zeros(3, 3), 0.0));
    }
}

TEST(EulerParametersDot, MissingPiecesRaiseInsteadOfCrashing) {
    auto unlinked = CREATE<EPDot>::With(4);
    const std::string noqE = "EulerParametersDot: qE, the Euler parameters of these rates, is not set.";
    EXPECT_TRUE(raises<std::runtime_error>([&] { unlinked->calc(); }, noqE));
    EXPECT_TRUE(raises<std::runtime_error>([&] { unlinked->omeOpO(); }, noqE));
    EXPECT_TRUE(raises<std::runtime_error>([&] { unlinked->aB(); }, noqE));
    // Unlike EulerParameters, whose constructor initialises, this class gets its matrices from
    // initialize(), which CREATE calls; calc() therefore reports their absence even with qE set.
    EPDot bare(4); // made directly: initialize() has not run
    bare.qE = params({0, 0, 0, 1});
    EXPECT_TRUE(raises<std::runtime_error>(
        [&] { bare.calc(); },
        "EulerParametersDot: the rate matrices are not made (initialize has not run)."));
    EXPECT_TRUE(raisesSubscript([] { EPDot::FromqEOpAndOmegaOpO(params({0, 0, 0, 1}), col({1, 2})); }));
    // qE is complete here and only the rates are short, so the error comes from their size; aBdot
    // stays zero, with nothing half written.
    auto shortRates = CREATE<EPDot>::With(3);
    shortRates->qE = params({0, 0, 0, 1});
    EXPECT_TRUE(raisesSubscript([&] { shortRates->calcAdotBdotCdot(); }));
    EXPECT_TRUE(matrixNear(*shortRates->aBdot, *zeros(3, 4), 0.0));
}

} // namespace
} // namespace Qor
