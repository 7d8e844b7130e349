// The .krdl blocks of the motions. After the kind line, one level deeper:
//   RotationalMotion     Name, [MarkerI, MarkerJ], MotionJoint, RotationZ (the angle expression)
//   TranslationalMotion  Name, [MarkerI, MarkerJ], MotionJoint, TranslationZ (the expression)
//   AllowRotation        Name, [MarkerI, MarkerJ], MotionJoint
//   GeneralMotion        Name, MarkerI, MarkerJ, TranslationX, TranslationY, TranslationZ,
//                        Angle1, Angle2, Angle3 (expressions), RotationOrder (three axes, 1 to 3)
// each keyword followed by its value line one level deeper. The marker lines in brackets are
// optional: without them the markers come from the motion joint. An expression is checked when
// its line is read, so a text that does not parse is reported with its line.

#include "textmodel/KRDLMotion.h"

#include <charconv>
#include <ostream>
#include <stdexcept>

#include "numerics/Exceptions.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

namespace {

// Pops the keyword and the expression line after it; the expression must parse, with "time"
// bound as the motion's parser binds it.
std::string readExpression(KRDLItem& motion, KRDLLines& lines, const char* keyword) {
    lines.popKeyword(keyword);
    const std::size_t number = lines.frontNumber();
    std::string text = lines.popString(keyword);
    const std::string fault = krdlExpressionFault(text, true, lines.logSink());
    if (!fault.empty()) {
        lines.failAt(number, "the expression " + krdlQuoted(text) + " after \"" + keyword +
                                 "\" of the motion \"" + motion.name + "\" does not parse: " + fault);
    }
    return text;
}

void storeText(KRDLItem& item, std::ostream& os, int level, const char* keyword, const std::string& text) {
    item.storeOnLevelString(os, level + 1, keyword);
    item.storeOnLevelString(os, level + 2, text);
}

void storeExpression(KRDLItem& item, std::ostream& os, int level, const char* keyword,
                     const std::string& text) {
    if (!krdlExpressionParses(text, true, item.logSink()))
        throw std::invalid_argument(item.fullName("") + ": cannot write the expression " + krdlQuoted(text) +
                                    " of \"" + keyword + "\", which does not parse");
    storeText(item, os, level, keyword, text);
}

void storeJointName(KRDLItem& item, std::ostream& os, int level, const std::string& motionJoint) {
    krdlCheckName(motionJoint, item.fullName("") + ": the motion joint");
    storeText(item, os, level, "MotionJoint", motionJoint);
}

// The markers of a motion with a motion joint are optional in its block.
void readOptionalMarkers(KRDLItemIJ& motion, KRDLLines& lines) {
    if (!lines.frontIsKeyword("MarkerI"))
        return;
    motion.readMarkerI(lines);
    motion.readMarkerJ(lines);
}

std::string readJointName(KRDLLines& lines) {
    lines.popKeyword("MotionJoint");
    return lines.popNameValue("MotionJoint");
}

} // namespace

// ---- KRDLMotion ----

void KRDLMotion::storeOnTimeSeries(std::ostream& os) {
    storeOnTimeSeriesWithHeader(os, "the motion name");
}

void KRDLMotion::readMotionSeries(KRDLLines& lines) {
    readReactionSeries(lines, "a motion series header");
}

// ---- KRDLRotationalMotion ----

void KRDLRotationalMotion::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    readName(lines);
    readOptionalMarkers(*this, lines);
    readMotionJoint(lines);
    readRotationZ(lines);
}

void KRDLRotationalMotion::readMotionJoint(KRDLLines& lines) {
    motionJoint = readJointName(lines);
}

void KRDLRotationalMotion::readRotationZ(KRDLLines& lines) {
    rotationZ = readExpression(*this, lines, "RotationZ");
}

void KRDLRotationalMotion::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "RotationalMotion");
    KRDLItemIJ::storeOnLevel(os, level);
    storeJointName(*this, os, level, motionJoint);
    storeExpression(*this, os, level, "RotationZ", rotationZ);
}

// ---- KRDLTranslationalMotion ----

void KRDLTranslationalMotion::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    readName(lines);
    readOptionalMarkers(*this, lines);
    readMotionJoint(lines);
    readTranslationZ(lines);
}

void KRDLTranslationalMotion::readMotionJoint(KRDLLines& lines) {
    motionJoint = readJointName(lines);
}

void KRDLTranslationalMotion::readTranslationZ(KRDLLines& lines) {
    translationZ = readExpression(*this, lines, "TranslationZ");
}

void KRDLTranslationalMotion::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "TranslationalMotion");
    KRDLItemIJ::storeOnLevel(os, level);
    storeJointName(*this, os, level, motionJoint);
    storeExpression(*this, os, level, "TranslationZ", translationZ);
}

// ---- KRDLAllowRotation ----

void KRDLAllowRotation::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    readName(lines);
    readOptionalMarkers(*this, lines);
    readMotionJoint(lines);
}

void KRDLAllowRotation::readMotionJoint(KRDLLines& lines) {
    motionJoint = readJointName(lines);
}

void KRDLAllowRotation::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "AllowRotation");
    KRDLItemIJ::storeOnLevel(os, level);
    storeJointName(*this, os, level, motionJoint);
}

// ---- KRDLGeneralMotion ----

namespace {

constexpr const char* translationKeywords[3] = {"TranslationX", "TranslationY", "TranslationZ"};
constexpr const char* angleKeywords[3] = {"Angle1", "Angle2", "Angle3"};

} // namespace

void KRDLGeneralMotion::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    readName(lines);
    readMarkerI(lines);
    readMarkerJ(lines);
    readrIJI(lines);
    readangIJJ(lines);
    readRotationOrder(lines);
}

void KRDLGeneralMotion::readrIJI(KRDLLines& lines) {
    auto texts = std::make_shared<std::vector<std::string>>();
    for (const char* keyword : translationKeywords)
        texts->push_back(readExpression(*this, lines, keyword));
    rIJI = texts;
}

void KRDLGeneralMotion::readangIJJ(KRDLLines& lines) {
    auto texts = std::make_shared<std::vector<std::string>>();
    for (const char* keyword : angleKeywords)
        texts->push_back(readExpression(*this, lines, keyword));
    angIJJ = texts;
}

// Three axes, each 1 (x), 2 (y) or 3 (z).
void KRDLGeneralMotion::readRotationOrder(KRDLLines& lines) {
    lines.popKeyword("RotationOrder");
    const std::string expected = "expected 3 axes from 1, 2, 3 after \"RotationOrder\", found ";
    const KRDLLine line = lines.front("a value line after \"RotationOrder\"");
    const auto tokens = krdlTokens(line.text);
    auto order = std::make_shared<std::vector<size_t>>();
    for (std::string_view token : tokens) {
        size_t axis = 0;
        const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), axis);
        if (ec != std::errc() || ptr != token.data() + token.size() || axis < 1 || axis > 3)
            lines.fail(expected + krdlQuoted(line.text));
        order->push_back(axis);
    }
    if (order->size() != 3)
        lines.fail(expected + krdlQuoted(line.text));
    lines.popOffTop("");
    rotationOrder = order;
}

void KRDLGeneralMotion::storeOnLevel(std::ostream& os, int level) {
    if (!rIJI || rIJI->size() != 3 || !angIJJ || angIJJ->size() != 3)
        throw std::invalid_argument(
            fullName("") + ": cannot write a general motion without three translations and three angles");
    if (!rotationOrder || rotationOrder->size() != 3)
        throw std::invalid_argument(fullName("") + ": cannot write a rotation order that is not three axes");
    for (size_t axis : *rotationOrder) {
        if (axis < 1 || axis > 3)
            throw std::invalid_argument(fullName("") + ": cannot write the rotation axis " +
                                        std::to_string(axis) + ", which is not 1, 2 or 3");
    }
    storeOnLevelString(os, level, "GeneralMotion");
    KRDLItemIJ::storeOnLevel(os, level);
    for (size_t i = 0; i < 3; ++i)
        storeExpression(*this, os, level, translationKeywords[i], (*rIJI)[i]);
    for (size_t i = 0; i < 3; ++i)
        storeExpression(*this, os, level, angleKeywords[i], (*angIJJ)[i]);
    storeOnLevelString(os, level + 1, "RotationOrder");
    storeOnLevelTabs(os, level + 2);
    for (size_t axis : *rotationOrder)
        os << std::to_string(axis) << '\t';
    os << '\n';
}

} // namespace Qor
