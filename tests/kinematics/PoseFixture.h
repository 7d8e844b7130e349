#pragma once

// End frames whose pose is set directly from a part's coordinates, computed here from first
// principles and independently of the marker and part classes:
//   A(E) = B(E)·C(E)ᵀ for any (non-unit) E; A is a homogeneous quadratic in E, so
//   H_kl = d2A/dE_k dE_l is A(e_k + e_l) - A(e_k) - A(e_l) (k != l) or 2·A(e_k) (k = l), and
//   dA/dE_k = sum_l H_kl E_l.
// A frame on a marker (rpmp, aApm) of a part at (X, E), optionally driven in marker axes by
// rmem(t) = r0 + r1 t + r2 t² and aAme(t) = Rz(w1 t)·Rx(w2 t), has
//   rOeO = X + A·s,  s = rpmp + aApm·rmem       aAOe = A·Q,  Q = aApm·aAme
// and its partials by E and t follow by differentiating s, Q and A separately.

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "model/EndFramec.h"
#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"
#include "numerics/CREATE.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

namespace kinetest {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;
using Quat = std::array<double, 4>;

inline Mat3 mul(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

inline Vec3 mul(const Mat3& a, const Vec3& v) {
    Vec3 c{};
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++)
            c[i] += a[i][k] * v[k];
    return c;
}

inline Mat3 add(const Mat3& a, const Mat3& b, double fb = 1.0) {
    Mat3 c{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            c[i][j] = a[i][j] + fb * b[i][j];
    return c;
}

inline Vec3 add(const Vec3& a, const Vec3& b, double fb = 1.0) {
    return {a[0] + fb * b[0], a[1] + fb * b[1], a[2] + fb * b[2]};
}

// A = B·Cᵀ with the rows of B and C written out for E = (e0, e1, e2, e3), e3 the scalar part.
inline Mat3 rotationBCt(const Quat& e) {
    double e0 = e[0], e1 = e[1], e2 = e[2], e3 = e[3];
    double B[3][4] = {{e3, -e2, e1, -e0}, {e2, e3, -e0, -e1}, {-e1, e0, e3, -e2}};
    double C[3][4] = {{e3, e2, -e1, -e0}, {-e2, e3, e0, -e1}, {e1, -e0, e3, -e2}};
    Mat3 a{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 4; k++)
                a[i][j] += B[i][k] * C[j][k];
    return a;
}

inline Quat unitQuat(int k) {
    Quat q{};
    q[k] = 1.0;
    return q;
}

// H_kl = d2A / dE_k dE_l (constant).
inline std::array<std::array<Mat3, 4>, 4> rotationHessian() {
    std::array<std::array<Mat3, 4>, 4> h{};
    for (int k = 0; k < 4; k++) {
        for (int l = 0; l < 4; l++) {
            if (k == l) {
                auto ak = rotationBCt(unitQuat(k));
                h[k][l] = add(ak, ak);
            } else {
                Quat q{};
                q[k] = 1.0;
                q[l] = 1.0;
                h[k][l] =
                    add(add(rotationBCt(q), rotationBCt(unitQuat(k)), -1.0), rotationBCt(unitQuat(l)), -1.0);
            }
        }
    }
    return h;
}

// dA/dE_k = sum_l H_kl E_l.
inline std::array<Mat3, 4> rotationGradient(const Quat& e) {
    static const auto h = rotationHessian();
    std::array<Mat3, 4> g{};
    for (int k = 0; k < 4; k++)
        for (int l = 0; l < 4; l++)
            g[k] = add(g[k], h[k][l], e[l]);
    return g;
}

inline Mat3 rotZ(double a) {
    return Mat3{Vec3{std::cos(a), -std::sin(a), 0.0}, Vec3{std::sin(a), std::cos(a), 0.0},
                Vec3{0.0, 0.0, 1.0}};
}
inline Mat3 rotZd(double a) {
    return Mat3{Vec3{-std::sin(a), -std::cos(a), 0.0}, Vec3{std::cos(a), -std::sin(a), 0.0}, Vec3{}};
}
inline Mat3 rotZdd(double a) {
    return Mat3{Vec3{-std::cos(a), std::sin(a), 0.0}, Vec3{-std::sin(a), -std::cos(a), 0.0}, Vec3{}};
}
inline Mat3 rotX(double a) {
    return Mat3{Vec3{1.0, 0.0, 0.0}, Vec3{0.0, std::cos(a), -std::sin(a)},
                Vec3{0.0, std::sin(a), std::cos(a)}};
}
inline Mat3 rotXd(double a) {
    return Mat3{Vec3{}, Vec3{0.0, -std::sin(a), -std::cos(a)}, Vec3{0.0, std::cos(a), -std::sin(a)}};
}
inline Mat3 rotXdd(double a) {
    return Mat3{Vec3{}, Vec3{0.0, -std::cos(a), std::sin(a)}, Vec3{0.0, -std::sin(a), -std::cos(a)}};
}

inline Mat3 identity3() {
    return rotZ(0.0);
}

enum class Kind { none, c, qc, qct };

inline std::shared_ptr<Qor::FullColumn<double>> column(const Vec3& v) {
    auto c = std::make_shared<Qor::FullColumn<double>>(3);
    for (size_t i = 0; i < 3; i++)
        c->at(i) = v[i];
    return c;
}

inline std::shared_ptr<Qor::FullMatrix<double>> matrix(const Mat3& m) {
    auto a = std::make_shared<Qor::FullMatrix<double>>(3, 3);
    for (size_t i = 0; i < 3; i++)
        for (size_t j = 0; j < 3; j++)
            a->at(i)->at(j) = m[i][j];
    return a;
}

// One end frame with the coordinates of its part and its constant marker data.
struct PoseFrame {
    Kind kind = Kind::none;
    std::shared_ptr<Qor::EndFramec> frame;
    Vec3 X{};
    Quat E{0.0, 0.0, 0.0, 1.0};
    Vec3 rpmp{};
    Mat3 aApm = identity3();
    // Time drive in marker axes (kind qct).
    Vec3 r0{}, r1{}, r2{};
    double w1 = 0.0, w2 = 0.0;

    PoseFrame() = default;
    explicit PoseFrame(Kind k) : kind(k) {
        switch (k) {
        case Kind::c:
            frame = Qor::CREATE<Qor::EndFramec>::With();
            break;
        case Kind::qc:
            frame = Qor::CREATE<Qor::EndFrameqc>::With();
            break;
        case Kind::qct:
            frame = Qor::CREATE<Qor::EndFrameqct>::With(std::string("driven"));
            break;
        case Kind::none:
            break;
        }
    }

    Vec3 rmem(double t) const { return add(add(r0, r1, t), r2, t * t); }
    Vec3 rmemd(double t) const { return add(r1, r2, 2.0 * t); }
    Vec3 rmemdd(double) const { return {2.0 * r2[0], 2.0 * r2[1], 2.0 * r2[2]}; }
    Mat3 aAme(double t) const { return mul(rotZ(w1 * t), rotX(w2 * t)); }

    // Writes the pose and every partial the frame's kind carries, at time t.
    void apply(double t) {
        if (kind == Kind::none)
            return;
        bool driven = kind == Kind::qct;
        Vec3 rm = driven ? rmem(t) : Vec3{};
        Mat3 me = driven ? aAme(t) : identity3();
        Vec3 s = add(rpmp, mul(aApm, rm));
        Mat3 Q = mul(aApm, me);
        Mat3 A = rotationBCt(E);
        frame->rOeO = column(add(X, mul(A, s)));
        frame->aAOe = matrix(mul(A, Q));
        if (kind == Kind::c)
            return;
        auto fq = std::static_pointer_cast<Qor::EndFrameqc>(frame);
        auto G = rotationGradient(E);
        static const auto H = rotationHessian();
        fq->prOeOpE = std::make_shared<Qor::FullMatrix<double>>(3, 4);
        fq->pAOepE = std::make_shared<Qor::FullColumn<std::shared_ptr<Qor::FullMatrix<double>>>>(4);
        fq->pprOeOpEpE = std::make_shared<Qor::FullMatrix<std::shared_ptr<Qor::FullColumn<double>>>>(4, 4);
        fq->ppAOepEpE = std::make_shared<Qor::FullMatrix<std::shared_ptr<Qor::FullMatrix<double>>>>(4, 4);
        for (size_t k = 0; k < 4; k++) {
            Vec3 pk = mul(G[k], s);
            for (size_t i = 0; i < 3; i++)
                fq->prOeOpE->at(i)->at(k) = pk[i];
            fq->pAOepE->at(k) = matrix(mul(G[k], Q));
            for (size_t l = 0; l < 4; l++) {
                fq->pprOeOpEpE->at(k)->at(l) = column(mul(H[k][l], s));
                fq->ppAOepEpE->at(k)->at(l) = matrix(mul(H[k][l], Q));
            }
        }
        if (!driven)
            return;
        auto ft = std::static_pointer_cast<Qor::EndFrameqct>(frame);
        double a1 = w1 * t, a2 = w2 * t;
        // aAme' = w1 Rz'(a1) Rx(a2) + w2 Rz(a1) Rx'(a2)
        Mat3 med = add(Mat3{}, mul(rotZd(a1), rotX(a2)), w1);
        med = add(med, mul(rotZ(a1), rotXd(a2)), w2);
        // aAme'' = w1² Rz'' Rx + 2 w1 w2 Rz' Rx' + w2² Rz Rx''
        Mat3 medd = add(Mat3{}, mul(rotZdd(a1), rotX(a2)), w1 * w1);
        medd = add(medd, mul(rotZd(a1), rotXd(a2)), 2.0 * w1 * w2);
        medd = add(medd, mul(rotZ(a1), rotXdd(a2)), w2 * w2);
        Mat3 AM = mul(A, aApm);
        ft->prOeOpt = column(mul(AM, rmemd(t)));
        ft->pprOeOptpt = column(mul(AM, rmemdd(t)));
        ft->pAOept = matrix(mul(AM, med));
        ft->ppAOeptpt = matrix(mul(AM, medd));
        ft->pprOeOpEpt = std::make_shared<Qor::FullMatrix<double>>(3, 4);
        ft->ppAOepEpt = std::make_shared<Qor::FullColumn<std::shared_ptr<Qor::FullMatrix<double>>>>(4);
        for (size_t k = 0; k < 4; k++) {
            Mat3 GM = mul(G[k], aApm);
            Vec3 pkt = mul(GM, rmemd(t));
            for (size_t i = 0; i < 3; i++)
                ft->pprOeOpEpt->at(i)->at(k) = pkt[i];
            ft->ppAOepEpt->at(k) = matrix(mul(GM, med));
        }
    }
};

} // namespace kinetest
