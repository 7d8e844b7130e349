// The line helpers of every item: readers of single lines and writers of single lines. A block
// reader uses the checked readers of KRDLLines (a line present, its keyword at the block's level,
// its count of finite numbers); the helpers below that take a bare line are the lenient ones of
// the format (stream extraction, the rest of the line ignored).

#include "textmodel/KRDLItem.h"

#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

namespace {

// The classic locale fixes the decimal point. Under a global locale with a decimal comma, a new
// stream would read "1.5" as 1.
std::istringstream classicStream(const std::string& text) {
    std::istringstream s(text);
    s.imbue(std::locale::classic());
    return s;
}

// Takes the first value of the line: "3.5 7" gives 3.5 as a double and 3 as an int. An empty line
// gives 0, and so does an int too large for its type, where the stream itself would have left the
// largest int.
template <typename T> T extractOne(const std::string& line) {
    auto s = classicStream(line);
    T value{};
    s >> value;
    // A failed extraction leaves the value-initialised 0.
    return s.fail() ? T{} : value;
}

// Collects numbers up to the first text that is not one, without an error: "1 2 end 3" gives two
// values. A blank line gives an empty container, not a null pointer.
template <typename V> std::shared_ptr<V> extractAll(const std::string& line) {
    auto s = classicStream(line);
    auto answer = std::make_shared<V>();
    double x = 0.0;
    while (s >> x)
        answer->push_back(x);
    return answer;
}

} // namespace

void KRDLItem::parseKRDL(KRDLLines& /*lines*/) {
    throw SimulationStoppingError("To be implemented.");
}

void KRDLItem::storeOnTimeSeries(std::ostream& /*os*/) {
    throw SimulationStoppingError("To be implemented.");
}

// ---- Writing ----

void KRDLItem::storeOnLevel(std::ostream& os, int level) {
    // Leaves the given level free for the kind line, which an override writes before calling this.
    storeOnLevelName(os, level + 1);
}

void KRDLItem::storeOnLevelTabs(std::ostream& os, int level) {
    // A level of zero or below writes nothing.
    for (int i = 0; i < level; ++i)
        os << '\t';
}

void KRDLItem::storeOnLevelString(std::ostream& os, int level, const std::string& str) {
    // Checked before the tabs go out, so refused text leaves the stream as it was.
    krdlCheckText(str, fullName("") + ": the text");
    storeOnLevelTabs(os, level);
    os << str << '\n';
}

void KRDLItem::storeOnLevelDouble(std::ostream& os, int level, double value) {
    // Infinities and NaN are refused here because the checked readers of the format take finite
    // numbers; a written one could not be read back.
    if (!std::isfinite(value))
        throw std::invalid_argument(fullName("") + ": cannot write the value " + krdlFormatDouble(value) +
                                    ", which is not finite");
    storeOnLevelTabs(os, level);
    os << krdlFormatDouble(value) << '\n';
}

void KRDLItem::storeOnLevelInt(std::ostream& os, int level, int i) {
    storeOnLevelTabs(os, level);
    // std::to_string keeps the stream's locale out of it; with digit grouping, 1234 could come out
    // as "1,234".
    os << std::to_string(i) << '\n';
}

void KRDLItem::storeOnLevelSize_t(std::ostream& os, int level, size_t i) {
    storeOnLevelTabs(os, level);
    os << std::to_string(i) << '\n';
}

void KRDLItem::storeOnLevelBool(std::ostream& os, int level, bool value) {
    storeOnLevelTabs(os, level);
    os << (value ? "true" : "false") << '\n';
}

void KRDLItem::storeOnLevelArray(std::ostream& os, int level, const std::vector<double>& array) {
    // The whole array is checked before anything is written, so a bad value in the middle cannot
    // leave half a line in the stream.
    for (double x : array) {
        if (!std::isfinite(x))
            throw std::invalid_argument(fullName("") + ": cannot write the value " + krdlFormatDouble(x) +
                                        ", which is not finite");
    }
    storeOnLevelTabs(os, level);
    // A tab follows each value, the last one too; extractAll skips it as white space. An empty
    // array still gives a line, holding just the indentation.
    for (double x : array)
        os << krdlFormatDouble(x) << '\t';
    os << '\n';
}

void KRDLItem::storeOnLevelName(std::ostream& os, int level) {
    std::string kind = classname();
    // A starts-with test: searching backwards from position 0 can match there and nowhere else.
    // The shortened kind serves the check of the name below and is not written.
    if (kind.rfind("KRDL", 0) == 0)
        kind.erase(0, 4);
    // Checked again although setName does so, because name is a public member and readName assigns
    // it directly.
    krdlCheckName(name, kind);
    storeOnLevelString(os, level, "Name");
    storeOnLevelString(os, level + 1, name);
}

// ---- Reading ----

std::string KRDLItem::popOffTop(KRDLLines& lines) {
    return std::string(lines.popOffTop("another line").text);
}

std::string KRDLItem::readString(const std::string& line) {
    return krdlLeftTrim(line);
}

std::string KRDLItem::readStringOffTop(KRDLLines& lines) {
    // The tokens view the line: it must outlive them.
    const std::string line = popOffTop(lines);
    // Keeps the first token of the line; a blank line gives an empty string.
    const auto tokens = krdlTokens(line);
    return tokens.empty() ? std::string() : std::string(tokens.front());
}

void KRDLItem::readName(KRDLLines& lines) {
    lines.popKeyword("Name");
    name = lines.popNameValue("Name");
}

double KRDLItem::readDouble(const std::string& line) {
    return extractOne<double>(line);
}

int KRDLItem::readInt(const std::string& line) {
    return extractOne<int>(line);
}

size_t KRDLItem::readSize_t(const std::string& line) {
    return extractOne<size_t>(line);
}

bool KRDLItem::readBool(const std::string& line) {
    // A search within the line, sensitive to case: "true" wins when both words occur, and "True"
    // matches neither and raises.
    if (line.find("true") != std::string::npos)
        return true;
    if (line.find("false") != std::string::npos)
        return false;
    throw SimulationStoppingError("To be implemented.");
}

std::shared_ptr<FullColumn<double>> KRDLItem::readColumnOfDoubles(const std::string& line) {
    return extractAll<FullColumn<double>>(line);
}

std::shared_ptr<FullRow<double>> KRDLItem::readRowOfDoubles(const std::string& line) {
    return extractAll<FullRow<double>>(line);
}

std::shared_ptr<FullColumn<double>> KRDLItem::readColumnOfDoublesOffTop(KRDLLines& lines) {
    return readColumnOfDoubles(popOffTop(lines));
}

std::shared_ptr<FullRow<double>> KRDLItem::readRowOfDoublesOffTop(KRDLLines& lines) {
    return readRowOfDoubles(popOffTop(lines));
}

void KRDLItem::readDoublesInto(const std::string& line, const std::string& label,
                               std::shared_ptr<FullRow<double>>& row) {
    // For "FXonI 1 2" and the label "FXonI" the label is found at 0, and the text from position 5
    // on gives the row 1, 2. Without the label the whole line is parsed, so a line starting with
    // some other word gives an empty row. The old row is replaced, not extended.
    const std::size_t at = line.find(label);
    row = readRowOfDoubles(at == std::string::npos ? line : line.substr(at + label.size()));
}

std::size_t KRDLItem::seriesFrameCount() {
    KRDLAssembly* assembly = root();
    // Both the assembly and its times may be absent; either case counts as no frames.
    return assembly != nullptr && assembly->times ? assembly->times->size() : 0;
}

std::shared_ptr<FullRow<double>> KRDLItem::popSeriesRow(KRDLLines& lines, const char* label) {
    // The count comes from the assembly's times, so these must be set before any series row is
    // read.
    return std::make_shared<FullRow<double>>(lines.popSeriesRow(label, seriesFrameCount(), fullName("")));
}

} // namespace Qor
