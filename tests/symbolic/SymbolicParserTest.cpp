// The expression parser: grammar, precedence, numerals, bound names and every way a text can fail.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Item.h"
#include "numerics/Exceptions.h"
#include "symbolic/ExpressionX.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/GeneralSpline.h"
#include "symbolic/Polynomial.h"
#include "symbolic/SymbolicParser.h"
#include "symbolic/UserFunction.h"

using namespace Qor;

namespace {

using Sym = std::shared_ptr<Symbolic>;

std::string text(const Sym& node) {
    std::ostringstream s;
    node->printOn(s);
    return s.str();
}

// Captures standard output, where the parser reports rejected texts when it has no owner.
class CoutCapture {
public:
    // buffer is declared before old, so it exists when its stream buffer is installed; rdbuf
    // returns the previous one, which old keeps.
    CoutCapture() : old(std::cout.rdbuf(buffer.rdbuf())) {}
    // Runs before buffer is destroyed, so std::cout is never left pointing at a dead stream
    // buffer, also when a test ends early.
    ~CoutCapture() { std::cout.rdbuf(old); }
    std::string str() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* old;
};

class SymbolicParserTest : public ::testing::Test {
protected:
    // The formulas say "time", but the node bound to that name prints as "t", which is why
    // expected texts below contain t.
    SymbolicParserTest() { parser.variables->emplace("time", time); }

    // The parsed tree refers to the fixture's time object, so setting the time before parsing is
    // enough for getValue to see it.
    double valueOf(const std::string& formula, double t = 0.0) {
        time->setValue(t);
        return parser.parseString(formula)->getValue();
    }

    std::shared_ptr<Time> time = std::make_shared<Time>();
    SymbolicParser parser;
};

struct ValueCase {
    const char* formula;
    double time;
    double value;
};

// Combines the fixture, with its parser and bound time, with one table row per test.
class ParsedValue : public SymbolicParserTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ParsedValue, EvaluatesAsWritten) {
    const auto& k = GetParam();
    EXPECT_DOUBLE_EQ(valueOf(k.formula, k.time), k.value) << k.formula;
}

// Some rows fix precedence. Powers group to the right, so 2^3^2 is 2^9 = 512, while 8/4/2 groups
// to the left and is 1. A leading minus applies after the power, giving -2^2 = -4, but a minus
// after * belongs to the number, giving 3 * (-2)^2 = 12. The exponent letter d works like e, <n>
// acts as white space, and an empty text is 0.
const ValueCase kValueCases[] = {
    {"", 0, 0},
    {"2", 0, 2},
    {"1 + 2*3", 0, 7},
    {"(1 + 2)*3", 0, 9},
    {"8/4/2", 0, 1},
    {"8 - 4 - 2", 0, 2},
    {"2^3^2", 0, 512},
    {"-2^2", 0, -4},
    {"3*-2^2", 0, 12},
    {"-time + 1", 2, -1},
    {"+time", 2, 2},
    {"2 - -3", 0, 5},
    {"1.5d2", 0, 150},
    {"1.5e2", 0, 150},
    {"4.35d2", 0, 435},
    {"2d-1", 0, 0.2},
    {".5", 0, 0.5},
    {"5.", 0, 5},
    {"pi", 0, 3.141592653589793},
    {"2*pi*time", 0.5, 3.141592653589793},
    {"sin(time)^2 + cos(time)^2", 0.7, 1},
    {"abs(-3) + asin(1) + arcsin(0) + arctan(1)", 0, 3 + M_PI / 2 + M_PI / 4},
    {"10/(time - 1)", 3, 5},
    {"time<n>+<n>1", 1, 2},
    {"  \t\n time \r\n", 4, 4},
    {"rampstep(time, 1, 10, 3, 20)", 2, 15},
    {"piecewise(time, functions(1, time, 3), transitions(1, 2))", 1.5, 1.5},
    {"integral(time, 3 + 2)", 3, 15},
    {"spline(time, 1, 0, 0, 1, 2, 3, 2)", 0.5, 1},
};

INSTANTIATE_TEST_SUITE_P(Parser, ParsedValue, ::testing::ValuesIn(kValueCases));

TEST_F(SymbolicParserTest, TreeShapes) {
    EXPECT_TRUE(parser.parseString("")->isConstant());
    EXPECT_EQ(text(parser.parseString("2")), "2");
    auto sum = parser.parseString("1 + time");
    ASSERT_TRUE(sum->isSum());
    // The tree holds the very object bound to the name, not a copy; a later setValue on it
    // therefore changes the value of the parsed expression.
    EXPECT_EQ(sum->getTerms()->at(1), time);
    EXPECT_EQ(parser.parseString("time"), time);
    auto a = std::make_shared<Variable>("a");
    auto b = std::make_shared<Variable>("b");
    parser.variables->emplace("a", a);
    parser.variables->emplace("b", b);
    // Subtraction and division have no nodes of their own: a - b is a sum with a Negative, and a /
    // b a product with a Reciprocal.
    EXPECT_EQ(text(parser.parseString("a - b")), "(a + -(b))");
    EXPECT_EQ(text(parser.parseString("a / b")), "(a*/(b))");
    auto sine = std::dynamic_pointer_cast<Sine>(parser.parseString("sin(time)"));
    ASSERT_TRUE(sine);
    EXPECT_EQ(sine->getX(), time);
    // "pi" is the constant even when the map binds the name.
    parser.variables->emplace("pi", a);
    EXPECT_DOUBLE_EQ(parser.parseString("pi")->getValue(), 3.141592653589793);
    // The result is left on the stack.
    EXPECT_EQ(parser.stack->size(), 1u);
}

TEST_F(SymbolicParserTest, RampStepTakesFiveArguments) {
    auto r = std::dynamic_pointer_cast<RampStepFunction>(parser.parseString("rampstep(time, 0, 0, 1, 1)"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getX(), time);
    // Three functions, before, during and after the ramp, are separated by its two end points.
    EXPECT_EQ(r->getFunctions()->size(), 3u);
    EXPECT_EQ(r->getTransitions()->size(), 2u);
}

struct ErrorCase {
    const char* formula;
    const char* logged; // a part of the logged line
};

class ParseError : public SymbolicParserTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ParseError, RaisesAfterLoggingWhatWentWrong) {
    const auto& k = GetParam();
    // The parser has no owner here, so its log line goes to standard output; the capture must be
    // in place before parsing starts.
    CoutCapture out;
    try {
        parser.parseString(std::string(k.formula));
        FAIL() << "parsed: " << k.formula;
    } catch (const SimulationStoppingError& e) {
        // The exception carries the same general text for each row. What went wrong is found in
        // the log alone.
        EXPECT_STREQ(e.what(), "To be implemented.");
    }
    std::string log = out.str();
    // Searching backwards from position 0 can match nowhere else, so this asks whether the log
    // starts with the prefix.
    EXPECT_EQ(log.rfind("Qor: ", 0), 0u) << log;
    EXPECT_NE(log.find(k.logged), std::string::npos) << log;
    // Exactly one line per failure. A formula that contains a line break must therefore be logged
    // with the break escaped, as the \x0A row expects.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Positions count from 0. In "time\n+ 1 +" the text has 10 characters and the missing operand is
// reported at 10, its end; in "2 + abs(1, time, 3)" the 4 is where the function's name starts.
// Rows for splines and rampstep show that messages raised while a function is built from its
// arguments also reach the log.
const ErrorCase kErrorCases[] = {
    {"foo", "Unrecognized symbol ->"},
    {"2*", "Unrecognized symbol ->"},
    {".", "Unrecognized symbol ->"},
    {"2 3", "Unexpected text after the expression"},
    {"2,5*time", "Unexpected text after the expression"},
    {"sin(time) cos(time)", "Unexpected text after the expression"},
    {"2)", "Unexpected text after the expression"},
    {"(2", "Missing )"},
    {"sin(time", "Missing )"},
    {"sin", "Expected ("},
    {"sin time", "Expected ("},
    {"1e400", "Number out of range"},
    {"1e+", "Malformed number"},
    {"\"open comment", "Unterminated comment"},
    {"\xFF", "\\xFF"},
    {"time \xC3\xA9", "\\xC3"},
    {"2 + <n", "Unrecognized symbol"},
    {"3*- 2", "Unrecognized symbol"},
    {"rampstep(time, 1)", "invalid vector subscript"},
    {"piecewise(time, 1, 2)", "To be implemented."},
    {"spline(time, 1, 0, 0, 2, 1, 1, 2)", "x must be increasing."},
    {"spline(time, 2.5, 0, 0, 1, 1)", "whole number"},
    {"integral(time, time*time)", "To be implemented."},
    {"time\n+ 1 +", "at position 10 in \"time\\x0A+ 1 +\""},
    {"sin(time, 2)", "Qor: Function sin takes 1 argument, found 2. at position 0 in \"sin(time, 2)\""},
    {"2 + abs(1, time, 3)", "Function abs takes 1 argument, found 3. at position 4"},
    {"spline(time, 7, 0, 0, 1, 1, 2, 0)",
     "Qor: A spline of degree 7 needs at least 5 points; it was given 3. at position"},
    {"spline(time, 2, 0, 0, 1, 1, 2, 0, 3, 1, 4, 0)",
     "Qor: A cyclic spline of degree 2 through 5 points has no unique fit."},
    {"spline(time, 5, 0, 0, 1, 1)",
     "Qor: A spline of degree 5 needs at least 4 points; it was given 2. at position"},
};

INSTANTIATE_TEST_SUITE_P(Parser, ParseError, ::testing::ValuesIn(kErrorCases));

TEST_F(SymbolicParserTest, ErrorsGoToTheOwnersLog) {
    // Overrides logString to keep the lines, so the test can tell the owner's log from standard
    // output, which has to stay empty.
    struct RecordingItem : Item {
        RecordingItem() : Item("motion") {}
        void logString(const std::string& line) override { lines.push_back(line); }
        std::vector<std::string> lines;
    } item;
    parser.owner = &item;
    CoutCapture out;
    EXPECT_THROW(parser.parseString("1 + bar"), SimulationStoppingError);
    ASSERT_EQ(item.lines.size(), 1u);
    EXPECT_EQ(item.lines[0], "Qor: Unrecognized symbol -> \"bar\" at position 4 in \"1 + bar\"");
    EXPECT_EQ(out.str(), "");
}

TEST_F(SymbolicParserTest, NestingIsBounded) {
    // 150 levels have to be accepted, and the depths below refused; the limit lies somewhere in
    // between.
    std::string shallow = std::string(150, '(') + "1" + std::string(150, ')');
    EXPECT_EQ(valueOf(shallow), 1.0);
    CoutCapture out;
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_THROW(parser.parseString(deep), SimulationStoppingError);
    // Powers group to the right, so each further "2^" nests one level deeper although no bracket
    // is opened. The third text nests through function calls, and it need not even be complete to
    // be refused.
    std::string powers;
    for (int i = 0; i < 100000; i++) {
        powers += "2^";
    }
    EXPECT_THROW(parser.parseString(powers + "1"), SimulationStoppingError);
    std::string functions;
    for (int i = 0; i < 50000; i++) {
        functions += "sin(";
    }
    EXPECT_THROW(parser.parseString(functions), SimulationStoppingError);
    EXPECT_NE(out.str().find("nested too deeply"), std::string::npos);
}

TEST_F(SymbolicParserTest, NothingOfAFailedParseLeaksIntoTheNext) {
    CoutCapture out;
    // The 3 has been read when this fails. The next parse must find neither that operand nor a
    // pending sign, which the stack size of 1 confirms at the end.
    EXPECT_THROW(parser.parseString("3 + -"), SimulationStoppingError);
    EXPECT_THROW(parser.parseString("-.x"), SimulationStoppingError);
    EXPECT_EQ(valueOf("time", 2.0), 2.0);
    EXPECT_EQ(parser.stack->size(), 1u);
}

TEST_F(SymbolicParserTest, UserFunctionIsScaledByItsUnit) {
    auto uf = std::make_shared<BasicUserFunction>("2*time", 0.5);
    parser.parseUserFunction(uf);
    // parseUserFunction leaves its result on top of the stack. The formula is multiplied by the
    // unit: 2 * 3 * 0.5 = 3.
    auto r = parser.stack->top();
    time->setValue(3);
    EXPECT_DOUBLE_EQ(r->getValue(), 3.0);
    EXPECT_EQ(parser.units, uf->units);

    auto unit = std::make_shared<BasicUserFunction>("time", 1.0);
    parser.parseUserFunction(unit);
    auto wrapped = parser.stack->top();
    // The factor is attached even when the unit is 1; simplifying takes it away again and returns
    // the time object itself.
    EXPECT_EQ(text(wrapped), "(t*1)");
    EXPECT_EQ(wrapped->simplified(wrapped), time);

    auto units = uf->units;
    for (double u : {units->time, units->mass, units->inertia, units->length, units->angle, units->velocity,
                     units->angularVelocity, units->acceleration, units->angularAcceleration, units->force,
                     units->torque}) {
        EXPECT_EQ(u, 1.0);
    }
    // Keeps the expected log line out of the test's own output.
    CoutCapture out;
    EXPECT_THROW(parser.parseUserFunction(std::make_shared<BasicUserFunction>("foo", 1.0)),
                 SimulationStoppingError);
}

} // namespace
