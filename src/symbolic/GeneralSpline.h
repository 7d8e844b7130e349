#pragma once

// Splines of any degree d through data points (x_i, y_i). At every knot the spline holds its first
// to d-th derivatives D(i, k), found once from one sparse linear system; between knots the value is
// the Taylor polynomial about the left knot,
//   y(x) = y_i + Σ_k D(i, k) h^k / k!,   h = x - x_i,
// and beyond the ends the polynomial of the nearest end knot is extended. A spline whose ordinates
// are four or more with equal first and last values is cyclic: it repeats with the period
// x_last - x_0 on both sides of x_0.

#include <memory>
#include <vector>

#include "numerics/FullMatrix.h"
#include "symbolic/Polynomial.h"

namespace Qor {

// A function of x given by data: abscissae xs and ordinates ys.
class FunctionFromData : public FunctionXcParameter {
public:
    FunctionFromData() = default;
    explicit FunctionFromData(std::shared_ptr<Symbolic> arg) : FunctionXcParameter(std::move(arg)) {}

    std::shared_ptr<std::vector<double>> getXs() const { return xs; }
    std::shared_ptr<std::vector<double>> getYs() const { return ys; }

protected:
    // The argument value being evaluated, after any cyclic wrap.
    double xvalue = 0.0;
    std::shared_ptr<std::vector<double>> xs;
    std::shared_ptr<std::vector<double>> ys;
};

class AnyGeneralSpline : public FunctionFromData {
public:
    AnyGeneralSpline() = default;
    explicit AnyGeneralSpline(std::shared_ptr<Symbolic> arg) : FunctionFromData(std::move(arg)) {}
};

class GeneralSpline : public AnyGeneralSpline {
public:
    // The largest degree a spline may have.
    static constexpr size_t maxDegree = 20;

    GeneralSpline() = default;
    explicit GeneralSpline(std::shared_ptr<Symbolic> arg) : AnyGeneralSpline(std::move(arg)) {}
    GeneralSpline(const GeneralSpline&) = default;

    using FunctionX::getValue;
    double getValue() override;
    // A copy sharing the data and the knot derivatives.
    std::shared_ptr<Symbolic> clonesptr() override;
    std::ostream& printOn(std::ostream& s) const override;
    // spline(x, degree, x1, y1, x2, y2, ...).
    void arguments(std::shared_ptr<Symbolic> args) override;
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    // The first derivative as a DifferentiatedGeneralSpline over a clone.
    std::shared_ptr<Symbolic> differentiateWRTx() override;

    // Stores the data and fits the knot derivatives. xs must be finite and strictly increasing, with
    // as many ordinates; the degree a whole number from 1 to maxDegree.
    void initxdegreexsys(std::shared_ptr<Symbolic> arg, size_t deg,
                         std::shared_ptr<std::vector<double>> xvalues,
                         std::shared_ptr<std::vector<double>> yvalues);
    void computeDerivatives();
    bool isCyclic() const;
    // The value at x.
    double y(double x);
    // The n-th derivative at x (n >= 1); 0 when n exceeds the degree.
    double derivativeAt(size_t n, double x);
    void calcIndexAndDeltaFor(double x);
    void calcIndexAndDelta();

    size_t getDegree() const { return degree; }
    std::shared_ptr<FullMatrix<double>> getDerivs() const { return derivs; }

private:
    // D(i, k) at (i, k-1): one row per knot, one column per derivative order 1 ... degree.
    std::shared_ptr<FullMatrix<double>> derivs;
    size_t degree = 0;
    size_t index = 0;
    double delta = 0.0;
};

// The order-th derivative of a spline, evaluated from the spline's own data.
class DifferentiatedGeneralSpline : public AnyGeneralSpline {
public:
    DifferentiatedGeneralSpline(std::shared_ptr<Symbolic> arg, std::shared_ptr<GeneralSpline> spline,
                                size_t derivOrder);

    using FunctionX::getValue;
    double getValue() override;
    std::shared_ptr<Symbolic> clonesptr() override;
    std::ostream& printOn(std::ostream& s) const override;
    std::shared_ptr<Symbolic> copyWith(std::shared_ptr<Symbolic> arg) override;
    // The same spline with order + 1.
    std::shared_ptr<Symbolic> differentiateWRTx() override;

private:
    std::shared_ptr<GeneralSpline> generalSpline;
    size_t order = 1;
};

} // namespace Qor
