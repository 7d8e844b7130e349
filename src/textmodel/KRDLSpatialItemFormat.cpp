// The .krdl blocks of the spatial items: poses, reference points and their markers, parts and
// their principal mass markers, and the 18 rows of a container's time series.
//
// A pose block is a keyword and its values one level deeper:
//   Position3D            RotationMatrix
//       x  y  z               row 0 (three values)
//                             row 1
//                             row 2
// Every keyword is checked at the level of its block, so a block that is cut short or out of
// order is reported where it goes wrong instead of being read into the wrong member.

#include "textmodel/KRDLSpatialItem.h"

#include <ostream>
#include <stdexcept>

#include "model/CartesianFrame.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

namespace {

// A missing row and a row without entries both count as no recorded state. The writers ask this of
// three rows together before they read index 0, because the indexed getters raise
// std::out_of_range beyond the series.
bool hasEntry0(const std::shared_ptr<FullRow<double>>& row) {
    return row && !row->empty();
}

// Shared by the velocity and the angular velocity. Their values go through popNumbers, while a
// position goes through popBoundedNumbers, so readPosition3D does not use this helper.
std::shared_ptr<FullColumn<double>> popColumn3(KRDLLines& lines, const char* keyword) {
    lines.popKeyword(keyword);
    return std::make_shared<FullColumn<double>>(lines.popNumbers(keyword, 3));
}

// The writer refuses what the reader would refuse: a pose is 3 values and 3 rows of 3.
void checkColumn3(KRDLItem& item, const std::shared_ptr<FullColumn<double>>& column, const char* what) {
    // The null test comes first, so size() is never asked of a missing column. The message starts
    // with the item's full name, so that one bad item can be found in a large model.
    if (!column || column->size() != 3)
        throw std::invalid_argument(item.fullName("") + ": cannot write " + what +
                                    ", which does not hold 3 values");
}

void checkMatrix3(KRDLItem& item, const std::shared_ptr<FullMatrix<double>>& matrix) {
    // ok also guards the access in the loop: with a matrix of 2 rows it is false before the first
    // pass and no row is touched, and a null row ends the loop before its size is read.
    bool ok = matrix && matrix->size() == 3;
    for (std::size_t i = 0; ok && i < 3; ++i)
        ok = (*matrix)[i] && (*matrix)[i]->size() == 3;
    if (!ok)
        throw std::invalid_argument(item.fullName("") +
                                    ": cannot write the rotation matrix, which is not 3 by 3");
}

void storeColumn(KRDLItem& item, std::ostream& os, int level, const char* keyword,
                 const std::shared_ptr<FullColumn<double>>& column) {
    // Checked before the keyword goes out, so a refused column does not leave a keyword without
    // values behind it. Blocks written earlier stay in the stream.
    checkColumn3(item, column, keyword);
    item.storeOnLevelString(os, level, keyword);
    item.storeOnLevelArray(os, level + 1, *column);
}

void storeMatrix(KRDLItem& item, std::ostream& os, int level,
                 const std::shared_ptr<FullMatrix<double>>& matrix) {
    checkMatrix3(item, matrix);
    item.storeOnLevelString(os, level, "RotationMatrix");
    for (std::size_t i = 0; i < 3; ++i)
        item.storeOnLevelArray(os, level + 1, *(*matrix)[i]);
}

} // namespace

// ---- KRDLSpatialItem ----

void KRDLSpatialItem::parseKRDL(KRDLLines& lines) {
    // The block is a local object that lasts until the function returns, so both reads below
    // happen inside it. The order is fixed: the position must stand before the rotation.
    KRDLLines::Block block(lines);
    readPosition3D(lines);
    readRotationMatrix(lines);
}

// Writes no opening keyword of its own: the two pose blocks go one level below the level given,
// and a derived item that has a keyword or a name replaces the whole method.
void KRDLSpatialItem::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelPosition(os, level + 1);
    storeOnLevelRotationMatrix(os, level + 1);
}

void KRDLSpatialItem::readPosition3D(KRDLLines& lines) {
    lines.popKeyword("Position3D");
    position3D = std::make_shared<FullColumn<double>>(lines.popBoundedNumbers("Position3D", 3));
}

// Three rows that the frames accept as a rotation (CartesianFrame::rotationFault), reported at
// the first row: a run could not start from anything else.
void KRDLSpatialItem::readRotationMatrix(KRDLLines& lines) {
    lines.popKeyword("RotationMatrix");
    // The line number is taken before the rows are popped. A fault is only known once all three
    // rows have been read, and by then the front line is the one after the matrix.
    const std::size_t firstRow = lines.frontNumber();
    auto matrix = std::make_shared<FullMatrix<double>>(3);
    for (std::size_t i = 0; i < 3; ++i)
        (*matrix)[i] = std::make_shared<FullRow<double>>(lines.popNumbers("RotationMatrix", 3));
    // An empty text means the matrix is accepted; otherwise the text completes the message below.
    // The member is set last, so it receives only a matrix that has been read in full and tested.
    const std::string fault = CartesianFrame::rotationFault(*matrix);
    if (!fault.empty())
        lines.failAt(firstRow, "the matrix after \"RotationMatrix\" " + fault);
    rotationMatrix = matrix;
}

void KRDLSpatialItem::storeOnLevelPosition(std::ostream& os, int level) {
    // All three rows need an entry, otherwise the member is written. With xs = {1, 2}, ys = {0, 0}
    // and zs = {0, 0} the block holds 1 0 0, even if position3D has moved on to 2 0 0, so the text
    // describes the start of the run and not its end.
    if (hasEntry0(xs) && hasEntry0(ys) && hasEntry0(zs)) {
        storeColumn(*this, os, level, "Position3D", getPosition3D(size_t{0}));
    } else {
        storeOnLevelPositionRaw(os, level);
    }
}

void KRDLSpatialItem::storeOnLevelRotationMatrix(std::ostream& os, int level) {
    // Decided by the Bryant rows alone, independently of the position rows. inputRotationMatrix is
    // looked at only when these rows have entries; without it the matrix is rebuilt from the
    // angles of entry 0.
    if (hasEntry0(bryxs) && hasEntry0(bryys) && hasEntry0(bryzs)) {
        storeMatrix(*this, os, level,
                    inputRotationMatrix ? inputRotationMatrix : getRotationMatrix(size_t{0}));
    } else {
        storeOnLevelRotationMatrixRaw(os, level);
    }
}

void KRDLSpatialItem::storeOnLevelPositionRaw(std::ostream& os, int level) {
    // Used directly by the reference points, markers and mass markers, whose text does not depend
    // on any series.
    storeColumn(*this, os, level, "Position3D", position3D);
}

void KRDLSpatialItem::storeOnLevelRotationMatrixRaw(std::ostream& os, int level) {
    storeMatrix(*this, os, level, rotationMatrix);
}

// ---- KRDLSpatialContainer ----

void KRDLSpatialContainer::readVelocity3D(KRDLLines& lines) {
    velocity3D = popColumn3(lines, "Velocity3D");
}

void KRDLSpatialContainer::readOmega3D(KRDLLines& lines) {
    omega3D = popColumn3(lines, "Omega3D");
}

void KRDLSpatialContainer::storeOnLevelVelocity(std::ostream& os, int level) {
    // Follows the same rule as the pose, so that after a run the velocity and the position in the
    // text belong to the same instant, entry 0.
    const bool run = hasEntry0(vxs) && hasEntry0(vys) && hasEntry0(vzs);
    storeColumn(*this, os, level, "Velocity3D", run ? getVelocity3D(size_t{0}) : velocity3D);
}

void KRDLSpatialContainer::storeOnLevelOmega(std::ostream& os, int level) {
    const bool run = hasEntry0(omexs) && hasEntry0(omeys) && hasEntry0(omezs);
    storeColumn(*this, os, level, "Omega3D", run ? getOmega3D(size_t{0}) : omega3D);
}

// The reference points follow their keyword one level deeper, each opened by "RefPoint"; the
// section ends at the first line that is not a "RefPoint" line at that level (the caller then
// expects "RefCurves").
void KRDLSpatialContainer::readRefPoints(KRDLLines& lines) {
    lines.popKeyword("RefPoints");
    // A fresh list replaces the former points, and a section without any RefPoint line leaves an
    // empty list, not a null one.
    refPoints = std::make_shared<RefPointList>();
    // keywordLevel() is asked again on each pass and must then be the level of this section. The
    // block that a reference point opens is local to its parseKRDL and has ended by that time.
    while (lines.frontIsKeyword(lines.keywordLevel() + 1, "RefPoint"))
        readRefPoint(lines);
}

void KRDLSpatialContainer::readRefPoint(KRDLLines& lines) {
    lines.popKeyword(lines.keywordLevel() + 1, "RefPoint");
    auto refPoint = KRDLRefPoint::With();
    refPoint->parseKRDL(lines);
    refPoints->push_back(refPoint);
    // The owner is set after parsing, so nothing that runs inside parseKRDL of the reference point
    // may rely on reaching the container through it.
    refPoint->owner = this;
}

// Reference curves and surfaces are not part of this solver: their sections must be empty. A
// line inside one (a line deeper than the keyword) stops the reading with the format's message.
void KRDLSpatialContainer::readRefCurves(KRDLLines& lines) {
    lines.popKeyword("RefCurves");
    refCurves = std::make_shared<ItemList>();
    // The keyword may be the last line, hence the empty() test before looking at the front. With
    // the keyword at level 2, a line at level 3 stops the reading, while a following "RefSurfaces"
    // at level 2 is left for the next reader.
    if (!lines.empty() && krdlLevelOf(lines.frontText("")) > lines.keywordLevel())
        lines.stopToBeImplemented("a reference curve, which this solver does not read");
}

void KRDLSpatialContainer::readRefSurfaces(KRDLLines& lines) {
    lines.popKeyword("RefSurfaces");
    refSurfaces = std::make_shared<ItemList>();
    if (!lines.empty() && krdlLevelOf(lines.frontText("")) > lines.keywordLevel())
        lines.stopToBeImplemented("a reference surface, which this solver does not read");
}

void KRDLSpatialContainer::storeOnLevelRefPoints(std::ostream& os, int level) {
    // The keyword is written even when the list is null or empty, because readRefPoints pops it
    // unconditionally.
    storeOnLevelString(os, level, "RefPoints");
    if (refPoints) {
        for (auto& refPoint : *refPoints)
            refPoint->storeOnLevel(os, level + 1);
    }
}

void KRDLSpatialContainer::storeOnLevelRefCurves(std::ostream& os, int level) {
    // The keyword alone, since the reader demands the section but accepts no content in it. The
    // same holds for the surfaces below.
    storeOnLevelString(os, level, "RefCurves");
}

void KRDLSpatialContainer::storeOnLevelRefSurfaces(std::ostream& os, int level) {
    storeOnLevelString(os, level, "RefSurfaces");
}

void KRDLSpatialContainer::storeOnTimeSeries(std::ostream& os) {
    // One frame count is taken for the container and handed to all 18 rows.
    const std::size_t n = seriesFrameCount();
    // The table holds references to the members, which is enough because it does not outlive this
    // call. Its order is the order in the file and must stay equal to that of readSeriesRows,
    // where each reader asks for its own label at the front line.
    const struct {
        const char* label;
        const RowPtr& result;
        const RowPtr& input;
    } rows[] = {
        {"X", xs, inxs},
        {"Y", ys, inys},
        {"Z", zs, inzs},
        {"Bryantx", bryxs, inbryxs},
        {"Bryanty", bryys, inbryys},
        {"Bryantz", bryzs, inbryzs},
        {"VX", vxs, invxs},
        {"VY", vys, invys},
        {"VZ", vzs, invzs},
        {"OmegaX", omexs, inomexs},
        {"OmegaY", omeys, inomeys},
        {"OmegaZ", omezs, inomezs},
        {"AX", axs, inaxs},
        {"AY", ays, inays},
        {"AZ", azs, inazs},
        {"AlphaX", alpxs, inalpxs},
        {"AlphaY", alpys, inalpys},
        {"AlphaZ", alpzs, inalpzs},
    };
    // Either pointer may be null here: a container that has not been run has no results, and one
    // that was not read with a series has no input rows.
    for (const auto& row : rows)
        krdlStoreSeriesRow(os, row.label, row.result.get(), row.input.get(), n);
}

void KRDLSpatialContainer::readSeriesRows(KRDLLines& lines) {
    // Every call takes one row from the front, so a call moved or left out makes the next one meet
    // a label it does not expect. Change this list and the table in storeOnTimeSeries together.
    readXs(lines);
    readYs(lines);
    readZs(lines);
    readBryantxs(lines);
    readBryantys(lines);
    readBryantzs(lines);
    readVXs(lines);
    readVYs(lines);
    readVZs(lines);
    readOmegaXs(lines);
    readOmegaYs(lines);
    readOmegaZs(lines);
    readAXs(lines);
    readAYs(lines);
    readAZs(lines);
    readAlphaXs(lines);
    readAlphaYs(lines);
    readAlphaZs(lines);
}

void KRDLSpatialContainer::readXs(KRDLLines& lines) {
    // The rows read go to the "in" members only. The result row xs is left alone, so results and
    // the series from a file can stand side by side.
    inxs = popSeriesRow(lines, "X");
}
void KRDLSpatialContainer::readYs(KRDLLines& lines) {
    inys = popSeriesRow(lines, "Y");
}
void KRDLSpatialContainer::readZs(KRDLLines& lines) {
    inzs = popSeriesRow(lines, "Z");
}
void KRDLSpatialContainer::readBryantxs(KRDLLines& lines) {
    // The axis letter is lower case in the three Bryant labels and upper case in the others; the
    // spelling must equal the one in the writer's table.
    inbryxs = popSeriesRow(lines, "Bryantx");
}
void KRDLSpatialContainer::readBryantys(KRDLLines& lines) {
    inbryys = popSeriesRow(lines, "Bryanty");
}
void KRDLSpatialContainer::readBryantzs(KRDLLines& lines) {
    inbryzs = popSeriesRow(lines, "Bryantz");
}
void KRDLSpatialContainer::readVXs(KRDLLines& lines) {
    invxs = popSeriesRow(lines, "VX");
}
void KRDLSpatialContainer::readVYs(KRDLLines& lines) {
    invys = popSeriesRow(lines, "VY");
}
void KRDLSpatialContainer::readVZs(KRDLLines& lines) {
    invzs = popSeriesRow(lines, "VZ");
}
void KRDLSpatialContainer::readOmegaXs(KRDLLines& lines) {
    inomexs = popSeriesRow(lines, "OmegaX");
}
void KRDLSpatialContainer::readOmegaYs(KRDLLines& lines) {
    inomeys = popSeriesRow(lines, "OmegaY");
}
void KRDLSpatialContainer::readOmegaZs(KRDLLines& lines) {
    inomezs = popSeriesRow(lines, "OmegaZ");
}
void KRDLSpatialContainer::readAXs(KRDLLines& lines) {
    inaxs = popSeriesRow(lines, "AX");
}
void KRDLSpatialContainer::readAYs(KRDLLines& lines) {
    inays = popSeriesRow(lines, "AY");
}
void KRDLSpatialContainer::readAZs(KRDLLines& lines) {
    inazs = popSeriesRow(lines, "AZ");
}
void KRDLSpatialContainer::readAlphaXs(KRDLLines& lines) {
    inalpxs = popSeriesRow(lines, "AlphaX");
}
void KRDLSpatialContainer::readAlphaYs(KRDLLines& lines) {
    inalpys = popSeriesRow(lines, "AlphaY");
}
void KRDLSpatialContainer::readAlphaZs(KRDLLines& lines) {
    inalpzs = popSeriesRow(lines, "AlphaZ");
}

// ---- KRDLPart ----

void KRDLPart::parseKRDL(KRDLLines& lines) {
    // The "Part" line has already been taken by the caller, and reading starts at the name. The
    // sequence below mirrors storeOnLevel, so a section added to one must be added at the same
    // place in the other.
    KRDLLines::Block block(lines);
    // The name has to come early: readFeatureOrder quotes it in its messages.
    readName(lines);
    readPosition3D(lines);
    readRotationMatrix(lines);
    readVelocity3D(lines);
    readOmega3D(lines);
    readFeatureOrder(lines);
    readPrincipalMassMarker(lines);
    readRefPoints(lines);
    readRefCurves(lines);
    readRefSurfaces(lines);
}

// The feature order of a CAD session: every line between "FeatureOrder" and the part's
// "PrincipalMassMarker" is kept as it stands and written back unchanged. Those lines stand deeper
// than the part's keywords (or are blank); the first other line must be "PrincipalMassMarker".
void KRDLPart::readFeatureOrder(KRDLLines& lines) {
    lines.popKeyword("FeatureOrder");
    featureOrder = std::make_shared<std::vector<std::string>>();
    const std::size_t level = lines.keywordLevel();
    while (true) {
        // text is a view and not a copy, so it is not used any more once the line has been popped
        // at the end of the pass.
        const std::string_view text = lines.frontText("\"PrincipalMassMarker\" at level " +
                                                  std::to_string(level) + " of the part \"" + name + "\"");
        // Tested before the level check, since this keyword itself stands at the part's level and
        // would be refused there. The line is not popped: readPrincipalMassMarker expects to find
        // it.
        if (krdlIsKeywordLine(text, level, "PrincipalMassMarker"))
            break;
        // With the part's keywords at level 2, a line at level 3 is kept, a blank line is kept
        // whatever its level, and a "RefPoints" line at level 2 is reported.
        if (!krdlTrim(text).empty() && krdlLevelOf(text) <= level)
            lines.fail("expected \"PrincipalMassMarker\" at level " + std::to_string(level) +
                       " of the part \"" + name + "\", found " + krdlQuoted(text));
        // These lines are stored raw and later written back with '\n' as their end, so a carriage
        // return would be carried along into the written text.
        if (text.find('\r') != std::string_view::npos)
            lines.fail("the feature order line " + krdlQuoted(text) + " contains a carriage return");
        featureOrder->emplace_back(lines.popOffTop("").text);
    }
}

void KRDLPart::readPrincipalMassMarker(KRDLLines& lines) {
    lines.popKeyword("PrincipalMassMarker");
    auto massMarker = KRDLPrincipalMassMarker::With();
    massMarker->parseKRDL(lines);
    principalMassMarker = massMarker;
    massMarker->owner = this;
}

void KRDLPart::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Part");
    storeOnLevelName(os, level + 1);
    // From here to the angular velocity the entries of output 0 are written when there are any;
    // the later states of a run appear only in the time series.
    storeOnLevelPosition(os, level + 1);
    storeOnLevelRotationMatrix(os, level + 1);
    storeOnLevelVelocity(os, level + 1);
    storeOnLevelOmega(os, level + 1);
    storeOnLevelString(os, level + 1, "FeatureOrder");
    if (featureOrder) {
        // Written as read; a line the reader would take for the end of the feature order cannot
        // be kept here.
        for (const std::string& line : *featureOrder) {
            krdlCheckText(line, fullName("") + ": the feature order line");
            // The same test as in readFeatureOrder, where the keyword level is level + 1 here. The
            // lines carry their own indentation and are not shifted: a line at level 3 passes when
            // the part is written at level 1, but is refused at level 2.
            if (!krdlTrim(line).empty() && krdlLevelOf(line) <= static_cast<std::size_t>(level + 1))
                throw std::invalid_argument(fullName("") + ": cannot write the feature order line " +
                                            krdlQuoted(line) +
                                            ", which does not stand deeper than the part's keywords");
            os << line << '\n';
        }
    }
    // Must follow the feature order directly, because its keyword is what ends that section for
    // the reader.
    storeOnLevelMassMarker(os, level + 1);
    storeOnLevelRefPoints(os, level + 1);
    storeOnLevelRefCurves(os, level + 1);
    storeOnLevelRefSurfaces(os, level + 1);
}

void KRDLPart::storeOnLevelMassMarker(std::ostream& os, int level) {
    // Refused and not skipped, because parseKRDL requires the section in every part.
    if (!principalMassMarker)
        throw std::invalid_argument(fullName("") + ": cannot write a part without a mass marker");
    principalMassMarker->storeOnLevel(os, level);
}

void KRDLPart::storeOnTimeSeries(std::ostream& os) {
    // The name shares one line with the label and a tab, so its text is checked before anything of
    // the series is written.
    krdlCheckText(fullName(""), "the part name");
    os << "PartSeries\t" << fullName("") << '\n';
    KRDLSpatialContainer::storeOnTimeSeries(os);
}

void KRDLPart::readPartSeries(KRDLLines& lines) {
    // The line is dropped without comparing its name with this part. The caller must have matched
    // the series to the part beforehand, and the "PartSeries" line must still be at the front.
    lines.popOffTop("a \"PartSeries\" line");
    readSeriesRows(lines);
}

// ---- KRDLPrincipalMassMarker ----

void KRDLPrincipalMassMarker::parseKRDL(KRDLLines& lines) {
    KRDLLines::Block block(lines);
    readName(lines);
    readPosition3D(lines);
    readRotationMatrix(lines);
    lines.popKeyword("Mass");
    // Exactly one number is asked for, so index 0 is the whole list. The mass and the moments use
    // the bounded reader, the density the plain one.
    mass = lines.popBoundedNumbers("Mass", 1)[0];
    lines.popKeyword("MomentOfInertias");
    const auto moments = lines.popBoundedNumbers("MomentOfInertias", 3);
    // Three values suffice because the marker's axes are the principal axes; there are no products
    // of inertia to store.
    momentOfInertias = std::make_shared<DiagonalMatrix<double>>(moments);
    lines.popKeyword("Density");
    density = lines.popDouble("Density");
}

void KRDLPrincipalMassMarker::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "PrincipalMassMarker");
    storeOnLevelName(os, level + 1);
    storeOnLevelPositionRaw(os, level + 1);
    storeOnLevelRotationMatrixRaw(os, level + 1);
    storeOnLevelString(os, level + 1, "Mass");
    storeOnLevelDouble(os, level + 2, mass);
    // Tested before the keyword is written, and before the array is dereferenced below.
    if (!momentOfInertias || momentOfInertias->size() != 3)
        throw std::invalid_argument(fullName("") +
                                    ": cannot write the moments of inertia, which are not 3 values");
    storeOnLevelString(os, level + 1, "MomentOfInertias");
    storeOnLevelArray(os, level + 2, *momentOfInertias);
    storeOnLevelString(os, level + 1, "Density");
    storeOnLevelDouble(os, level + 2, density);
}

// ---- Reference points and markers ----

void KRDLRefItem::readMarkers(KRDLLines& lines) {
    lines.popKeyword("Markers");
    // Replaces the former list; a reference point without markers ends with an empty list.
    markers = std::make_shared<MarkerList>();
    while (lines.frontIsKeyword(lines.keywordLevel() + 1, "Marker"))
        readMarker(lines);
}

void KRDLRefItem::readMarker(KRDLLines& lines) {
    lines.popKeyword(lines.keywordLevel() + 1, "Marker");
    auto marker = KRDLMarker::With();
    marker->parseKRDL(lines);
    markers->push_back(marker);
    // As with reference points, the link upwards is made after parsing. A marker needs it later to
    // reach the container through its reference point.
    marker->owner = this;
}

void KRDLRefPoint::parseKRDL(KRDLLines& lines) {
    // A reference point has no name line, in reading or in writing, which fits its fullName adding
    // no level.
    KRDLLines::Block block(lines);
    readPosition3D(lines);
    readRotationMatrix(lines);
    readMarkers(lines);
}

void KRDLRefPoint::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "RefPoint");
    storeOnLevelPositionRaw(os, level + 1);
    storeOnLevelRotationMatrixRaw(os, level + 1);
    storeOnLevelString(os, level + 1, "Markers");
    if (markers) {
        // Markers stand two levels below the reference point: with "RefPoint" at level 4,
        // "Markers" is at 5, each "Marker" at 6 and its position keyword at 7. readMarker expects
        // the same step from "Markers" to "Marker".
        for (auto& marker : *markers)
            marker->storeOnLevel(os, level + 2);
    }
}

void KRDLMarker::parseKRDL(KRDLLines& lines) {
    // The "Marker" line was popped by readMarker, so the block starts with the name. The pose read
    // here is relative to the reference point, not to the part.
    KRDLLines::Block block(lines);
    readName(lines);
    readPosition3D(lines);
    readRotationMatrix(lines);
}

void KRDLMarker::storeOnLevel(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Marker");
    storeOnLevelName(os, level + 1);
    storeOnLevelPositionRaw(os, level + 1);
    storeOnLevelRotationMatrixRaw(os, level + 1);
}

} // namespace Qor
