// The .krdl blocks of the connectors: a kind line (the class name without "KRDL"), then one
// level deeper the connector block common to all,
//   Name      the connector's name
//   MarkerI   full name of marker I, e.g. /Assembly1/Part1/Marker1
//   MarkerJ   full name of marker J
// then the kind's own parameter lines (keyword and double), each optional on reading (absent:
// 0.0). A connector's time series is its header and the six reaction rows.

#include "textmodel/KRDLItemIJ.h"

#include <ostream>

#include "numerics/Exceptions.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

namespace {

// An optional parameter: its keyword at the block's level and its value, or 0.0 and nothing read.
double readOptionalDouble(KRDLLines& lines, const char* keyword) {
    // Tests the front line and nothing further, so a kind's parameters must stand in the order its
    // parseKRDL asks for them. A line with another keyword is left in place for the next reader.
    if (!lines.frontIsKeyword(keyword))
        return 0.0;
    lines.popKeyword(keyword);
    return lines.popDouble(keyword);
}

// Writes the two lines that readOptionalDouble takes back. For a joint whose kind line is at level
// 2 the keyword gets three tabs and the value four.
void storeParameter(KRDLItem& item, std::ostream& os, int level, const char* keyword, double value) {
    item.storeOnLevelString(os, level + 1, keyword);
    item.storeOnLevelDouble(os, level + 2, value);
}

} // namespace

// ---- KRDLItemIJ ----

void KRDLItemIJ::parseKRDL(KRDLLines& lines) {
    // The kind line must already be consumed, because the first line expected here is Name. The
    // three reads follow the order in which storeOnLevel writes.
    KRDLLines::Block block(lines);
    readName(lines);
    readMarkerI(lines);
    readMarkerJ(lines);
}

// Keeps the marker's name as text. The marker itself is looked up by markerNamed when createQor
// runs, so it need not exist yet while the connector is being read.
void KRDLItemIJ::readMarkerI(KRDLLines& lines) {
    lines.popKeyword("MarkerI");
    markerI = lines.popNameValue("MarkerI");
}

void KRDLItemIJ::readMarkerJ(KRDLLines& lines) {
    lines.popKeyword("MarkerJ");
    markerJ = lines.popNameValue("MarkerJ");
}

void KRDLItemIJ::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelName(os, level + 1);
    // Both names are checked before the first marker line goes out, so a refused marker J does not
    // leave a MarkerI entry standing alone.
    krdlCheckName(markerI, fullName("") + ": the marker I");
    krdlCheckName(markerJ, fullName("") + ": the marker J");
    storeOnLevelString(os, level + 1, "MarkerI");
    storeOnLevelString(os, level + 2, markerI);
    storeOnLevelString(os, level + 1, "MarkerJ");
    storeOnLevelString(os, level + 2, markerJ);
}

void KRDLItemIJ::storeOnTimeSeries(std::ostream& os) {
    // Zero for a connector outside an assembly or before the output times exist. Each row is given
    // both the values gathered by updateFromQor (fxs) and those read from a file (infxs).
    const std::size_t n = seriesFrameCount();
    krdlStoreSeriesRow(os, "FXonI", fxs.get(), infxs.get(), n);
    krdlStoreSeriesRow(os, "FYonI", fys.get(), infys.get(), n);
    krdlStoreSeriesRow(os, "FZonI", fzs.get(), infzs.get(), n);
    krdlStoreSeriesRow(os, "TXonI", txs.get(), intxs.get(), n);
    krdlStoreSeriesRow(os, "TYonI", tys.get(), intys.get(), n);
    krdlStoreSeriesRow(os, "TZonI", tzs.get(), intzs.get(), n);
}

void KRDLItemIJ::storeOnTimeSeriesWithHeader(std::ostream& os, const char* nameWhat) {
    krdlCheckText(fullName(""), nameWhat);
    // Cuts the four letters "KRDL" and adds "Series": a KRDLRevoluteJoint gives
    // "RevoluteJointSeries", a tab and the full name.
    os << classname().substr(4) << "Series\t" << fullName("") << '\n';
    // The qualified call bypasses virtual dispatch. KRDLJoint overrides storeOnTimeSeries to call
    // this method, so a plain call would recurse without end.
    KRDLItemIJ::storeOnTimeSeries(os);
}

void KRDLItemIJ::readReactionSeries(KRDLLines& lines, const char* headerWhat) {
    // The header line is taken off and its text dropped, so the caller must know that the series
    // at the front belongs to this item. The rows then follow in the order storeOnTimeSeries
    // writes them.
    lines.popOffTop(headerWhat);
    readFXonIs(lines);
    readFYonIs(lines);
    readFZonIs(lines);
    readTXonIs(lines);
    readTYonIs(lines);
    readTZonIs(lines);
}

void KRDLItemIJ::readFXonIs(KRDLLines& lines) {
    // popSeriesRow expects as many values as the assembly has output times, so those times must be
    // in place before a reaction row is read. The same holds for the five rows below.
    infxs = popSeriesRow(lines, "FXonI");
}
void KRDLItemIJ::readFYonIs(KRDLLines& lines) {
    infys = popSeriesRow(lines, "FYonI");
}
void KRDLItemIJ::readFZonIs(KRDLLines& lines) {
    infzs = popSeriesRow(lines, "FZonI");
}
void KRDLItemIJ::readTXonIs(KRDLLines& lines) {
    intxs = popSeriesRow(lines, "TXonI");
}
void KRDLItemIJ::readTYonIs(KRDLLines& lines) {
    intys = popSeriesRow(lines, "TYonI");
}
void KRDLItemIJ::readTZonIs(KRDLLines& lines) {
    intzs = popSeriesRow(lines, "TZonI");
}

// ---- KRDLJoint ----

void KRDLJoint::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, classname().substr(4));
    // Gets the same level as the kind line, since the base method adds the one deeper level
    // itself.
    KRDLItemIJ::storeOnLevel(os, level);
}

void KRDLJoint::storeOnTimeSeries(std::ostream& os) {
    storeOnTimeSeriesWithHeader(os, "the joint name");
}

void KRDLJoint::readJointSeries(KRDLLines& lines) {
    readReactionSeries(lines, "a joint series header");
}

// ---- Joints with parameters ----

void KRDLInPlaneJoint::parseKRDL(KRDLLines& lines) {
    // This block stays open after the one inside KRDLItemIJ::parseKRDL has closed, so the
    // parameter is still read within a block. The other parameter joints nest in the same way.
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    readOffset(lines);
}

void KRDLInPlaneJoint::storeOnLevel(std::ostream& os, int level) {
    KRDLJoint::storeOnLevel(os, level);
    // Written in the model's units; the division by the length unit happens in createQor and
    // leaves this field as it was.
    storeParameter(*this, os, level, "offset", offset);
}

void KRDLInPlaneJoint::readOffset(KRDLLines& lines) {
    offset = readOptionalDouble(lines, "offset");
}

void KRDLCompoundJoint::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    readDistanceIJ(lines);
}

void KRDLCompoundJoint::storeOnLevel(std::ostream& os, int level) {
    KRDLJoint::storeOnLevel(os, level);
    storeParameter(*this, os, level, "distanceIJ", distanceIJ);
}

void KRDLCompoundJoint::readDistanceIJ(KRDLLines& lines) {
    distanceIJ = readOptionalDouble(lines, "distanceIJ");
}

void KRDLAngleJoint::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    readTheIzJz(lines);
}

void KRDLAngleJoint::storeOnLevel(std::ostream& os, int level) {
    KRDLJoint::storeOnLevel(os, level);
    storeParameter(*this, os, level, "theIzJz", theIzJz);
}

void KRDLAngleJoint::readTheIzJz(KRDLLines& lines) {
    theIzJz = readOptionalDouble(lines, "theIzJz");
}

void KRDLGearJoint::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    // The order matters: with radiusJ first in the text, readRadiusI finds no match and sets 0.0,
    // and the later radiusI line stays unread. createQor then refuses the zero radius.
    readRadiusI(lines);
    readRadiusJ(lines);
}

void KRDLGearJoint::storeOnLevel(std::ostream& os, int level) {
    KRDLJoint::storeOnLevel(os, level);
    storeParameter(*this, os, level, "radiusI", radiusI);
    storeParameter(*this, os, level, "radiusJ", radiusJ);
}

void KRDLGearJoint::readRadiusI(KRDLLines& lines) {
    radiusI = readOptionalDouble(lines, "radiusI");
}

void KRDLGearJoint::readRadiusJ(KRDLLines& lines) {
    radiusJ = readOptionalDouble(lines, "radiusJ");
}

void KRDLRackPinionJoint::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    readPitchRadius(lines);
}

void KRDLRackPinionJoint::storeOnLevel(std::ostream& os, int level) {
    KRDLJoint::storeOnLevel(os, level);
    storeParameter(*this, os, level, "pitchRadius", pitchRadius);
}

void KRDLRackPinionJoint::readPitchRadius(KRDLLines& lines) {
    // An absent line gives 0.0, which reading accepts but createQor refuses.
    pitchRadius = readOptionalDouble(lines, "pitchRadius");
}

void KRDLScrewJoint::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    KRDLItemIJ::parseKRDL(lines);
    readPitch(lines);
}

void KRDLScrewJoint::storeOnLevel(std::ostream& os, int level) {
    KRDLJoint::storeOnLevel(os, level);
    storeParameter(*this, os, level, "pitch", pitch);
}

void KRDLScrewJoint::readPitch(KRDLLines& lines) {
    // Unlike a gear or rack radius, the 0.0 of an absent line is accepted by createQor.
    pitch = readOptionalDouble(lines, "pitch");
}

} // namespace Qor
