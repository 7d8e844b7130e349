// The .krdl block of a limit. After the kind line ("RotationLimit" or "TranslationLimit"), one
// level deeper: the connector block (Name, MarkerI, MarkerJ), then
//   MotionJoint  the full name of the joint whose markers the limit takes
//   Limit        the limit expression, e.g. 30.0*pi/180.0
//   Type         =< (stay at or below) or => (stay at or above)
//   Tol          the tolerance expression, e.g. 1.0e-9
// each followed by its value line. A value is the whole line, trimmed, so an expression may hold
// blanks ("30.0 * pi/180.0") and a joint name may too.

#include "textmodel/KRDLLimit.h"

#include <ostream>
#include <stdexcept>

#include "numerics/Exceptions.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

namespace {

// Pops the keyword and the expression line; the expression must parse (a limit's parser binds no
// names).
std::string readExpression(KRDLItem& limit, KRDLLines& lines, const char* keyword) {
    lines.popKeyword(keyword);
    const std::size_t number = lines.frontNumber();
    std::string text = lines.popTrimmed(keyword);
    const std::string fault = krdlExpressionFault(text, false, lines.logSink());
    if (!fault.empty()) {
        lines.failAt(number, "the expression " + krdlQuoted(text) + " after \"" + keyword +
                                 "\" of the limit \"" + limit.name + "\" does not parse: " + fault);
    }
    return text;
}

} // namespace

void KRDLLimit::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    readMotionJoint(lines);
    readLimit(lines);
    readType(lines);
    readTol(lines);
}

void KRDLLimit::readMotionJoint(KRDLLines& lines) {
    lines.popKeyword("MotionJoint");
    motionJoint = lines.popNameValue("MotionJoint");
}

void KRDLLimit::readLimit(KRDLLines& lines) {
    limit = readExpression(*this, lines, "Limit");
}

void KRDLLimit::readType(KRDLLines& lines) {
    lines.popKeyword("Type");
    const std::size_t number = lines.frontNumber();
    std::string text = lines.popTrimmed("Type");
    if (text != "=<" && text != "=>")
        lines.failAt(number, "expected \"=<\" or \"=>\" after \"Type\" of the limit \"" + name +
                                 "\", found " + krdlQuoted(text));
    type = std::move(text);
}

void KRDLLimit::readTol(KRDLLines& lines) {
    tol = readExpression(*this, lines, "Tol");
}

void KRDLLimit::storeOnLevel(std::ostream& os, int level) {
    KRDLItemIJ::storeOnLevel(os, level);
    krdlCheckName(motionJoint, fullName("") + ": the motion joint");
    if (type != "=<" && type != "=>")
        throw std::invalid_argument(fullName("") + ": cannot write the limit type " + krdlQuoted(type) +
                                    ", which is not \"=<\" or \"=>\"");
    for (const std::string* text : {&limit, &tol}) {
        if (!krdlExpressionParses(*text, false, logSink()))
            throw std::invalid_argument(fullName("") + ": cannot write the expression " + krdlQuoted(*text) +
                                        ", which does not parse");
    }
    const std::pair<const char*, const std::string*> values[] = {
        {"MotionJoint", &motionJoint}, {"Limit", &limit}, {"Type", &type}, {"Tol", &tol}};
    for (const auto& [keyword, value] : values) {
        storeOnLevelString(os, level + 1, keyword);
        storeOnLevelString(os, level + 2, *value);
    }
}

void KRDLRotationLimit::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "RotationLimit");
    KRDLLimit::storeOnLevel(os, level);
}

void KRDLTranslationLimit::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "TranslationLimit");
    KRDLLimit::storeOnLevel(os, level);
}

} // namespace Qor
