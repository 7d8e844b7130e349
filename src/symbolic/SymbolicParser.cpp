/*
 * Turns formula text into an expression tree by recursive descent with one token of lookahead.
 * nextChar() feeds scanToken(), which leaves the current token in tokenType, token and
 * tokenNumber; the grammar methods test it and move on when it fits. Operands travel on a shared
 * stack: expression() and term() push an empty Sum or Product, and the methods below them add to
 * whatever is on top, so each must remove what it pushed beyond its result. Errors go through
 * notify(), which logs and throws, so grammar methods need no cleanup of the stack. parseString()
 * resets all of this state first and leaves the finished tree as the only stack entry.
 */
#include "symbolic/SymbolicParser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/Item.h"
#include "numerics/Exceptions.h"
#include "symbolic/ExpressionX.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/GeneralSpline.h"
#include "symbolic/Polynomial.h"
#include "symbolic/UserFunction.h"

namespace Qor {

namespace {

// Character classes of single bytes, independent of the locale; bytes above 127 are in none.
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}
// The argument is an int so that the end mark -1 can be tested too; it belongs to no class.
bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The text in one printable line: bytes outside printable ASCII as \xNN.
std::string printable(const std::string& text) {
    std::string answer;
    answer.reserve(text.size());
    // Reading the bytes as unsigned keeps those above 127 from turning negative, so byte 0xE9 is
    // written as \xE9 and a newline as \x0A.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            answer.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            answer += buf;
        }
    }
    return answer;
}

// Counts one level of nesting for as long as it lives.
class DepthGuard {
public:
    // Holds a reference to the parser's own counter. The destructor also runs when notify()
    // throws, so the count stays balanced; a copy would decrement twice, hence the deleted copy
    // operations.
    explicit DepthGuard(size_t& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    size_t& depth;
};

constexpr double pi = 3.141592653589793;

} // namespace

SymbolicParser::SymbolicParser()
    : variables(std::make_shared<std::map<std::string, std::shared_ptr<Symbolic>>>()),
      stack(std::make_shared<std::stack<std::shared_ptr<Symbolic>>>()) {}

std::shared_ptr<Symbolic> SymbolicParser::parseString(const std::string& text) {
    if (stack) {
        *stack = std::stack<std::shared_ptr<Symbolic>>();
    } else {
        stack = std::make_shared<std::stack<std::shared_ptr<Symbolic>>>();
    }
    source = text;
    nextIndex = 0;
    hereChar = -1;
    tokenStart = 0;
    errorPosition = 0;
    token.clear();
    tokenType.clear();
    tokenNumber = -1.0e100;
    depth = 0;
    errorReported = false;
    failure = Failure();
    try {
        // The order matters: the scanner needs a loaded character, and the grammar methods need a
        // loaded token.
        nextChar();
        scanToken();
        expression();
        // expression() stops at the first token it cannot use. For "2 3" it returns after the 2,
        // and the leftover 3 is refused here.
        if (tokenType != "end") {
            notify("Unexpected text after the expression ->");
        }
        if (stack->size() != 1) {
            notify("Stack size error, compiler bug!");
        }
    } catch (const SimulationStoppingError& error) {
        // notify() has already recorded and logged its own errors, so only exceptions raised
        // elsewhere are logged here. Both kinds are passed on to the caller.
        if (!errorReported) {
            // Raised by a node while it took its arguments (an integral without a rule, ...).
            failure = Failure{error.what(), token, tokenType};
            log(std::string("Qor: ") + error.what() + " at position " + std::to_string(tokenStart) +
                " in \"" + printable(source) + "\"");
        }
        throw;
    } catch (const std::exception& error) {
        // Faults of the arguments of a function (too few of them, spline data out of order, a
        // singular spline system) end the parse like a syntax error.
        notify(error.what());
    }
    // Reached only on success, because both handlers throw. The tree also stays on the stack,
    // where parseUserFunction() picks it up.
    return stack->top();
}

// Leaves its result on the stack instead of returning it. The parsed tree is popped and replaced
// by its product with the unit factor: "2*t" with a factor of 0.001 becomes the factors 2, t and
// 0.001. An empty handle or another node kind fails the cast and throws.
void SymbolicParser::parseUserFunction(std::shared_ptr<Symbolic> userFunction) {
    auto function = std::dynamic_pointer_cast<BasicUserFunction>(userFunction);
    if (!function) {
        throw SimulationStoppingError("To be implemented.");
    }
    units = function->units;
    parseString(function->expression);
    auto result = pop();
    stack->push(Symbolic::times(result, Symbolic::sptrConstant(function->myUnit)));
}

void SymbolicParser::notify(const std::string& message) {
    notifyat(message, tokenStart);
}

// A message ending in "->" gets the offending token appended, or its type where the token text is
// empty, as for numbers and the end of the text. "(2" gives: Missing ) -> "end" at position 2.
// Positions count bytes from 0.
void SymbolicParser::notifyat(const std::string& message, size_t position) {
    errorPosition = position;
    failure = Failure{message, token, tokenType};
    std::string line = "Qor: " + message;
    if (message.size() >= 2 && message.compare(message.size() - 2, 2, "->") == 0) {
        line += " \"" + printable(token.empty() ? tokenType : token) + "\"";
    }
    line += " at position " + std::to_string(position) + " in \"" + printable(source) + "\"";
    log(line);
    // Tells the handler in parseString() that this error has been logged, so it is not logged
    // twice.
    errorReported = true;
    throw SimulationStoppingError("To be implemented.");
}

void SymbolicParser::log(const std::string& line) {
    if (owner != nullptr) {
        owner->logString(line);
    } else {
        logSink.write(line);
    }
}

bool SymbolicParser::expected(const std::string&) {
    return false;
}

// Not a pure test: c is the character already read, nextIndex points behind it, and a match moves
// nextIndex past "n>". The caller must then call nextChar() to load what follows the tag. Without
// a match nothing moves.
bool SymbolicParser::isNextLineTag(int c) {
    if (c == '<' && nextIndex + 1 < source.size() && source[nextIndex] == 'n' &&
        source[nextIndex + 1] == '>') {
        nextIndex += 2;
        return true;
    }
    return false;
}

// Consumes the token only on a match, so callers can try one alternative after another on the same
// token. After a match, token and tokenType already describe the next one.
bool SymbolicParser::peekForTypeNoPush(const std::string& type) {
    if (tokenType == type) {
        scanToken();
        return true;
    }
    return false;
}

bool SymbolicParser::peekForTypevalue(const std::string& type, const std::string& value) {
    if (tokenType == type && token == value) {
        scanToken();
        return true;
    }
    return false;
}

// Scanning

void SymbolicParser::nextChar() {
    if (nextIndex < source.size()) {
        // Without the cast, a byte 0xFF could become -1 where char is signed and be taken for the
        // end of the text.
        hereChar = static_cast<unsigned char>(source[nextIndex]);
        nextIndex++;
    } else {
        hereChar = -1;
        // Keeps nextIndex - 1 equal to the position of hereChar, here the text length, however
        // often the end is read.
        nextIndex = source.size() + 1;
    }
}

void SymbolicParser::scanToken() {
    // Skip white space; the line tag "<n>" counts as white space.
    while (hereChar != -1) {
        if (isSpace(hereChar)) {
            nextChar();
        } else if (isNextLineTag(hereChar)) {
            nextChar();
        } else {
            break;
        }
    }
    tokenStart = nextIndex - 1;
    token.clear();
    if (hereChar == -1) {
        tokenType = "end";
        return;
    }
    if (isLetter(hereChar)) {
        scanWord();
    } else if (isDigit(hereChar) || (hereChar == '.' && nextIndex < source.size() &&
                                     isDigit(static_cast<unsigned char>(source[nextIndex])))) {
        // A point starts a number only when a digit follows: ".5" is a number, while a lone "."
        // becomes a symbol token.
        scanNumber();
    } else if (hereChar == '"') {
        scanComment();
    } else {
        // Any other byte is a token whose type is the character itself, which is why the grammar
        // can ask for types such as "+" or "(".
        tokenType = std::string(1, static_cast<char>(hereChar));
        token = tokenType;
        nextChar();
    }
}

void SymbolicParser::scanWord() {
    while (isLetter(hereChar) || isDigit(hereChar) || hereChar == '_') {
        token.push_back(static_cast<char>(hereChar));
        nextChar();
    }
    tokenType = "word";
}

void SymbolicParser::scanNumber() {
    // mantissa := digits [ "." digits ] | "." digits ; exponent := ("d" | "e") [ [sign] digits ].
    // The numeral is collected and converted once, "d" read as "e", so 4.35d2 and 4.35e2 agree.
    std::string numeral;
    size_t start = tokenStart;
    while (isDigit(hereChar)) {
        numeral.push_back(static_cast<char>(hereChar));
        nextChar();
    }
    if (hereChar == '.') {
        numeral.push_back('.');
        nextChar();
        while (isDigit(hereChar)) {
            numeral.push_back(static_cast<char>(hereChar));
            nextChar();
        }
    }
    if (hereChar == 'd' || hereChar == 'e') {
        nextChar();
        // A bare exponent letter is consumed and adds nothing, so "3e" reads as 3. Once a sign
        // follows, digits are required: "3e+" is malformed.
        if (isDigit(hereChar) || hereChar == '+' || hereChar == '-') {
            numeral.push_back('e');
            if (hereChar == '+' || hereChar == '-') {
                numeral.push_back(static_cast<char>(hereChar));
                nextChar();
            }
            if (!isDigit(hereChar)) {
                notifyat("Malformed number ->", start);
            }
            while (isDigit(hereChar)) {
                numeral.push_back(static_cast<char>(hereChar));
                nextChar();
            }
        }
    }
    char* end = nullptr;
    double value = std::strtod(numeral.c_str(), &end);
    // strtod follows the C locale. Where the decimal mark is not a point it would stop at 1 in
    // "1.5"; comparing the end pointer turns that into an error instead of a wrong value.
    if (end != numeral.c_str() + numeral.size()) {
        notifyat("Malformed number ->", start);
    }
    // strtod returns infinity on overflow, so 1e999 is refused here.
    if (!std::isfinite(value)) {
        notifyat("Number out of range ->", start);
    }
    tokenType = "number";
    tokenNumber = value;
}

void SymbolicParser::scanComment() {
    // A quoted string; a backslash takes the next character literally.
    nextChar();
    // The quotes and the escaping backslashes are left out of token; an escaped quote does not end
    // the string. If the text runs out, tokenStart still marks the opening quote for the error
    // message.
    while (hereChar != -1 && hereChar != '"') {
        if (hereChar == '\\') {
            nextChar();
            if (hereChar == -1) {
                break;
            }
        }
        token.push_back(static_cast<char>(hereChar));
        nextChar();
    }
    if (hereChar == -1) {
        notify("Unterminated comment ->");
    }
    nextChar();
    tokenType = "comment";
}

// Grammar

std::shared_ptr<Symbolic> SymbolicParser::pop() {
    if (stack->empty()) {
        notify("Stack size error, compiler bug!");
    }
    auto top = stack->top();
    stack->pop();
    return top;
}

bool SymbolicParser::expression() {
    // Empty or blank text is valid and means the constant 0.
    if (tokenType == "end" && token.empty()) {
        stack->push(Symbolic::sptrConstant(0.0));
        return true;
    }
    // The Sum collects the terms while it lies on the stack. The sign methods are tried first, so
    // a leading minus applies to the whole term: "-3^2" is the negative of 3^2, -9.
    auto sum = std::make_shared<Sum>();
    stack->push(sum);
    if (!(plusTerm() || minusTerm() || plainTerm())) {
        notify("Unrecognized symbol ->");
    }
    while (plusTerm() || minusTerm()) {
    }
    if (stack->empty() || stack->top() != sum) {
        notify("Compiler error!");
    }
    // A lone term replaces its Sum, so "(t)" yields the variable's own node without a wrapper.
    if (sum->getTerms()->size() == 1) {
        stack->pop();
        stack->push(sum->getTerms()->at(0));
    }
    return true;
}

bool SymbolicParser::plusTerm() {
    if (!peekForTypeNoPush("+")) {
        return false;
    }
    return plainTerm();
}

bool SymbolicParser::plainTerm() {
    if (!term()) {
        return false;
    }
    // Popping the finished term uncovers the Sum that expression() pushed; addTerm() relies on it
    // lying directly underneath.
    auto t = pop();
    stack->top()->addTerm(t);
    return true;
}

bool SymbolicParser::minusTerm() {
    if (!peekForTypeNoPush("-")) {
        return false;
    }
    if (!term()) {
        notify("Unrecognized symbol ->");
    }
    auto t = pop();
    // Subtraction is stored as adding a Negative, which keeps the sum flat and groups from the
    // left: "5-2-1" has the terms 5, -2 and -1 and gives 2.
    stack->top()->addTerm(std::make_shared<Negative>(t));
    return true;
}

bool SymbolicParser::term() {
    // Plays the same part for factors as the Sum in expression(), including the replacement of a
    // one-factor Product by its factor.
    auto product = std::make_shared<Product>();
    stack->push(product);
    if (!plainFunction()) {
        notify("Unrecognized symbol ->");
    }
    while (timesFunction() || divideByFunction()) {
    }
    if (stack->empty() || stack->top() != product) {
        notify("SymbolicParser error");
    }
    if (product->getTerms()->size() == 1) {
        stack->pop();
        stack->push(product->getTerms()->at(0));
    }
    return true;
}

bool SymbolicParser::plainFunction() {
    if (!symfunction()) {
        return false;
    }
    auto f = pop();
    stack->top()->addTerm(f);
    return true;
}

bool SymbolicParser::timesFunction() {
    if (!peekForTypeNoPush("*")) {
        return false;
    }
    return plainFunction();
}

bool SymbolicParser::divideByFunction() {
    if (!peekForTypeNoPush("/")) {
        return false;
    }
    // The result can be ignored because symfunction() either returns true or throws. It takes a
    // following power with it, so "1/2^2" divides by 4. Each divisor becomes its own factor:
    // "8/4/2" is 8 · 1/4 · 1/2 = 1.
    symfunction();
    auto f = pop();
    stack->top()->addTerm(std::make_shared<Reciprocal>(f));
    return true;
}

// Parentheses, function arguments and exponents all recurse through here, so this one limit bounds
// the nesting of the whole grammar and protects the call stack. Long chains such as 1+1+1 run in
// loops and do not add depth.
bool SymbolicParser::symfunction() {
    DepthGuard guard(depth);
    if (depth > maxDepth) {
        notify("Expression nested too deeply ->");
    }
    if (peekForTypeNoPush("(")) {
        expression();
        if (!peekForTypeNoPush(")")) {
            notify("Missing ) ->");
        }
    } else if (constant() || intrinsic()) {
    } else if (tokenType == "word" && variables && variables->count(token) != 0) {
        // Reached only when constant() and intrinsic() have declined the word, so a variable named
        // pi or sin is never looked up. The map's own node is pushed, not a copy: every use of t
        // in a formula is the same node, as differentiation by identity requires.
        stack->push(variables->at(token));
        scanToken();
    } else {
        notify("Unrecognized symbol ->");
    }
    raisedTo();
    return true;
}

// Expects the base on top of the stack. Since the exponent is read by symfunction(), which looks
// for a further "^" itself, powers group from the right: "2^3^2" is 2^9 = 512.
bool SymbolicParser::raisedTo() {
    if (!peekForTypeNoPush("^")) {
        return false;
    }
    symfunction();
    // The exponent was pushed last and comes off first; swapping the two pops would swap base and
    // exponent.
    auto exponent = pop();
    auto base = pop();
    stack->push(std::make_shared<Power>(base, exponent));
    return true;
}

bool SymbolicParser::constant() {
    if (signedNumber()) {
        return true;
    }
    if (tokenType == "word" && token == "pi") {
        stack->push(Symbolic::sptrConstant(pi));
        scanToken();
        return true;
    }
    return false;
}

bool SymbolicParser::signedNumber() {
    if (tokenType == "number") {
        stack->push(Symbolic::sptrConstant(tokenNumber));
        scanToken();
        return true;
    }
    // hereChar is the character right behind the sign token. Thus "2*-3" is accepted, while "2*-
    // 3" and "2*-t" are not. A sign at the start of a term list never gets here, as expression()
    // takes it first.
    if ((tokenType == "+" || tokenType == "-") && (isDigit(hereChar) || hereChar == '.')) {
        // Only a sign written directly before the numeral joins it.
        bool negative = tokenType == "-";
        scanToken();
        if (tokenType != "number") {
            notify("Unrecognized symbol ->");
        }
        stack->push(Symbolic::sptrConstant(negative ? -tokenNumber : tokenNumber));
        scanToken();
        return true;
    }
    return false;
}

// Returns false without consuming anything for a word it does not know, so that symfunction() can
// still look it up as a variable.
bool SymbolicParser::intrinsic() {
    if (tokenType != "word") {
        return false;
    }
    std::shared_ptr<Function> function;
    if (token == "abs") {
        function = std::make_shared<Abs>();
    } else if (token == "asin" || token == "arcsin") {
        function = std::make_shared<ArcSine>();
    } else if (token == "arctan") {
        function = std::make_shared<ArcTan>();
    } else if (token == "cos") {
        function = std::make_shared<Cosine>();
    } else if (token == "sin") {
        function = std::make_shared<Sine>();
    } else if (token == "spline") {
        function = std::make_shared<GeneralSpline>();
    } else if (token == "integral") {
        function = std::make_shared<Integral>();
    } else if (token == "rampstep") {
        function = std::make_shared<RampStepFunction>();
    } else if (token == "piecewise") {
        function = std::make_shared<PiecewiseFunction>();
    } else if (token == "functions") {
        // This list and the transitions are parsed like functions of their own; inside
        // piecewise(...) their nodes simply become its second and third arguments.
        function = std::make_shared<Functions>();
    } else if (token == "transitions") {
        function = std::make_shared<Transitions>();
    } else {
        return false;
    }
    // Saved now because scanToken() overwrites both, and the argument count can be checked only
    // after the closing parenthesis.
    const std::string name = token;
    const size_t nameStart = tokenStart;
    // The function node doubles as a mark: its arguments pile up above it, and combineStackTo()
    // collects down to it.
    stack->push(function);
    scanToken();
    if (!peekForTypeNoPush("(")) {
        notify("Expected ( after a function name ->");
    }
    // At least one argument is required, since expression() refuses the ")" in "sin()".
    expression();
    while (peekForTypeNoPush(",")) {
        expression();
    }
    if (!peekForTypeNoPush(")")) {
        notify("Missing ) ->");
    }
    combineStackTo(function);
    auto args = pop();
    // A function of one argument takes exactly one; extra arguments are not dropped in silence.
    size_t count = args->getTerms()->size();
    const bool oneArgument = name == "abs" || name == "asin" || name == "arcsin" || name == "arctan" ||
                             name == "cos" || name == "sin";
    if (oneArgument && count != 1) {
        notifyat("Function " + name + " takes 1 argument, found " + std::to_string(count) + ".", nameStart);
    }
    // The arguments have been popped by now, so the function node is back on top as the result of
    // this call.
    function->arguments(args);
    return true;
}

// The mark is compared by identity, so nested calls of the same function do not confuse each
// other, and it stays on the stack below the new Arguments node.
void SymbolicParser::combineStackTo(const std::shared_ptr<Symbolic>& mark) {
    std::vector<std::shared_ptr<Symbolic>> entries;
    while (!stack->empty() && stack->top() != mark) {
        entries.push_back(stack->top());
        stack->pop();
    }
    if (stack->empty()) {
        notify("Stack size error, compiler bug!");
    }
    auto args = std::make_shared<Arguments>();
    // Popping yields the arguments backwards: for (t, 1, 2) entries holds 2, 1, t. Walking it in
    // reverse restores the written order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        args->addTerm(*it);
    }
    stack->push(args);
}

} // namespace Qor
