#include "symbolic/GeneralSpline.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/SparseMatrix.h"
#include "solvers/GESpMat.h"

namespace Qor {

namespace {
const char* const degreeMessage = "Spline degree must be a whole number from 1 to 20.";
} // namespace

// GeneralSpline

double GeneralSpline::getValue() {
    return y(arg().getValue());
}

std::shared_ptr<Symbolic> GeneralSpline::clonesptr() {
    return std::make_shared<GeneralSpline>(*this);
}

std::ostream& GeneralSpline::printOn(std::ostream& s) const {
    s << "Spline(" << arg() << ", " << degree << ", " << std::endl << "xs{";
    for (size_t i = 0; xs && i < xs->size(); i++) {
        s << (i > 0 ? ", " : "") << checkedAt(*xs, i);
    }
    s << "}, " << std::endl << "ys{";
    for (size_t i = 0; ys && i < ys->size(); i++) {
        s << (i > 0 ? ", " : "") << checkedAt(*ys, i);
    }
    return s << "})" << std::endl;
}

void GeneralSpline::arguments(std::shared_ptr<Symbolic> args) {
    auto terms = args->getTerms();
    auto arg0 = checkedAt(*terms, 0);
    double deg = checkedAt(*terms, 1)->getValue();
    if (!(deg >= 0.0 && deg <= static_cast<double>(maxDegree) && deg == std::floor(deg))) {
        throw std::runtime_error(degreeMessage);
    }
    auto xvalues = std::make_shared<std::vector<double>>();
    auto yvalues = std::make_shared<std::vector<double>>();
    size_t pairs = (terms->size() - 2) / 2;
    for (size_t i = 0; i < pairs; i++) {
        xvalues->push_back(checkedAt(*terms, 2 + 2 * i)->getValue());
        yvalues->push_back(checkedAt(*terms, 3 + 2 * i)->getValue());
    }
    initxdegreexsys(arg0, static_cast<size_t>(deg), xvalues, yvalues);
}

std::shared_ptr<Symbolic> GeneralSpline::copyWith(std::shared_ptr<Symbolic> arg) {
    auto answer = std::make_shared<GeneralSpline>(*this);
    answer->x = arg;
    return answer;
}

std::shared_ptr<Symbolic> GeneralSpline::differentiateWRTx() {
    auto clone = std::make_shared<GeneralSpline>(*this);
    return std::make_shared<DifferentiatedGeneralSpline>(clone->x, clone, 1);
}

void GeneralSpline::initxdegreexsys(std::shared_ptr<Symbolic> arg, size_t deg,
                                    std::shared_ptr<std::vector<double>> xvalues,
                                    std::shared_ptr<std::vector<double>> yvalues) {
    x = arg;
    degree = deg;
    xs = xvalues;
    ys = yvalues;
    if (xs->empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    if (ys->size() != xs->size()) {
        throw std::runtime_error("Spline needs as many y values as x values.");
    }
    if (degree > maxDegree) {
        throw std::runtime_error(degreeMessage);
    }
    for (size_t i = 0; i < xs->size(); i++) {
        if (!std::isfinite(checkedAt(*xs, i)) || !std::isfinite(checkedAt(*ys, i))) {
            throw std::runtime_error("Spline data must be finite.");
        }
    }
    for (size_t i = 1; i < xs->size(); i++) {
        if (checkedAt(*xs, i - 1) > checkedAt(*xs, i)) {
            throw std::runtime_error("x must be increasing.");
        }
        if (checkedAt(*xs, i - 1) == checkedAt(*xs, i)) {
            // A zero-width interval has no Taylor polynomial to fit.
            throw std::runtime_error("x must be strictly increasing: equal neighbouring x values.");
        }
    }
    // Between n >= 2 knots the fit has d·(n-1) interval conditions and d end conditions; with the
    // highest derivatives held at the ends, it determines the knot derivatives only while
    // d <= 2·(n-1). A cyclic spline closes itself instead and has no such bound.
    const size_t n = xs->size();
    if (n >= 2 && !isCyclic() && degree > 2 * (n - 1)) {
        throw std::invalid_argument("A spline of degree " + std::to_string(degree) + " needs at least " +
                                    std::to_string((degree + 1) / 2 + 1) + " points; it was given " +
                                    std::to_string(n) + ".");
    }
    index = 0;
    computeDerivatives();
}

void GeneralSpline::computeDerivatives() {
    if (degree == 0) {
        throw std::runtime_error("ToDo: Use ZeroDegreeSpline");
    }
    const size_t n = xs->size();
    const size_t d = degree;
    derivs = std::make_shared<FullMatrix<double>>(n, d);
    if (n == 1) {
        // A single knot: the constant spline, all derivatives zero.
        return;
    }
    const size_t N = d * n;
    // Interval widths w_l and their largest magnitude s, which scales the unknowns:
    // u(l, k) = D(l, k+1) · s^(k+1), column l·d + k.
    std::vector<double> widths(n - 1);
    double s = 0.0;
    for (size_t l = 0; l + 1 < n; l++) {
        checkedAt(widths, l) = checkedAt(*xs, l + 1) - checkedAt(*xs, l);
        s = std::max(s, std::fabs(checkedAt(widths, l)));
    }
    if (!std::isfinite(s)) {
        // Knots so far apart that their distance overflows.
        throw std::runtime_error("Spline data must be finite.");
    }
    auto matrix = std::make_shared<SparseMatrix<double>>(N, N);
    auto rhs = std::make_shared<FullColumn<double>>(N);
    std::vector<double> coeff(d);
    for (size_t l = 0; l + 1 < n; l++) {
        const double r = checkedAt(widths, l) / s;
        const size_t f = l * d;
        // coeff[g] = r^(g+1) / (g+1)!
        double c = 1.0;
        for (size_t g = 0; g < d; g++) {
            c *= r / static_cast<double>(g + 1);
            checkedAt(coeff, g) = c;
        }
        // The Taylor polynomial about knot l reaches y(l+1).
        for (size_t g = 0; g < d; g++) {
            if (checkedAt(coeff, g) != 0.0) {
                matrix->atijplusNumber(f, f + g, checkedAt(coeff, g));
            }
        }
        checkedAt(*rhs, f) = checkedAt(*ys, l + 1) - checkedAt(*ys, l);
        // Its j-th derivative at the right knot equals the knot's own: u(l, j-1) + Σ_g coeff[g]·u(l, j+g)
        // - u(l+1, j-1) = 0.
        for (size_t j = 1; j < d; j++) {
            matrix->atijplusNumber(f + j, f + j - 1, 1.0);
            for (size_t g = 0; g + j < d; g++) {
                if (checkedAt(coeff, g) != 0.0) {
                    matrix->atijplusNumber(f + j, f + j + g, checkedAt(coeff, g));
                }
            }
            matrix->atijplusNumber(f + j, f + d + j - 1, -1.0);
        }
    }
    // The last d rows hold the end conditions.
    if (isCyclic()) {
        // Every derivative at the last knot equals that at the first.
        for (size_t i = 1; i <= d; i++) {
            matrix->atijplusNumber(N - i, N - i, 1.0);
            matrix->atijplusNumber(N - i, d - i, -1.0);
        }
    } else {
        // The highest derivatives vanish at the ends: orders d-1, d-2, ... at the first knot
        // (ceil((d-1)/2) of them) and at the last knot (floor((d-1)/2)), and order d at the last knot,
        // which no interval uses. For the cubic this is the natural spline (y'' = 0 at both ends).
        size_t row = N - d;
        const size_t atStart = d / 2;
        const size_t atEnd = (d - 1) / 2;
        for (size_t k = 0; k < atStart; k++) {
            matrix->atijplusNumber(row++, d - 2 - k, 1.0);
        }
        for (size_t k = 0; k < atEnd; k++) {
            matrix->atijplusNumber(row++, N - 2 - k, 1.0);
        }
        matrix->atijplusNumber(row, N - 1, 1.0);
    }
    auto solver = CREATE<GESpMatParPvMarkoFast>::With();
    std::shared_ptr<FullColumn<double>> u;
    try {
        u = solver->solvewithsaveOriginal(matrix, rhs, false);
    } catch (const SingularMatrixError&) {
        // Some data leave the fit undetermined (a cyclic spline of even degree through an even
        // number of intervals, for one): say so rather than pass on the solver's bare failure.
        throw std::invalid_argument(std::string(isCyclic() ? "A cyclic" : "A") + " spline of degree " +
                                    std::to_string(d) + " through " + std::to_string(n) +
                                    " points has no unique fit.");
    }
    for (size_t l = 0; l < n; l++) {
        double scale = 1.0;
        for (size_t k = 0; k < d; k++) {
            scale *= s;
            derivs->atijput(l, k, checkedAt(*u, l * d + k) / scale);
        }
    }
}

bool GeneralSpline::isCyclic() const {
    return ys && ys->size() >= 4 && ys->front() == ys->back();
}

double GeneralSpline::y(double xx) {
    calcIndexAndDeltaFor(xx);
    // y_i + Σ_k D(i,k) h^k / k!, nested from the highest order down.
    double a = 0.0;
    for (size_t k = degree; k >= 1; k--) {
        a = (a + derivs->rowAt(index).at(k - 1)) * delta / static_cast<double>(k);
    }
    return checkedAt(*ys, index) + a;
}

double GeneralSpline::derivativeAt(size_t n, double xx) {
    if (n == 0) {
        return y(xx);
    }
    if (n > degree) {
        return 0.0;
    }
    calcIndexAndDeltaFor(xx);
    // D(i,n) + Σ_{k>n} D(i,k) h^(k-n) / (k-n)!
    auto& row = derivs->rowAt(index);
    double a = 0.0;
    for (size_t k = degree; k > n; k--) {
        a = (a + checkedAt(row, k - 1)) * delta / static_cast<double>(k - n);
    }
    return checkedAt(row, n - 1) + a;
}

void GeneralSpline::calcIndexAndDeltaFor(double xx) {
    if (!xs || xs->empty() || !derivs) {
        // A spline that was never given its data.
        throw SimulationStoppingError("To be implemented.");
    }
    const double x0 = xs->front();
    const double xlast = xs->back();
    xvalue = xx;
    if (isCyclic()) {
        // Wrapped into [x0, xlast), before x0 as well as after it.
        double period = xlast - x0;
        double wrapped = std::fmod(xx - x0, period);
        if (wrapped < 0.0) {
            wrapped += period;
        }
        xvalue = wrapped + x0;
        calcIndexAndDelta();
    } else if (xx <= x0) {
        index = 0;
        delta = xx - x0;
    } else if (xx >= xlast) {
        index = xs->size() - 1;
        delta = xx - xlast;
    } else {
        calcIndexAndDelta();
    }
}

void GeneralSpline::calcIndexAndDelta() {
    const size_t n = xs->size();
    if (!(index < n - 1 && checkedAt(*xs, index) <= xvalue && xvalue < checkedAt(*xs, index + 1))) {
        size_t lo = 0;
        size_t hi = n;
        while (lo + 1 != hi) {
            size_t mid = (lo + hi) / 2;
            if (checkedAt(*xs, mid) > xvalue) {
                hi = mid;
            } else {
                lo = mid;
            }
        }
        index = lo;
    }
    delta = xvalue - checkedAt(*xs, index);
}

// DifferentiatedGeneralSpline

DifferentiatedGeneralSpline::DifferentiatedGeneralSpline(std::shared_ptr<Symbolic> arg,
                                                         std::shared_ptr<GeneralSpline> spline,
                                                         size_t derivOrder)
    : AnyGeneralSpline(std::move(arg)), generalSpline(std::move(spline)), order(derivOrder) {}

double DifferentiatedGeneralSpline::getValue() {
    return generalSpline->derivativeAt(order, arg().getValue());
}

std::shared_ptr<Symbolic> DifferentiatedGeneralSpline::clonesptr() {
    return std::make_shared<DifferentiatedGeneralSpline>(*this);
}

std::ostream& DifferentiatedGeneralSpline::printOn(std::ostream& s) const {
    return s << "deriv(" << *generalSpline << ", " << order << ")";
}

std::shared_ptr<Symbolic> DifferentiatedGeneralSpline::copyWith(std::shared_ptr<Symbolic> arg) {
    auto answer = std::make_shared<DifferentiatedGeneralSpline>(*this);
    answer->x = arg;
    return answer;
}

std::shared_ptr<Symbolic> DifferentiatedGeneralSpline::differentiateWRTx() {
    return std::make_shared<DifferentiatedGeneralSpline>(x, generalSpline, order + 1);
}

} // namespace Qor
