/*
 * Builds dense operands from brace lists and compares results by returning a gtest
 * AssertionResult, so a test wraps each call in EXPECT_TRUE and the failure text says which
 * element, length or message differed. The builders return shared handles, while the comparisons
 * take the objects themselves, so callers dereference first. Comparisons stop at the first
 * difference, checking sizes before they read elements.
 */
#pragma once

// Small helpers shared by the dense numerics tests: building operands and comparing results.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

namespace Qor::testing_support {

using Col = std::shared_ptr<FullColumn<double>>;
using Row = std::shared_ptr<FullRow<double>>;
using Mat = std::shared_ptr<FullMatrix<double>>;

inline Col col(ListD list) {
    return std::make_shared<FullColumn<double>>(list);
}
inline Row row(ListD list) {
    return std::make_shared<FullRow<double>>(list);
}
inline Mat mat(ListListD rows) {
    return std::make_shared<FullMatrix<double>>(rows);
}

inline ::testing::AssertionResult matrixNear(const FullMatrix<double>& actual,
                                             const FullMatrix<double>& expected, double tol) {
    // Sizes come first because the loops below are bounded by the expected matrix and index both
    // operands.
    if (actual.nrow() != expected.nrow()) {
        return ::testing::AssertionFailure() << "rows " << actual.nrow() << " vs " << expected.nrow();
    }
    for (size_t i = 0; i < expected.nrow(); i++) {
        const auto& a = *actual[i];
        const auto& e = *expected[i];
        // Each row carries its own length, so the lengths are compared row by row rather than once
        // for the matrix.
        if (a.size() != e.size()) {
            return ::testing::AssertionFailure()
                   << "row " << i << " length " << a.size() << " vs " << e.size();
        }
        for (size_t j = 0; j < e.size(); j++) {
            // The test is negated on purpose: a NaN makes the comparison false, so it is reported
            // as a difference. A tol of 0.0 accepts equal values only, with -0.0 equal to 0.0.
            if (!(std::abs(a[j] - e[j]) <= tol)) {
                return ::testing::AssertionFailure()
                       << "element (" << i << ", " << j << ") is " << a[j] << ", expected " << e[j];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

template <typename V>
::testing::AssertionResult vectorNear(const V& actual, std::initializer_list<double> expected, double tol) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << "length " << actual.size() << " vs " << expected.size();
    }
    // An initializer_list has no subscript, so a separate counter follows the range loop.
    size_t i = 0;
    for (double e : expected) {
        if (!(std::abs(actual[i] - e) <= tol)) {
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << e;
        }
        i++;
    }
    return ::testing::AssertionSuccess();
}

// Runs f and checks that it raises exactly E with the given message.
template <typename E>
::testing::AssertionResult raises(const std::function<void()>& f, const std::string& message) {
    // The handler for E must stand before the general one, which would otherwise take it. A type
    // derived from E lands in the first handler too.
    try {
        f();
    } catch (const E& e) {
        if (message == e.what()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "message \"" << e.what() << "\", expected \"" << message << "\"";
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "another exception: " << e.what();
    }
    return ::testing::AssertionFailure() << "nothing raised";
}

inline ::testing::AssertionResult raisesSubscript(const std::function<void()>& f) {
    return raises<std::out_of_range>(f, "invalid vector subscript");
}

} // namespace Qor::testing_support
