/*
 * Turns the bytes of a .krdl file into a cursor over numbered lines, and holds the lexical, number
 * and expression helpers that readers and writers share. Input is first checked against size and
 * cost limits, then split into one shared byte buffer with the start offset of each line; a
 * KRDLLines object is a range [next_, end_) over that buffer, so copies of parts are cheap. The
 * pop functions take the front line, check it and move on. Errors carry the number of the
 * offending line, so a check either comes before the move or uses a number saved before it. Block
 * sets the indentation level at which keywords are expected while it lives.
 */
#include "textmodel/KRDLLineReader.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "numerics/Exceptions.h"
#include "symbolic/ExpressionX.h"
#include "symbolic/Function.h"
#include "symbolic/FunctionWithManyArgs.h"
#include "symbolic/GeneralSpline.h"
#include "symbolic/Polynomial.h"
#include "symbolic/Symbolic.h"
#include "symbolic/SymbolicParser.h"

namespace Qor {

namespace {

// A fixed set rather than std::isspace: it does not depend on the locale, and bytes above 0x7f, as
// in UTF-8 names, can be passed as plain char.
bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string numbersWord(std::size_t n) {
    return n == 1 ? "1 number" : std::to_string(n) + " numbers";
}

} // namespace

// Makes file text fit for a one-line message: control characters other than the tab become '?',
// and at most 60 bytes are shown. A text of 61 bytes appears as its first 60 followed by "...".
std::string krdlQuoted(std::string_view text) {
    constexpr std::size_t maxShown = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < maxShown; ++i) {
        // Where char is signed, a UTF-8 byte would be negative, count as below 0x20 and be
        // replaced by '?'; the cast prevents that.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 && c != '\t') || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (text.size() > maxShown)
        out += "...";
    out += "\"";
    return out;
}

// ---- Lexical helpers ----

std::size_t krdlLevelOf(std::string_view line) {
    // Only leading tabs count as indentation; a space ends the count, so "\t Name" is at level 1
    // with the text " Name".
    std::size_t n = 0;
    while (n < line.size() && line[n] == '\t')
        ++n;
    return n;
}

// The level must match exactly, but white space after the keyword is forgiven: at level 1, "\tName
// " matches "Name", while "\t Name" and "\t\tName" do not.
bool krdlIsKeywordLine(std::string_view line, std::size_t level, std::string_view keyword) {
    if (krdlLevelOf(line) != level)
        return false;
    std::string_view rest = line.substr(level);
    while (!rest.empty() && isBlankChar(rest.back()))
        rest.remove_suffix(1);
    return rest == keyword;
}

std::string krdlLeftTrim(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlankChar(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string krdlTrim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlankChar(text[b]))
        ++b;
    // The lower bound is the already advanced b, so a text of blanks only gives an empty string.
    while (e > b && isBlankChar(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

// The whole token must be a number: "1.5x" is refused because parsing stops before its end.
// std::from_chars ignores the locale, so the decimal sign is the point everywhere. It also accepts
// "inf" and "nan", so callers that need finite values test for them. The value is meaningful only
// when true is returned.
bool krdlParseDouble(std::string_view token, double& value) {
    if (token.empty())
        return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    // A stream writes no '+', but a hand-edited file may carry one; from_chars takes none.
    if (*first == '+') {
        // Once the '+' is skipped, a second sign has to be refused here, or "+-5" would be read as
        // -5.
        ++first;
        if (first == last || *first == '-' || *first == '+')
            return false;
    }
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of double: not a value a writer of doubles can have written.
        return false;
    }
    return ec == std::errc() && ptr == last;
}

// The tokens are views into the given text and are valid only as long as its characters are.
std::vector<std::string_view> krdlTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlankChar(text[i]))
            ++i;
        const std::size_t b = i;
        while (i < text.size() && !isBlankChar(text[i]))
            ++i;
        // Trailing blanks leave b at the end of the text, and this test keeps them from adding an
        // empty token.
        if (i > b)
            tokens.push_back(text.substr(b, i - b));
    }
    return tokens;
}

// Refuses what would not survive a write and a read. A tab or line end inside a name is rejected
// or splits the line, and popNameValue strips leading blanks, so such a name would come back
// changed. Blanks inside or at the end are kept by the reader and pass, as does an empty name.
void krdlCheckName(std::string_view name, std::string_view whose) {
    for (char c : name) {
        if (c == '\t' || c == '\n' || c == '\r')
            throw std::invalid_argument(std::string(whose) + " name " + krdlQuoted(name) +
                                        " contains a tab or a line end, which a .krdl file cannot hold");
    }
    if (!name.empty() && isBlankChar(name.front()))
        throw std::invalid_argument(std::string(whose) + " name " + krdlQuoted(name) +
                                    " begins with white space, which a .krdl file cannot hold");
}

// Looser than the name check: tabs may stay, since only a line end would break the one-line value.
void krdlCheckText(std::string_view text, std::string_view what) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument(std::string(what) + " " + krdlQuoted(text) +
                                    " contains a line end, which a .krdl file cannot hold");
}

std::string krdlFormatDouble(double value) {
    char buffer[64];
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    assert(ec == std::errc());
    (void)ec;
    return std::string(buffer, ptr);
}

bool krdlExpressionParses(const std::string& text, bool withTime, const LogSink& log) {
    return krdlExpressionFault(text, withTime, log).empty();
}

// An empty answer means that the text parses; otherwise the answer is a phrase to be placed in a
// longer message. Only SimulationStoppingError is turned into a phrase, and other exceptions pass
// through. With withTime the name "time" is bound before parsing.
std::string krdlExpressionFault(const std::string& text, bool withTime, const LogSink& log) {
    SymbolicParser parser;
    parser.logSink = log;
    if (withTime)
        parser.variables->emplace("time", std::make_shared<Time>());
    try {
        parser.parseString(text);
    } catch (const SimulationStoppingError&) {
        const SymbolicParser::Failure& failure = parser.lastFailure();
        if (failure.message == "Unrecognized symbol ->" && failure.tokenType == "word")
            return "it does not know the word " + krdlQuoted(failure.token);
        std::string answer = failure.message.empty() ? std::string("it cannot read it") : failure.message;
        // A message ending in "->" points at the offending token, so the token is added to
        // complete it; when the token is empty, its type stands in.
        if (answer.size() >= 2 && answer.compare(answer.size() - 2, 2, "->") == 0)
            answer += " " + krdlQuoted(failure.token.empty() ? failure.tokenType : failure.token);
        return answer;
    }
    return "";
}

namespace {

// The expressions a node is made of, as far as differentiation descends into them.
SymbolicList operandsOf(const std::shared_ptr<Symbolic>& node) {
    SymbolicList operands;
    if (auto expressionX = std::dynamic_pointer_cast<ExpressionX>(node)) {
        operands.push_back(expressionX->getExpression());
    }
    if (auto piecewise = std::dynamic_pointer_cast<PiecewiseFunction>(node)) {
        if (piecewise->getFunctions())
            operands.insert(operands.end(), piecewise->getFunctions()->begin(), piecewise->getFunctions()->end());
    }
    if (auto fx = std::dynamic_pointer_cast<FunctionX>(node)) {
        // The operand is added without a null test; the walk in krdlUndifferentiableFunction skips
        // null nodes.
        operands.push_back(fx->getX());
    } else if (auto fxy = std::dynamic_pointer_cast<FunctionXY>(node)) {
        operands.push_back(fxy->getX());
        operands.push_back(fxy->getY());
    } else if (node->isSum() || node->isProduct()) {
        operands = *node->getTerms();
    }
    return operands;
}

// A node that throws when asked counts as varying, so doubt leads to a word being reported rather
// than to a function being passed over.
bool isConstantNode(const std::shared_ptr<Symbolic>& node) {
    try {
        return node->isConstant();
    } catch (const std::exception&) {
        return false;
    }
}

// The word of the text for a node whose derivative a run cannot form, "" for every other node.
// Differentiating a tree differentiates every node in it; the nodes without a derivative are the
// absolute value and the arc functions of a varying argument (a constant argument is folded to
// its value first), and a power whose base and exponent both vary: d(x^y) holds ln x, whose own
// derivative is not formed.
std::string undifferentiableWord(const std::shared_ptr<Symbolic>& node, const std::string& text) {
    Symbolic* p = node.get();
    // A power is decided here and never reaches the FunctionX tests. It counts only if both parts
    // vary: time^2 and 2^time give "", time^time gives "^".
    if (auto* power = dynamic_cast<Power*>(p)) {
        const bool varies = power->getX() && power->getY() && !isConstantNode(power->getX()) &&
                            !isConstantNode(power->getY());
        return varies ? "^" : "";
    }
    auto* fx = dynamic_cast<FunctionX*>(p);
    if (fx == nullptr || !fx->getX() || isConstantNode(fx->getX()))
        return "";
    if (dynamic_cast<Abs*>(p))
        return "abs";
    if (dynamic_cast<ArcSine*>(p)) {
        // Both words make the same node: the one the text uses, "asin" when it uses both.
        return text.find("asin") == std::string::npos && text.find("arcsin") != std::string::npos ? "arcsin"
                                                                                                  : "asin";
    }
    if (dynamic_cast<ArcTan*>(p))
        return "arctan";
    return "";
}

} // namespace

// Returns the first word found whose derivative cannot be formed, or "" when there is none or the
// text cannot be parsed or simplified. The text is parsed with "time" bound, simplified, and its
// tree walked with an explicit stack instead of recursion. For "abs(time)" the answer is "abs".
std::string krdlUndifferentiableFunction(const std::string& text) {
    // A probe, not a read: a text that does not parse has been reported where it was read, so
    // this parser's own report is dropped.
    SymbolicParser parser;
    parser.logSink = LogSink([](const std::string&) {});
    parser.variables->emplace("time", std::make_shared<Time>());
    std::shared_ptr<Symbolic> root;
    try {
        root = parser.parseString(text);
        // Simplifying comes before the walk so that constant arguments are already folded and do
        // not count as varying.
        root = root->simplified(root);
    } catch (const std::exception&) {
        return "";
    }
    // Depth first, each node once: a bound name (the time) is shared by many parents.
    std::vector<std::shared_ptr<Symbolic>> pending{root};
    std::set<const Symbolic*> seen;
    while (!pending.empty()) {
        auto node = std::move(pending.back());
        pending.pop_back();
        if (!node || !seen.insert(node.get()).second)
            continue;
        // The node is tested before its operands are queued, so of two nested functions the outer
        // one is reported.
        if (std::string word = undifferentiableWord(node, text); !word.empty())
            return word;
        auto operands = operandsOf(node);
        // Pushed in reverse, because the stack is popped from the back: the first operand is
        // visited first.
        pending.insert(pending.end(), operands.rbegin(), operands.rend());
    }
    return "";
}

// Writes the computed values if there is exactly one per output time, else the values read from a
// file under the same condition, else the label alone. With count 3, a result of 2 values and an
// input of 3, the input is written. popSeriesRow accepts a row with only a label as an empty
// series, so that case reads back too.
void krdlStoreSeriesRow(std::ostream& os, std::string_view label, const std::vector<double>* result,
                        const std::vector<double>* input, std::size_t count) {
    const std::vector<double>* values = nullptr;
    if (result != nullptr && result->size() == count) {
        values = result;
    } else if (input != nullptr && input->size() == count) {
        values = input;
    }
    os << label << '\t';
    if (values != nullptr) {
        // Each value is followed by a tab, the last one included; readCost relies on this when it
        // counts tabs to estimate the values of a row.
        for (double x : *values)
            os << krdlFormatDouble(x) << '\t';
    }
    os << '\n';
}

// ---- KRDLLines ----

KRDLFormatStop::KRDLFormatStop(std::string detail)
    : std::runtime_error("To be implemented."), SimulationStoppingError("To be implemented."),
      detail_(std::move(detail)) {}

namespace {

// The size is passed as text because fromFile may know only that the limit was passed, not the
// real size.
[[noreturn]] void failTooLarge(const std::string& fileName, const std::string& size, std::size_t maxBytes) {
    throw std::invalid_argument(fileName + ": the input holds " + size + " bytes, more than the " +
                                std::to_string(maxBytes) + " that a model file may hold");
}

[[noreturn]] void failTooCostly(const std::string& fileName, std::size_t size, std::size_t cost,
                                std::size_t maxCost) {
    throw std::invalid_argument(fileName + ": reading the input (" + std::to_string(size) +
                                " bytes) may take " + std::to_string(cost) + " bytes of memory, more than the " +
                                std::to_string(maxCost) + " that reading a model file may take");
}

} // namespace

// The list of starts has one entry more than there are lines, hence the subtraction; it must not
// be empty. Members are initialised in the order of their declaration, so text_ has to be declared
// before end_, and end_ before endNumber_.
KRDLLines::KRDLLines(std::string fileName, std::shared_ptr<const Text> text, std::size_t firstNumber)
    : fileName_(std::move(fileName)), text_(std::move(text)), next_(0), end_(text_->starts.size() - 1),
      firstNumber_(firstNumber), endNumber_(firstNumber + end_) {}

KRDLLines::KRDLLines(std::string fileName, const std::vector<KRDLLine>& lines, std::size_t endNumber)
    : fileName_(std::move(fileName)) {
    auto text = std::make_shared<Text>();
    for (const auto& given : lines) {
        // Only the number of the first line is kept and the others are derived from it, so the
        // given lines must be numbered without gaps.
        assert(given.number == (lines.empty() ? 0 : lines.front().number) + text->starts.size());
        text->starts.push_back(static_cast<std::uint32_t>(text->bytes.size()));
        text->bytes += given.text;
        text->bytes += '\n';
    }
    // The closing offset marks where the last line ends, as split does, so that line() needs no
    // special case.
    text->starts.push_back(static_cast<std::uint32_t>(text->bytes.size()));
    firstNumber_ = lines.empty() ? endNumber : lines.front().number;
    end_ = lines.size();
    endNumber_ = endNumber;
    text_ = std::move(text);
}

// Estimates the memory that reading will take, before anything large is built. Up to a line that
// is exactly "TimeSeries", each byte after the indentation is charged; from there on each tab is
// charged instead, since a series row has a tab after its label and after each value. Every line
// also pays for its 32-bit offset.
std::size_t KRDLLines::readCost(std::string_view bytes) {
    // Counted in one pass over the lines, allocating nothing: the sums stay far below 2^64 for
    // any input of at most maxFileBytes bytes.
    std::size_t cost = fixedReadCost + bytes.size();
    bool series = false;
    std::size_t b = 0;
    // The bound is inclusive, so an input that ends in a line end counts one more, empty line:
    // "a\nb\n" is charged for three offsets, the two starts and the closing one that split stores.
    while (b <= bytes.size()) {
        std::size_t e = bytes.find('\n', b);
        e = e == std::string_view::npos ? bytes.size() : e;
        std::string_view line = bytes.substr(b, e - b);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Once set, the flag stays set for the rest of the input.
        series = series || line == "TimeSeries";
        const std::string_view text = line.substr(krdlLevelOf(line));
        cost += sizeof(std::uint32_t) +
                (series ? seriesCostPerValue * static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'))
                        : modelCostPerByte * text.size());
        b = e + 1;
    }
    return cost;
}

KRDLLines KRDLLines::fromBytes(std::string_view bytes, std::string fileName, std::size_t maxCost) {
    // Offsets are 32 bits: a limit above what they reach is cut to it.
    const std::size_t maxBytes = std::min<std::size_t>(maxCost, maxFileBytes);
    // Tested before the bytes are copied for split, so an oversized input costs no second buffer.
    if (bytes.size() > maxBytes)
        failTooLarge(fileName, std::to_string(bytes.size()), maxBytes);
    return split(std::string(bytes), std::move(fileName), maxCost);
}

// Common end of fromBytes and fromFile: checks the cost, drops the byte order mark and records the
// line starts. Empty input gives no lines and the single closing offset 0.
KRDLLines KRDLLines::split(std::string bytes, std::string fileName, std::size_t maxCost) {
    const std::size_t cost = readCost(bytes);
    if (cost > maxCost)
        failTooCostly(fileName, bytes.size(), cost, maxCost);
    auto text = std::make_shared<Text>();
    // The UTF-8 byte order mark would otherwise become part of the first line. It has to go before
    // the starts are computed, as erasing it shifts every offset by 3.
    if (bytes.size() >= 3 && std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF")
        bytes.erase(0, 3);
    text->bytes = std::move(bytes);
    const std::string_view all = text->bytes;
    // Counted first, so that the offsets take exactly what they need.
    text->starts.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 2);
    std::size_t b = 0;
    while (b < all.size()) {
        text->starts.push_back(static_cast<std::uint32_t>(b));
        const std::size_t e = all.find('\n', b);
        b = e == std::string_view::npos ? all.size() + 1 : e + 1;
    }
    // The start of the line after the last one; without a last line end, one past the bytes, so
    // that the last line still ends one byte before it.
    text->starts.push_back(static_cast<std::uint32_t>(b));
    return KRDLLines(std::move(fileName), std::move(text), 1);
}

KRDLLines KRDLLines::fromFile(const std::string& path, std::size_t maxCost) {
    namespace fs = std::filesystem;
    // The bytes are part of the cost: no more than the limit is read.
    const std::size_t maxBytes = std::min<std::size_t>(maxCost, maxFileBytes);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        throw std::invalid_argument("File not found.");
    // Regular files, pipes and sockets (standard input among them) are read; a directory or a
    // device is never a model, and a device such as /dev/zero would never end.
    if (fs::is_directory(status))
        throw std::invalid_argument(path + ": is a directory, not a model file");
    if (fs::is_character_file(status) || fs::is_block_file(status))
        throw std::invalid_argument(path + ": is a device, not a model file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::invalid_argument("File not found.");
    std::string bytes;
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(path, ec);
        // An early refusal when the size is known. If asking for the size fails, the read loop
        // below still enforces the limit.
        if (!ec && size > maxBytes)
            failTooLarge(path, std::to_string(size), maxBytes);
        if (!ec)
            bytes.reserve(static_cast<std::size_t>(size));
    }
    // Read in blocks, never more than one block beyond the limit, whatever the file reports.
    constexpr std::size_t block = 1 << 16;
    std::vector<char> buffer(block);
    // The last, short read sets the end and fail flags but still delivers bytes, so gcount is used
    // before the stream is tested again.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(block));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + got > maxBytes)
            failTooLarge(path, "more than " + std::to_string(maxBytes), maxBytes);
        bytes.append(buffer.data(), got);
    }
    // Only bad() signals a read error here; fail() is also set by reaching the end normally.
    if (in.bad())
        throw std::invalid_argument(path + ": the file could not be read");
    return split(std::move(bytes), path, maxCost);
}

// False means that the second line is something other than "Assembly"; that line is left at the
// front, so the caller can still read it. Input that ends before either line throws.
bool KRDLLines::popFileHeader() {
    popOffTop("the header line \"BrisalSolver\"");
    if (front("the line \"Assembly\"").text != "Assembly")
        return false;
    popOffTop("the line \"Assembly\"");
    return true;
}

// The index counts from the start of the shared text, not from the front. A line ends one byte
// before the next start, which drops the line end, and one '\r' before it is dropped too, so files
// with either kind of line end read alike. The view points into the shared bytes and needs them to
// stay alive.
KRDLLine KRDLLines::line(std::size_t i) const {
    const std::size_t b = text_->starts[i];
    std::size_t e = text_->starts[i + 1] - 1;
    if (e > b && text_->bytes[e - 1] == '\r')
        --e;
    return KRDLLine{std::string_view(text_->bytes).substr(b, e - b), firstNumber_ + i};
}

// Looks without moving and throws at the end of the input, so callers need no separate test for
// empty.
KRDLLine KRDLLines::front(std::string_view what) const {
    if (empty())
        fail("expected " + std::string(what) + ", found the end of the file");
    return line(next_);
}

KRDLLine KRDLLines::at(std::size_t i) const {
    assert(i < size());
    return line(next_ + i);
}

// Besides moving on, it records the level of the popped line, from which the next Block derives
// its keyword level.
void KRDLLines::advance() {
    assert(!empty());
    lastPoppedLevel_ = krdlLevelOf(line(next_).text);
    popped_ = true;
    ++next_;
}

KRDLLine KRDLLines::popOffTop(std::string_view what) {
    KRDLLine line = front(what);
    advance();
    return line;
}

// Skips lines without touching the recorded level, so a Block opened afterwards still goes by the
// last line that was popped.
void KRDLLines::dropFront(std::size_t n) {
    assert(n <= size());
    next_ += n;
}

// Expects keywords one level below the line popped last: after a kind line at level 1, keywords
// stand at level 2 and their values at level 3. If nothing has been popped yet, the level of the
// front line is taken, or 0 when there is none.
KRDLLines::Block::Block(KRDLLines& lines)
    : Block(lines, lines.popped_ ? lines.lastPoppedLevel_ + 1
                                 : (lines.empty() ? 0 : krdlLevelOf(lines.line(lines.next_).text))) {}

KRDLLines::Block::Block(KRDLLines& lines, std::size_t keywordLevel)
    : lines_(lines), saved_(lines.keywordLevel_) {
    lines_.keywordLevel_ = keywordLevel;
}

// Restoring in the destructor also covers a parse error that leaves the block by an exception, and
// lets blocks nest.
KRDLLines::Block::~Block() {
    lines_.keywordLevel_ = saved_;
}

std::string KRDLLines::popValueText(std::string_view after) {
    const std::size_t level = keywordLevel_ + 1;
    const std::string what =
        "a value line at level " + std::to_string(level) + " after \"" + std::string(after) + "\"";
    const KRDLLine line = front(what);
    // Only a line that is too shallow is refused, since it would be the next keyword and not a
    // value. Deeper indentation passes, and its extra tabs stay in the returned text.
    if (krdlLevelOf(line.text) < level)
        fail("expected " + what + ", found " + krdlQuoted(line.text));
    return std::string(popOffTop(what).text.substr(level));
}

KRDLLines KRDLLines::copyFront(std::size_t n) const {
    assert(n <= size());
    // The copy shares the bytes; it sees lines [next_, next_ + n) and has no level history.
    KRDLLines part;
    part.fileName_ = fileName_;
    part.logSink_ = logSink_;
    part.text_ = text_;
    part.next_ = next_;
    part.end_ = next_ + n;
    part.firstNumber_ = firstNumber_;
    part.endNumber_ = n < size() ? firstNumber_ + next_ + n : endNumber_;
    return part;
}

// The result counts from the front, and equals size() when nothing matches, so it can be handed to
// copyFront or dropFront directly; without a match they then take all the lines that remain.
std::size_t KRDLLines::findFirst(const std::function<bool(std::string_view)>& pred) const {
    for (std::size_t i = next_; i < end_; ++i)
        if (pred(line(i).text))
            return i - next_;
    return size();
}

void KRDLLines::dropTrailingBlankLines() {
    // Only end_ moves back; endNumber_ keeps its value, so errors at the end still name the
    // original end.
    while (!empty() && krdlTrim(line(end_ - 1).text).empty())
        --end_;
}

std::size_t KRDLLines::frontNumber() const {
    return empty() ? endNumber_ : firstNumber_ + next_;
}

std::string KRDLLines::where() const {
    return where(frontNumber());
}

std::string KRDLLines::where(std::size_t lineNumber) const {
    if (fileName_.empty())
        return "line " + std::to_string(lineNumber) + ": ";
    return fileName_ + ":" + std::to_string(lineNumber) + ": ";
}

void KRDLLines::fail(std::string_view what) const {
    failAt(frontNumber(), what);
}

void KRDLLines::failAt(std::size_t lineNumber, std::string_view what) const {
    throw std::invalid_argument(where(lineNumber) + std::string(what));
}

void KRDLLines::popKeyword(std::size_t level, std::string_view keyword) {
    std::string expected = "\"";
    expected.append(keyword).append("\" at level ").append(std::to_string(level));
    const KRDLLine line = front(expected);
    // Checked while the line is still at the front, so the error names this line and a failed pop
    // leaves the cursor where it was.
    if (!krdlIsKeywordLine(line.text, level, keyword))
        fail("expected " + expected + ", found " + krdlQuoted(line.text));
    popOffTop(expected);
}

// Answers false at the end of the input instead of throwing, which makes it fit for testing
// whether an optional keyword follows.
bool KRDLLines::frontIsKeyword(std::size_t level, std::string_view keyword) const {
    return !empty() && krdlIsKeywordLine(line(next_).text, level, keyword);
}

std::string KRDLLines::popNameValue(std::string_view after) {
    // Saved before the pop; afterwards the front is already the next line and the error would name
    // that one.
    const std::size_t number = frontNumber();
    // Leading blanks go first, so extra indentation is tolerated and only a tab further inside the
    // name is refused.
    std::string text = krdlLeftTrim(popValueText(after));
    if (text.find_first_of("\t\r") != std::string::npos)
        failAt(number, "the name " + krdlQuoted(text) + " after \"" + std::string(after) +
                           "\" contains a tab or a line end");
    return text;
}

// Unlike popNameValue it does not check the indentation; blanks at the end of the text are kept.
std::string KRDLLines::popString(std::string_view after) {
    return krdlLeftTrim(popText(after));
}

std::string KRDLLines::popTrimmed(std::string_view after) {
    return krdlTrim(popText(after));
}

std::string_view KRDLLines::popText(std::string_view after) {
    const std::string what = "a value line after \"" + std::string(after) + "\"";
    // line() has already removed the '\r' of the line end, so one found here belongs to the text
    // itself.
    if (front(what).text.find('\r') != std::string::npos)
        fail("the text after \"" + std::string(after) +
             "\" contains a carriage return, which no line of the format holds");
    // The returned view stays valid after the move, because it points into the shared bytes and
    // not into the cursor.
    return popOffTop(what).text;
}

// Reads every number on the line, so a blank line gives an empty list; callers that need a fixed
// count check it themselves. The line is popped only after all tokens have passed, so a failure
// names it.
std::vector<double> KRDLLines::popAnyNumbers(std::string_view after, bool allowNonFinite) {
    const std::string afterText = "after \"" + std::string(after) + "\"";
    const KRDLLine line = front("a value line " + afterText);
    std::vector<double> values;
    for (std::string_view token : krdlTokens(line.text)) {
        double x = 0.0;
        if (!krdlParseDouble(token, x))
            fail("expected a number " + afterText + ", found " + krdlQuoted(token));
        if (!allowNonFinite && !std::isfinite(x))
            fail("expected a finite number " + afterText + ", found " + krdlQuoted(token));
        values.push_back(x);
    }
    advance();
    return values;
}

std::vector<double> KRDLLines::popNumbers(std::string_view after, std::size_t count) {
    // popAnyNumbers moves past the line before the count is known, so the number is saved for the
    // message.
    const std::size_t number = frontNumber();
    std::vector<double> values = popAnyNumbers(after, false);
    if (values.size() != count)
        failAt(number, "expected " + numbersWord(count) + " after \"" + std::string(after) + "\", found " +
                           std::to_string(values.size()));
    return values;
}

std::vector<double> KRDLLines::popBoundedNumbers(std::string_view after, std::size_t count) {
    const std::size_t number = frontNumber();
    // Kept from before the pop so that the message can quote the number as it was written. Token i
    // belongs to value i, since each token yields one value.
    const std::string_view text = front("a value line after \"" + std::string(after) + "\"").text;
    std::vector<double> values = popNumbers(after, count);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // At the bound of 1e150 a product of two values is 1e300 and still fits a double, whose
        // maximum is about 1.8e308; two values of 1e160 would overflow.
        if (std::abs(values[i]) > krdlMaxMagnitude)
            failAt(number, "expected a number of magnitude at most 1e150 after \"" + std::string(after) +
                               "\", found " + krdlQuoted(krdlTokens(text)[i]) +
                               ", at which the solver's products overflow");
    }
    return values;
}

// Reading into an unsigned type accepts no sign, so "-1" fails instead of wrapping to a huge
// value, and "12.0" fails because the parse stops at the point. A value too large for the type is
// refused as well.
std::size_t KRDLLines::popSize_t(std::string_view after) {
    const std::string afterText = "after \"" + std::string(after) + "\"";
    const KRDLLine line = front("a value line " + afterText);
    const std::string text = krdlTrim(line.text);
    std::size_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        fail("expected a non-negative whole number " + afterText + ", found " + krdlQuoted(line.text));
    advance();
    return value;
}

int KRDLLines::popInt(std::string_view after) {
    const std::string afterText = "after \"" + std::string(after) + "\"";
    const KRDLLine line = front("a value line " + afterText);
    std::string text = krdlTrim(line.text);
    std::string_view digits = text;
    // std::from_chars takes '-' but not '+', so a leading '+' is removed first. A number beyond
    // the range of int fails below.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        fail("expected a whole number " + afterText + ", found " + krdlQuoted(line.text));
    advance();
    return value;
}

bool KRDLLines::popBool(std::string_view after) {
    const KRDLLine line = front("a value line after \"" + std::string(after) + "\"");
    // The word is searched for anywhere in the line, so indentation and trailing blanks do not
    // matter; "true" is looked for first.
    if (line.text.find("true") != std::string::npos) {
        advance();
        return true;
    }
    if (line.text.find("false") != std::string::npos) {
        advance();
        return false;
    }
    // Unlike the other pops, which throw a plain invalid_argument, this ends in KRDLFormatStop
    // after writing to the log. The line stays at the front.
    stopToBeImplemented("expected \"true\" or \"false\" after \"" + std::string(after) + "\", found " +
                        krdlQuoted(line.text));
}

// Counterpart of krdlStoreSeriesRow: a label followed by either no values or exactly one per time.
// With count 3, a bare label gives an empty list, three values are returned, and two are an error.
// Infinities and NaN are accepted.
std::vector<double> KRDLLines::popSeriesRow(std::string_view label, std::size_t count,
                                            std::string_view whose) {
    const std::string what =
        "the row \"" + std::string(label) + "\" of the series of \"" + std::string(whose) + "\"";
    const KRDLLine line = front(what);
    const auto tokens = krdlTokens(line.text);
    if (tokens.empty() || tokens.front() != label)
        fail("expected " + what + ", found " + krdlQuoted(line.text));
    std::vector<double> values;
    // The test above has ruled out an empty token list, so the subtraction cannot wrap around.
    values.reserve(tokens.size() - 1);
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        double x = 0.0;
        if (!krdlParseDouble(tokens[i], x))
            fail("expected a number in " + what + ", found " + krdlQuoted(tokens[i]));
        values.push_back(x);
    }
    if (!values.empty() && values.size() != count)
        fail("expected " + numbersWord(count) + " in " + what + " (one per time), found " +
             std::to_string(values.size()));
    advance();
    return values;
}

void KRDLLines::stopToBeImplemented(std::string_view what) const {
    // The position and text go to the log and into the exception's detail, while its message stays
    // the fixed "To be implemented."; a handler that shows only the message does not show the
    // line.
    std::string detail = where() + std::string(what);
    logSink_.write(detail);
    throw KRDLFormatStop(std::move(detail));
}

} // namespace Qor
