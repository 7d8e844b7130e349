// Feeds arbitrary bytes to the expression parser. A text either parses to an expression, which is
// then evaluated, simplified, differentiated and printed, or raises SimulationStoppingError; anything else (a
// crash, another exception out of the parser, a sanitizer report, a leak) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "numerics/Exceptions.h"
#include "symbolic/Symbolic.h"
#include "symbolic/SymbolicParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser reports every rejected text on standard output; drop those lines.
    std::cout.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto time = std::make_shared<Qor::Time>();
    Qor::SymbolicParser parser;
    parser.variables->emplace("time", time);
    std::shared_ptr<Qor::Symbolic> expression;
    try {
        expression = parser.parseString(text);
    } catch (const Qor::SimulationStoppingError&) {
        return 0;
    } catch (...) {
        // Only SimulationStoppingError may leave the parser.
        std::abort();
    }
    if (!expression) {
        std::abort();
    }
    // Evaluating a well-formed expression may still fail (an unbound variable, an empty list); it
    // must fail by an exception.
    try {
        for (double t : {0.0, 0.5, -1.25, 3.0}) {
            time->setValue(t);
            (void)expression->getValue();
        }
        std::ostringstream out;
        expression->printOn(out);
        auto simple = expression->simplified(expression);
        (void)simple->getValue();
        simple->printOn(out);
        // Motions differentiate their expressions with respect to time.
        auto rate = simple->differentiateWRT(time);
        (void)rate->getValue();
        rate->printOn(out);
    } catch (const std::exception&) {
    }
    return 0;
}
