#pragma once
// The lines of a .krdl file as the readers consume them, and the line-level checks that every
// block reader uses: a line is present, its keyword stands at the level the block requires, it
// holds the expected count of numbers, and those numbers are finite. A failed check raises
// std::invalid_argument with "file:line: what was expected".
//
// A line at level n begins with exactly n tab characters, then its text. Line ends are removed
// when the file is split (a CR before the LF is removed too, so a file saved with CRLF reads as
// one saved with LF), and a UTF-8 byte order mark at the start of the file is skipped.
//
// The bytes of a file are held once: one buffer and the offset of each line's start (4 bytes a
// line), shared by the sub-block copies, so that memory follows the size of the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/LogSink.h"
#include "numerics/Exceptions.h"

namespace Qor {

// One line of the file, without its line end, and its number in the file (the first line is 1).
// The text is a view into the bytes held by the KRDLLines it came from.
struct KRDLLine {
    std::string_view text;
    std::size_t number = 0;
};

// The failures whose type and message the format fixes (SimulationStoppingError "To be
// implemented."): the place and the cause ("file:42: expected ...") travel with the exception, so
// a host that does not show the log still names where the file went wrong.
class KRDLFormatStop : public SimulationStoppingError {
public:
    explicit KRDLFormatStop(std::string detail);
    KRDLFormatStop(const KRDLFormatStop&) = default;
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

// The lines that remain to be read, consumed from the front. A sub-block copy (`copyFront`)
// keeps the line numbers of the file, so an error inside a block names the line of the file.
class KRDLLines {
public:
    // The largest input read: 4 * 10^9 bytes, so that line offsets fit in 32 bits.
    static constexpr std::size_t maxFileBytes = 4000000000u;

    // What reading a file costs in memory, at most, counted from its bytes before any line or
    // item is built: the bytes themselves, 4 bytes for the offset of each line, and what the
    // readers build from a line's text after its leading tabs: before the line "TimeSeries" the
    // items, their names and the parsed expressions, at most modelCostPerByte a byte (a drive of
    // terms "+1" takes about 50, many small items 8 to 14, a line of notes 1); after it the series
    // values, at most seriesCostPerValue a value (one per tab; the value kept, the row's tokens
    // and values while it is read). So a file of n bytes costs at most 65·n + 2^17 + 4 bytes
    // (an expression's text without tabs; a series row costs at most 33 a byte); blank lines
    // cost 5 a byte, series of 17 digits about 2.5 (tests/dump/ReadCost.cpp measures what
    // reading takes against this count). A file is refused when its
    // cost exceeds the limit of the read, by default maxReadCost, which bounds the bytes read too.
    static constexpr std::size_t modelCostPerByte = 64;
    static constexpr std::size_t seriesCostPerValue = 32;
    static constexpr std::size_t fixedReadCost = std::size_t{1} << 17;
    static constexpr std::size_t maxReadCost = 4000000000u;
    // The cost of reading bytes, as above.
    static std::size_t readCost(std::string_view bytes);

    KRDLLines() = default;
    // Lines given one by one, numbered consecutively from the first one's number; `endNumber` is
    // the number reported when the list runs out: the line after the last one.
    KRDLLines(std::string fileName, const std::vector<KRDLLine>& lines, std::size_t endNumber);

    // Splits bytes into lines (LF or CRLF; a last line without a line end is kept; a leading
    // UTF-8 byte order mark is skipped). `fileName` is used in messages only. More than
    // `maxCost` bytes, or a reading cost above it, raise std::invalid_argument naming the file
    // and the size or the cost.
    static KRDLLines fromBytes(std::string_view bytes, std::string fileName,
                               std::size_t maxCost = maxReadCost);
    // Reads a whole file: a regular file, a pipe or standard input, up to `maxCost` bytes; more,
    // or a reading cost above `maxCost`, raises std::invalid_argument naming the file and the
    // size or the cost. A directory or a device is refused naming the file; a file that cannot
    // be opened raises std::invalid_argument "File not found.". Messages name the file by the
    // path given.
    static KRDLLines fromFile(const std::string& path, std::size_t maxCost = maxReadCost);

    // The start of a file: pops the header line (its text is not checked) and, when the next line
    // is exactly "Assembly", pops it too and answers true. Any other second line: false, nothing
    // more popped. An empty file, or one without a second line, raises std::invalid_argument.
    bool popFileHeader();

    // Where the reader's lines go (the stop lines below, the parser's reports of expressions it
    // refuses); standard output by default. The assembly that reads the lines sets its own sink;
    // a copy of the lines keeps it.
    void setLogSink(LogSink sink) { logSink_ = std::move(sink); }
    const LogSink& logSink() const { return logSink_; }

    bool empty() const { return next_ >= end_; }
    std::size_t size() const { return end_ - next_; }
    const std::string& fileName() const { return fileName_; }

    // The front line; raises "expected <what>, found the end of the file" when none remains.
    KRDLLine front(std::string_view what) const;
    std::string_view frontText(std::string_view what) const { return front(what).text; }
    // The line at offset i from the front (no check beyond an assert).
    KRDLLine at(std::size_t i) const;
    // Removes the front line and returns it; raises as `front` when none remains.
    KRDLLine popOffTop(std::string_view what);
    // Removes the first n lines (n <= size()).
    void dropFront(std::size_t n);
    // The first n lines as a list of their own (sharing the bytes, nothing copied), keeping their
    // numbers; its end number is that of the line that follows them here.
    KRDLLines copyFront(std::size_t n) const;
    // The offset of the first remaining line for which pred holds, or size() if none does.
    std::size_t findFirst(const std::function<bool(std::string_view)>& pred) const;
    // Drops the blank lines at the end (white space only), which a file may carry after its
    // last block.
    void dropTrailingBlankLines();

    // The number of the front line, or the end number when the list is empty.
    std::size_t frontNumber() const;
    // "file:42: " for the front line (or the end of the list); "line 42: " without a file name.
    std::string where() const;
    std::string where(std::size_t lineNumber) const;
    // Raises std::invalid_argument(where(...) + what).
    [[noreturn]] void fail(std::string_view what) const;
    [[noreturn]] void failAt(std::size_t lineNumber, std::string_view what) const;

    // ---- The level of the block being read ----
    // A block's keywords stand one level below the line that opened it (the kind line or the
    // section keyword just popped). A reader opens a Block for the span of its block; the checks
    // below without an explicit level use the keyword level of the innermost open block.
    class Block {
    public:
        // Keyword level := the level of the line popped last, plus one (the level of the front
        // line when nothing has been popped yet).
        explicit Block(KRDLLines& lines);
        Block(KRDLLines& lines, std::size_t keywordLevel);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

    private:
        KRDLLines& lines_;
        std::size_t saved_;
    };
    std::size_t keywordLevel() const { return keywordLevel_; }

    // ---- Line-level checks (each pops what it reads) ----

    // Pops `keyword` at the keyword level of the open block.
    void popKeyword(std::string_view keyword) { popKeyword(keywordLevel_, keyword); }
    bool frontIsKeyword(std::string_view keyword) const { return frontIsKeyword(keywordLevel_, keyword); }
    // Pops a text value line, which must stand at least one level below the block's keywords
    // (so a missing value, whose place a keyword takes, is reported); returns its text after the
    // tabs of that level.
    std::string popValueText(std::string_view after);

    // Pops a line that must be `keyword` at `level` (tabs then the keyword; trailing white
    // space allowed); otherwise raises "expected "<keyword>" at level <level>, found "...""
    void popKeyword(std::size_t level, std::string_view keyword);
    // Whether the front line is that keyword at that level (false on an empty list).
    bool frontIsKeyword(std::size_t level, std::string_view keyword) const;

    // Pops a name value line (as popValueText) and returns it with leading white space removed,
    // trailing blanks kept; a name holding a tab or a CR is refused with its line.
    std::string popNameValue(std::string_view after);
    // Pops a value line and returns its text with leading white space removed (trailing kept).
    std::string popString(std::string_view after);
    // Pops a value line and returns it trimmed at both ends (the whole-line values of a limit:
    // its expressions and its type).
    std::string popTrimmed(std::string_view after);
    // Pops a value line holding exactly `count` finite numbers, separated by blanks or tabs;
    // `after` names the keyword in messages: expected 3 numbers after "Position3D", found 2.
    std::vector<double> popNumbers(std::string_view after, std::size_t count);
    // As popNumbers, and each magnitude at most krdlMaxMagnitude (positions, masses, inertias and
    // gravity, whose products the solver forms).
    std::vector<double> popBoundedNumbers(std::string_view after, std::size_t count);
    // Pops a value line holding any count of numbers (nan and inf allowed when allowNonFinite).
    std::vector<double> popAnyNumbers(std::string_view after, bool allowNonFinite);
    double popDouble(std::string_view after) { return popNumbers(after, 1)[0]; }
    // A non-negative integer in decimal.
    std::size_t popSize_t(std::string_view after);
    int popInt(std::string_view after);
    // true if the line contains "true", else false if it contains "false"; otherwise logs the
    // place and raises SimulationStoppingError "To be implemented.".
    bool popBool(std::string_view after);

    // Pops a row of the time series: its first field must be `label`; the values that follow
    // (nan and inf allowed) must number `count`, or none at all (an item without results).
    // `whose` names the item in messages.
    std::vector<double> popSeriesRow(std::string_view label, std::size_t count, std::string_view whose);

    // Logs one line naming the place and `what`, then raises SimulationStoppingError
    // "To be implemented." (the failures whose type and message the format fixes).
    [[noreturn]] void stopToBeImplemented(std::string_view what) const;

private:
    // The bytes of the file and where each line starts; starts holds one entry more than there
    // are lines, the start the line after the last one would have, so that line i ends one byte
    // (its LF) before starts[i + 1].
    struct Text {
        std::string bytes;
        std::vector<std::uint32_t> starts;
    };
    KRDLLines(std::string fileName, std::shared_ptr<const Text> text, std::size_t firstNumber);
    // Takes the bytes (within the byte limit), refuses them when their cost exceeds maxCost, and
    // finds the starts of the lines.
    static KRDLLines split(std::string bytes, std::string fileName, std::size_t maxCost);
    // Line i of the text (an index into starts), without its line end.
    KRDLLine line(std::size_t i) const;
    // Pops the front line (present), noting its level.
    void advance();
    // Pops a value line, refusing a carriage return inside it (the writer cannot write one).
    std::string_view popText(std::string_view after);

    std::string fileName_;
    LogSink logSink_;
    std::shared_ptr<const Text> text_;
    // The lines still to be read are [next_, end_) of the text; the line at index i has the
    // number firstNumber_ + i.
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::size_t firstNumber_ = 1;
    std::size_t endNumber_ = 1;
    std::size_t keywordLevel_ = 1;
    std::size_t lastPoppedLevel_ = 0;
    bool popped_ = false;
};

// ---- Lexical helpers shared by readers and writers ----

// The largest magnitude read for a position, a mass, an inertia or the gravity: the solver
// multiplies such values with each other (squares of lengths, mass times length squared), and
// beyond 1e150 those products overflow to infinity.
inline constexpr double krdlMaxMagnitude = 1.0e150;

// The count of leading tab characters.
std::size_t krdlLevelOf(std::string_view line);
// Whether `line` is exactly `level` tabs, then `keyword`, then only trailing white space.
bool krdlIsKeywordLine(std::string_view line, std::size_t level, std::string_view keyword);
// Leading white space removed; trailing kept.
std::string krdlLeftTrim(std::string_view text);
std::string krdlTrim(std::string_view text);
// Parses one number in the classic notation (what a stream with precision 17 writes, "nan",
// "-nan", "inf", "-inf" included); false if the whole token is not a number.
bool krdlParseDouble(std::string_view token, double& value);
// A text for a message: in double quotes, cut to a readable length, control bytes shown as '?'.
std::string krdlQuoted(std::string_view text);
// Splits at blanks and tabs.
std::vector<std::string_view> krdlTokens(std::string_view text);
// A name the writer can write and the reader read back: no tab, CR or LF anywhere, no leading
// white space. Raises std::invalid_argument naming the text otherwise.
void krdlCheckName(std::string_view name, std::string_view whose);
// A text value the writer can write: no line end. Raises std::invalid_argument naming `what`.
void krdlCheckText(std::string_view text, std::string_view what);
// A double as a stream of the classic locale with precision 17 writes it (%.17g: 17 significant
// digits, the shorter of fixed and scientific), so that it reads back to the same bits; "nan",
// "-nan", "inf", "-inf" for the values that are not finite.
std::string krdlFormatDouble(double value);
// Whether an expression text parses, with the name "time" bound when withTime (motions) and no
// name bound otherwise (limits). The parser logs what it refuses to `log`.
bool krdlExpressionParses(const std::string& text, bool withTime, const LogSink& log);
// The same check, answering "" when the text parses, else why not, for a message: for a name the
// parser does not know, `it does not know the word "exp"`; otherwise the parser's own report
// with the token at fault (`Missing ) -> "end"`).
std::string krdlExpressionFault(const std::string& text, bool withTime, const LogSink& log);
// The function of an expression of time (a text that parses with "time" bound) that a run
// cannot differentiate twice with respect to time, as the word the text uses for it ("abs",
// "asin", "arcsin", "arctan", "^" for a power whose base and exponent both vary with time); ""
// when the text differentiates twice. A function whose argument stays constant is folded before
// a run differentiates it, so abs(2)*time is differentiable. Found from the simplified tree, in
// time linear in its size, without forming a derivative.
std::string krdlUndifferentiableFunction(const std::string& text);
// Writes a row of the time series: the label and a tab, then each value followed by a tab. The
// values are those of `result` when it holds `count` of them, else those of `input` when it does
// (a model read with its series and not run since), else none, so that the row always agrees
// with the Time line.
void krdlStoreSeriesRow(std::ostream& os, std::string_view label, const std::vector<double>* result,
                        const std::vector<double>* input, std::size_t count);

} // namespace Qor
