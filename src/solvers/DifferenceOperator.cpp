/*
 * Turns the values of a quantity at the present time and at past time nodes into its time
 * derivatives. calcOperatorMatrix() fills the Taylor matrix from the node distances and inverts
 * it; derivativepresentpast() then multiplies a row of that inverse with the differences past
 * minus present, and pvdotpv() sums the first row. Order, present time and node list must
 * therefore be set before calcOperatorMatrix(), and that call must come before a derivative is
 * asked for.
 */
#include "solvers/DifferenceOperator.h"

#include <cmath>
#include <stdexcept>

#include "numerics/CREATE.h"
#include "numerics/Exceptions.h"
#include "solvers/MatrixLDU.h"

namespace Qor {

namespace {

std::shared_ptr<FullRow<double>> makeOneOverFactorials() {
    auto table = std::make_shared<FullRow<double>>(10);
    for (size_t i = 0; i < 10; i++) {
        (*table)[i] = 1.0 / std::tgamma(static_cast<double>(i) + 1.0);
    }
    return table;
}

// Time node k; a missing list reads as an empty one.
double nodeAt(const std::shared_ptr<std::vector<double>>& nodes, size_t k) {
    if (!nodes) {
        throw std::out_of_range("invalid vector subscript");
    }
    return nodes->at(k);
}

// Row i of the operator matrix; before the first operator exists it has no rows.
const FullRow<double>& operatorRow(const std::shared_ptr<FullMatrix<double>>& op, size_t i) {
    // calcOperatorMatrix() swallows a singular Taylor matrix, so if the very first one is singular
    // op is still null, and the next request for a derivative ends here.
    if (!op) {
        throw std::out_of_range("invalid vector subscript");
    }
    return op->rowAt(i);
}

} // namespace

// Filled during static initialisation, so static initialisers of other source files must not rely
// on it.
std::shared_ptr<FullRow<double>> DifferenceOperator::OneOverFactorials = makeOneOverFactorials();

// ------------------------------------------------------------------------- DifferenceOperator

void DifferenceOperator::initialize() {}

void DifferenceOperator::initializeLocally() {
    throw SimulationStoppingError("To be implemented.");
}

void DifferenceOperator::setiStep(size_t i) {
    iStep = i;
}

void DifferenceOperator::setorder(size_t o) {
    order = o;
}

// Moves only the present time: the operator matrix keeps describing the old one until
// calcOperatorMatrix() runs again.
void DifferenceOperator::settime(double t) {
    time = t;
}

void DifferenceOperator::instantiateTaylorMatrix() {
    if (!taylorMatrix || taylorMatrix->nrow() != order + 1) {
        taylorMatrix = std::make_shared<FullMatrix<double>>(order + 1, order + 1);
    }
}

void DifferenceOperator::formTaylorRowwithTimeNodederivative(size_t i, size_t k, size_t n) {
    FullRow<double>& row = taylorMatrix->rowAt(i);
    for (size_t j = 0; j < n; j++) {
        row[j] = 0.0;
    }
    row[n] = 1.0;
    const double h = nodeAt(timeNodes, k) - time;
    double power = 1.0;
    for (size_t j = 1; j + n <= order; j++) {
        power = power * h;
        row[n + j] = power * (*OneOverFactorials)[j];
    }
}

void DifferenceOperator::calcOperatorMatrix() {
    // Stands outside the try: too few time nodes raise std::out_of_range to the caller and are not
    // treated like a singular matrix.
    formTaylorMatrix();
    try {
        auto matrixSolver = CREATE<LDUFullMatParPv>::With();
        operatorMatrix = matrixSolver->inversesaveOriginal(taylorMatrix, false);
    } catch (const SingularMatrixError&) {
        // Two equal nodes or a node at the present time: the previous operator stays.
    }
}

// ---------------------------------------------------------------------- LinearMultiStepMethod

std::shared_ptr<FullColumn<double>>
LinearMultiStepMethod::derivativepresentpast(size_t, std::shared_ptr<FullColumn<double>>,
                                             std::shared_ptr<Columns>) {
    throw SimulationStoppingError("To be implemented.");
}

double LinearMultiStepMethod::pvdotpv() {
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<FullColumn<double>>
LinearMultiStepMethod::derivativepresentpastpresentDerivativepastDerivative(
    size_t, std::shared_ptr<FullColumn<double>>, std::shared_ptr<Columns>,
    std::shared_ptr<FullColumn<double>>, std::shared_ptr<Columns>) {
    throw SimulationStoppingError("To be implemented.");
}

double LinearMultiStepMethod::firstPastTimeNode() {
    return nodeAt(timeNodes, 0);
}

std::shared_ptr<FullColumn<double>> LinearMultiStepMethod::derivativeatpresentpast(
    size_t n, double t, std::shared_ptr<FullColumn<double>> present, std::shared_ptr<Columns> past) {
    auto answer = derivativepresentpast(n, present, past);
    if (t != time) {
        double dt = 1.0;
        size_t i = 1;
        for (size_t mm = n + 1; mm <= order; mm++) {
            // dt holds (t - time)^i with i = mm - n. With d = t - time, n = 1 and order 3, the
            // passes add d·y'' and then d²/2·y'''.
            dt = dt * (t - time);
            auto term = derivativepresentpast(mm, present, past);
            answer->equalSelfPlusFullColumntimes(term, dt * (*OneOverFactorials)[i]);
            i++;
        }
    }
    return answer;
}

// ------------------------------------------------------------------- StableBackwardDifference

void StableBackwardDifference::instantiateTaylorMatrix() {
    // Differencing against the present value removes derivative 0, so order rows suffice, one
    // fewer than in the base class.
    if (!taylorMatrix || taylorMatrix->nrow() != order) {
        taylorMatrix = std::make_shared<FullMatrix<double>>(order, order);
    }
}

void StableBackwardDifference::formTaylorMatrix() {
    instantiateTaylorMatrix();
    for (size_t i = 0; i < order; i++) {
        formTaylorRowwithTimeNodederivative(i, i, 0);
    }
}

void StableBackwardDifference::formTaylorRowwithTimeNodederivative(size_t i, size_t k, size_t n) {
    FullRow<double>& row = taylorMatrix->rowAt(i);
    if (n >= 1) {
        for (size_t c = 0; c + 2 <= n; c++) {
            row[c] = 0.0;
        }
        row[n - 1] = 1.0;
    }
    const double h = nodeAt(timeNodes, k) - time;
    double power = 1.0;
    for (size_t c = n; c < order; c++) {
        // For past nodes 0.1 and 0.2 before the present time and order 2, n = 0 gives the rows
        // (-0.1, 0.005) and (-0.2, 0.02).
        power = power * h;
        row[c] = power * (*OneOverFactorials)[c - n + 1];
    }
}

std::shared_ptr<FullColumn<double>>
StableBackwardDifference::derivativepresentpast(size_t n, std::shared_ptr<FullColumn<double>> present,
                                                std::shared_ptr<Columns> past) {
    if (n == 0) {
        auto copy = present->clonesptr();
        return std::static_pointer_cast<FullColumn<double>>(copy);
    }
    // The present value and order past values fix a polynomial of degree order at most, whose
    // higher derivatives vanish.
    if (n > order) {
        return std::make_shared<FullColumn<double>>(present->size());
    }
    auto differences = std::make_shared<Columns>(order);
    for (size_t i = 0; i < order; i++) {
        // past must run in the order of timeNodes, most recent first, and hold at least order
        // columns; at() raises for a shorter list.
        const FullColumn<double>& pasti = *past->at(i);
        (*differences)[i] = std::make_shared<FullColumn<double>>(pasti.size());
        for (size_t k = 0; k < pasti.size(); k++) {
            (*(*differences)[i])[k] = pasti[k] - (*present)[k];
        }
    }
    // With past nodes 0.1 and 0.2 back and order 2, row 0 is (-20, 5): a present value 1 and past
    // values 0.9 and 0.8 give the differences -0.1 and -0.2 and the derivative 2 - 1 = 1.
    auto derivative = operatorRow(operatorMatrix, n - 1).dot(differences);
    return std::make_shared<FullColumn<double>>(static_cast<const std::vector<double>&>(*derivative));
}

double StableBackwardDifference::pvdotpv() {
    if (order == 0) {
        return 0.0;
    }
    // The row (-20, 5) of two steps of 0.1 gives 15, which is 3 / (2·0.1).
    const FullRow<double>& row = operatorRow(operatorMatrix, 0);
    double sum = 0.0;
    for (size_t i = 0; i < order; i++) {
        sum += row[i];
    }
    return -sum;
}

} // namespace Qor
