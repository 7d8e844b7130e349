#pragma once

// SymbolicParser turns the text of a formula into an expression tree. It is a recursive-descent
// parser that keeps its partial results on an operand stack.
//
// Grammar, loosest binding first:
//   expression     := [ "+" | "-" ] term { ("+" | "-") term }        (empty text: Constant 0)
//   term           := symfunction { ("*" | "/") symfunction }
//   symfunction    := ( "(" expression ")" | constant | intrinsic | boundName ) [ "^" symfunction ]
//   constant       := number | sign-joined number | "pi"
//   intrinsic      := word "(" expression { "," expression } ")"
// "^" is right-associative; a leading "-" of a term negates the whole term (-2^2 = -4), while a
// sign written directly before a digit belongs to the number (3*-2^2 = 12).
//
// Whatever the text, a parse either leaves exactly one expression on the stack or raises
// SimulationStoppingError("To be implemented."), after writing what went wrong, where and in which
// text to the owner's log. Text after a complete expression is an error, nesting is bounded, and
// every byte outside ASCII is a character of its own that no rule accepts.

#include <cstddef>
#include <map>
#include <memory>
#include <stack>
#include <string>

#include "model/LogSink.h"
#include "symbolic/Symbolic.h"

namespace Qor {

class Item;
class Units;

class SymbolicParser {
public:
    SymbolicParser();

    // Parses one formula; the result is left on the operand stack and also returned.
    std::shared_ptr<Symbolic> parseString(const std::string& text);
    // Parses the text of a BasicUserFunction and leaves the result times its unit factor on the
    // stack.
    void parseUserFunction(std::shared_ptr<Symbolic> userFunction);

    // Raise SimulationStoppingError after logging the message, the position and the text.
    [[noreturn]] void notify(const std::string& message);
    [[noreturn]] void notifyat(const std::string& message, size_t position);
    bool expected(const std::string& what);
    // True when c is "<" and the source continues with "n>" (then consumed).
    bool isNextLineTag(int c);
    // When the token type is type, scans the next token and answers true.
    bool peekForTypeNoPush(const std::string& type);
    // The same when the token type and the token text match.
    bool peekForTypevalue(const std::string& type, const std::string& value);

    // The deepest nesting of parentheses, powers and function arguments that a text may have.
    static constexpr size_t maxDepth = 200;

    // What the last failed parse reported, for a caller's own message: the message ("Unrecognized
    // symbol ->", ...), the token at fault and its type ("word" for a name that is neither a
    // function, "pi", nor bound in variables). Empty after a parse that succeeded.
    struct Failure {
        std::string message;
        std::string token;
        std::string tokenType;
    };
    const Failure& lastFailure() const { return failure; }

    // The item whose formula is parsed; its log receives the error reports (may be empty).
    Item* owner = nullptr;
    // Where the error reports go when there is no owner; standard output by default.
    LogSink logSink;
    // Names bound by the caller before parsing.
    std::shared_ptr<std::map<std::string, std::shared_ptr<Symbolic>>> variables;
    std::shared_ptr<Units> units;
    std::shared_ptr<std::stack<std::shared_ptr<Symbolic>>> stack;

private:
    void scanToken();
    void nextChar();
    void scanWord();
    void scanNumber();
    void scanComment();
    void log(const std::string& line);

    bool expression();
    bool plusTerm();
    bool minusTerm();
    bool plainTerm();
    bool term();
    bool plainFunction();
    bool timesFunction();
    bool divideByFunction();
    bool symfunction();
    bool raisedTo();
    bool constant();
    bool signedNumber();
    bool intrinsic();
    // Replaces the stack entries above mark by one Arguments node holding them in order.
    void combineStackTo(const std::shared_ptr<Symbolic>& mark);
    std::shared_ptr<Symbolic> pop();

    std::string source;
    // Index of the next unread byte; hereChar is the byte before it, or -1 at end of input.
    size_t nextIndex = 0;
    int hereChar = -1;
    size_t tokenStart = 0;
    size_t errorPosition = 0;
    std::string token;
    std::string tokenType;
    double tokenNumber = -1.0e100;
    size_t depth = 0;
    bool errorReported = false;
    Failure failure;
};

} // namespace Qor
