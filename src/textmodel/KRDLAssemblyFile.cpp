// The assembly's sections of a .krdl file and its time series.
//
// Layout (levels are tab counts):
//   Assembly                                  0
//     Notes, Name, the pose and velocities    1, values at 2
//     RefPoints / RefCurves / RefSurfaces     1, reference points at 2
//     Parts                                   1, each part at 2
//     KinematicIJs                            1 (always empty)
//     ConstraintSets                          1
//       Joints, Motions, [Limits]             2, each connector at 3
//       GeneralConstraintSets                 2 (always empty)
//     ForceTorques                            1, each at 2
//     ConstantGravity, SimulationParameters, AnimationParameters   1
//   TimeSeries                                0 (optional: the results of a run)
//
// Every section boundary is the whole keyword line at its level, never a substring of a line,
// so names holding a section word read as names. A section whose line is missing is reported at
// the line where it was expected.

#include "textmodel/KRDLAssembly.h"

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "numerics/Exceptions.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"

namespace Qor {

namespace {

// Makes one new, empty item of a kind, ready for parseKRDL. An empty function stands for "no such
// kind", which is what kindAtFront returns when nothing matches.
template <typename Base> using Factory = std::function<std::shared_ptr<Base>()>;

// Builds one table entry: the word of the kind line and a factory that makes a Kind and hands it
// out as its Base, so that kinds of different classes fit in one table.
template <typename Base, typename Kind> std::pair<std::string, Factory<Base>> kind(const char* word) {
    return {word, [] { return std::static_pointer_cast<Base>(Kind::With()); }};
}

// The kind lines of the connector sections, at level 3, compared whole (a kind line with a
// trailing blank names no kind).
const std::vector<std::pair<std::string, Factory<KRDLJoint>>>& jointKinds() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A joint kind can be read from a file only when it has an entry here, and
    // connectorKinds lists the entries in this order.
    static const std::vector<std::pair<std::string, Factory<KRDLJoint>>> kinds = {
        kind<KRDLJoint, KRDLAngleJoint>("AngleJoint"),
        kind<KRDLJoint, KRDLGearJoint>("GearJoint"),
        kind<KRDLJoint, KRDLNoRotationJoint>("NoRotationJoint"),
        kind<KRDLJoint, KRDLParallelAxesJoint>("ParallelAxesJoint"),
        kind<KRDLJoint, KRDLPerpendicularJoint>("PerpendicularJoint"),
        kind<KRDLJoint, KRDLRackPinionJoint>("RackPinionJoint"),
        kind<KRDLJoint, KRDLScrewJoint>("ScrewJoint"),
        kind<KRDLJoint, KRDLConstantVelocityJoint>("ConstantVelocityJoint"),
        kind<KRDLJoint, KRDLFixedJoint>("FixedJoint"),
        kind<KRDLJoint, KRDLRevoluteJoint>("RevoluteJoint"),
        kind<KRDLJoint, KRDLSphericalJoint>("SphericalJoint"),
        kind<KRDLJoint, KRDLUniversalJoint>("UniversalJoint"),
        kind<KRDLJoint, KRDLSphSphJoint>("SphSphJoint"),
        kind<KRDLJoint, KRDLCylSphJoint>("CylSphJoint"),
        kind<KRDLJoint, KRDLRevCylJoint>("RevCylJoint"),
        kind<KRDLJoint, KRDLRevRevJoint>("RevRevJoint"),
        kind<KRDLJoint, KRDLCylindricalJoint>("CylindricalJoint"),
        kind<KRDLJoint, KRDLPointInLineJoint>("PointInLineJoint"),
        kind<KRDLJoint, KRDLTranslationalJoint>("TranslationalJoint"),
        kind<KRDLJoint, KRDLLineInPlaneJoint>("LineInPlaneJoint"),
        kind<KRDLJoint, KRDLPlanarJoint>("PlanarJoint"),
        kind<KRDLJoint, KRDLPointInPlaneJoint>("PointInPlaneJoint"),
    };
    return kinds;
}

// The section's kinds need not end in "Motion", as AllowRotation shows. Their series words
// therefore cannot be told by a common ending, and readMotionSeriesMany does not try to.
const std::vector<std::pair<std::string, Factory<KRDLMotion>>>& motionKinds() {
    static const std::vector<std::pair<std::string, Factory<KRDLMotion>>> kinds = {
        kind<KRDLMotion, KRDLRotationalMotion>("RotationalMotion"),
        kind<KRDLMotion, KRDLTranslationalMotion>("TranslationalMotion"),
        kind<KRDLMotion, KRDLGeneralMotion>("GeneralMotion"),
        kind<KRDLMotion, KRDLAllowRotation>("AllowRotation"),
    };
    return kinds;
}

// The same kind of table for the optional Limits section.
const std::vector<std::pair<std::string, Factory<KRDLLimit>>>& limitKinds() {
    static const std::vector<std::pair<std::string, Factory<KRDLLimit>>> kinds = {
        kind<KRDLLimit, KRDLRotationLimit>("RotationLimit"),
        kind<KRDLLimit, KRDLTranslationLimit>("TranslationLimit"),
    };
    return kinds;
}

// The factory of the kind line at the front, or none.
template <typename Base>
Factory<Base> kindAtFront(const KRDLLines& lines,
                          const std::vector<std::pair<std::string, Factory<Base>>>& kinds) {
    // The text is a view into the front line, so it may be used only while that line has not been
    // popped.
    const std::string_view text = lines.frontText("");
    for (const auto& [word, factory] : kinds) {
        // A match needs exactly three tabs, then the word, then nothing. For FixedJoint, 10
        // letters long, the line must have 13 characters; a 14th, such as a trailing blank,
        // already fails the length test.
        if (text.size() == word.size() + 3 && text.compare(0, 3, "\t\t\t") == 0 &&
            text.compare(3, std::string::npos, word) == 0)
            return factory;
    }
    return nullptr;
}

// Reads the connectors of one section until one of the `ends` keywords at level 2. A front line
// that is neither a kind nor an end stops the reading with the format's message.
template <typename Base>
void readConnectors(KRDLAssembly& assembly, KRDLLines& lines, const char* section,
                    const std::vector<std::pair<std::string, Factory<Base>>>& kinds,
                    std::initializer_list<const char*> ends,
                    const std::function<void(std::shared_ptr<Base>, std::size_t)>& add) {
    // Lists the accepted end words for the messages; the ends Limits and GeneralConstraintSets,
    // for example, give "Limits" or "GeneralConstraintSets", each in its quotes.
    std::string expected;
    for (const char* end : ends)
        expected += (expected.empty() ? "\"" : " or \"") + std::string(end) + "\"";
    while (true) {
        // The returned line is not used. The call is there so that a file ending in the middle of
        // a section is reported together with what was expected.
        lines.front("a " + std::string(section) + " kind line or " + expected + " at level 2");
        // The end line is left at the front, because the reader of the next section pops it as its
        // own keyword.
        for (const char* end : ends) {
            if (lines.frontIsKeyword(2, end))
                return;
        }
        Factory<Base> factory = kindAtFront(lines, kinds);
        if (!factory)
            lines.stopToBeImplemented("expected a " + std::string(section) + " kind line or " + expected +
                                      ", found " + krdlQuoted(lines.frontText("")));
        // The kind line is popped here, so parseKRDL of the item starts at the line below it. Its
        // number is kept because it can no longer be asked for once the item has been read.
        const std::size_t kindLine = lines.popOffTop("").number;
        std::shared_ptr<Base> item = factory();
        item->parseKRDL(lines);
        // The owner is set before add runs, since the add functions of motions and limits call
        // initMarkers, which works on an item that belongs to an assembly.
        item->owner = &assembly;
        add(item, kindLine);
    }
}

// An always-empty section: a line deeper than its keyword stops the reading with the format's
// message.
void readEmptySection(KRDLLines& lines, std::size_t level, const char* section) {
    // The next section's keyword is at the same level or a lower one, so it passes. After
    // KinematicIJs at level 1, the level 1 line ConstraintSets is accepted, while a line at level
    // 2 stops the reading.
    if (!lines.empty() && krdlLevelOf(lines.frontText("")) > level)
        lines.stopToBeImplemented(std::string("a line inside \"") + section +
                                  "\", which this solver does not read");
}

// The first word of a series header and the full name after it (leading white space removed).
std::pair<std::string, std::string> headerOf(std::string_view text) {
    // Only the first run of tabs or blanks separates the two, so a name that holds blanks stays
    // whole: "PartSeries", a tab and "/Assembly1/Part 1" give that word and that name. Text
    // without a blank gives an empty name. Both results are copies and stay valid after the line
    // is popped.
    std::size_t i = 0;
    while (i < text.size() && text[i] != '\t' && text[i] != ' ')
        ++i;
    return {std::string(text.substr(0, i)), krdlLeftTrim(text.substr(i))};
}

// The item of a series block: the first item of that full name whose series this file has not
// given yet, so that items sharing a full name each get back the block written for them.
template <typename List, typename Read>
typename List::value_type unreadWithFullName(const List& list, const std::string& fullName,
                                             Read alreadyRead) {
    // Items are tried in list order, the order in which storeOnTimeSeries writes them. With two
    // parts of the same full name, the first block goes to the first part and the second block to
    // the second; a third block finds none and gets a null pointer.
    for (const auto& item : list) {
        if (item->fullName("") == fullName && !alreadyRead(*item))
            return item;
    }
    return nullptr;
}

// Called after unreadWithFullName found nothing. When an item of that name is held all the same,
// its series must have been read already, so the message speaks of a second series and not of an
// unknown name.
std::string noItemMessage(const char* kind, const std::string& fullName, bool held) {
    if (held)
        return std::string("a second series of the ") + kind + " " + krdlQuoted(fullName) + ", which has one";
    return std::string("the series names the ") + kind + " " + krdlQuoted(fullName) +
           ", which the assembly does not hold";
}

} // namespace

// Pairs each section keyword with each kind word it accepts, such as Joints with AngleJoint. The
// pairs come from the tables the reader uses, so a kind added there shows up here without further
// work.
std::vector<std::pair<std::string, std::string>> KRDLAssembly::connectorKinds() {
    std::vector<std::pair<std::string, std::string>> answer;
    for (const auto& entry : jointKinds())
        answer.emplace_back("Joints", entry.first);
    for (const auto& entry : motionKinds())
        answer.emplace_back("Motions", entry.first);
    for (const auto& entry : limitKinds())
        answer.emplace_back("Limits", entry.first);
    return answer;
}

// ---- Reading ----

void KRDLAssembly::parseKRDL(KRDLLines& lines) {
    // Each reader below takes its lines from the front and leaves the next section's keyword
    // there, so the calls have to follow the order of the file layout. The line Assembly itself is
    // not popped here; the caller has to have done that. storeOnLevel writes the sections in the
    // same order, and a change to one of the two needs the same change in the other.
    lines.setLogSink(logSink_);
    // The time series is optional, and its readers take "no lines left" to mean that there is
    // none. A blank line left at the end would be read as the start of a series and fail.
    lines.dropTrailingBlankLines();
    KRDLLines::Block block(lines, 1);
    readNotes(lines);
    readName(lines);
    readPosition3D(lines);
    readRotationMatrix(lines);
    readVelocity3D(lines);
    readOmega3D(lines);
    // No section read here gives the assembly's own mass marker, so it is set up in code.
    initprincipalMassMarker();
    readRefPoints(lines);
    readRefCurves(lines);
    readRefSurfaces(lines);
    readParts(lines);
    readKinematicIJs(lines);
    readConstraintSets(lines);
    readForcesTorques(lines);
    readConstantGravity(lines);
    readSimulationParameters(lines);
    readAnimationParameters(lines);
    readTimeSeries(lines);
    readAssemblySeries(lines);
    readPartSeriesMany(lines);
    readJointSeriesMany(lines);
    readMotionSeriesMany(lines);
    if (!lines.empty())
        lines.fail("expected the end of the file, found " + krdlQuoted(lines.frontText("")));
}

void KRDLAssembly::readNotes(KRDLLines& lines) {
    lines.popKeyword(1, "Notes");
    notes = lines.popString("Notes");
}

void KRDLAssembly::readParts(KRDLLines& lines) {
    lines.popKeyword(1, "Parts");
    parts = std::make_shared<PartList>();
    // The loop ends at the first line that is not a Part keyword at level 2. A line that does not
    // belong there is thus reported by readKinematicIJs, which expects its own keyword next.
    while (lines.frontIsKeyword(2, "Part"))
        readPart(lines);
}

void KRDLAssembly::readPart(KRDLLines& lines) {
    lines.popKeyword(2, "Part");
    auto part = KRDLPart::With();
    part->parseKRDL(lines);
    parts->push_back(part);
    // The owner is set only after parsing, so the part's parseKRDL cannot reach the assembly
    // through it.
    part->owner = this;
}

void KRDLAssembly::readKinematicIJs(KRDLLines& lines) {
    lines.popKeyword(1, "KinematicIJs");
    kinematicIJs = std::make_shared<ItemIJList>();
    readEmptySection(lines, 1, "KinematicIJs");
}

// Joints come before motions because a motion may name a joint whose markers it takes, and that
// joint has to be in the list by then.
void KRDLAssembly::readConstraintSets(KRDLLines& lines) {
    lines.popKeyword(1, "ConstraintSets");
    readJoints(lines);
    readMotions(lines);
    readLimits(lines);
    readGeneralConstraintSets(lines);
}

// Starts from a new list, so joints held before the reading are dropped and not added to.
void KRDLAssembly::readJoints(KRDLLines& lines) {
    lines.popKeyword(2, "Joints");
    joints = std::make_shared<JointList>();
    readConnectors<KRDLJoint>(*this, lines, "joint", jointKinds(), {"Motions"},
                              [this](std::shared_ptr<KRDLJoint> joint, std::size_t) { joints->push_back(joint); });
}

// Two end words are accepted because the Limits section may be absent, in which case
// GeneralConstraintSets follows the motions directly.
void KRDLAssembly::readMotions(KRDLLines& lines) {
    lines.popKeyword(2, "Motions");
    motions = std::make_shared<MotionList>();
    readConnectors<KRDLMotion>(*this, lines, "motion", motionKinds(), {"Limits", "GeneralConstraintSets"},
                               [this, &lines](std::shared_ptr<KRDLMotion> motion, std::size_t kindLine) {
                                   // The motion joins the list before its markers are set. Its
                                   // warnings are logged with the place of its kind line, which is
                                   // why the line number is passed along.
                                   motions->push_back(motion);
                                   motion->logReadWarnings(lines.where(kindLine));
                                   motion->initMarkers();
                               });
}

void KRDLAssembly::readLimits(KRDLLines& lines) {
    // Set before the test for the section, so a file without Limits leaves an empty list and not a
    // null or an old one.
    limits = std::make_shared<LimitList>();
    if (!lines.frontIsKeyword(2, "Limits"))
        return;
    lines.popKeyword(2, "Limits");
    readConnectors<KRDLLimit>(*this, lines, "limit", limitKinds(), {"GeneralConstraintSets"},
                              [this](std::shared_ptr<KRDLLimit> limit, std::size_t) {
                                  limits->push_back(limit);
                                  // As with motions, the markers are set once the limit has its
                                  // owner and the joints have been read.
                                  limit->initMarkers();
                              });
}

void KRDLAssembly::readGeneralConstraintSets(KRDLLines& lines) {
    lines.popKeyword(2, "GeneralConstraintSets");
    constraintSets = std::make_shared<ConstraintSetList>();
    readEmptySection(lines, 2, "GeneralConstraintSets");
}

void KRDLAssembly::readForcesTorques(KRDLLines& lines) {
    lines.popKeyword(1, "ForceTorques");
    forcesTorques = std::make_shared<ForceTorqueList>();
    while (true) {
        // Without this call, a file that ends among the forces would not be reported with the two
        // lines that could have followed.
        lines.front("\"ForceTorque\" at level 2 or \"ConstantGravity\" at level 1");
        if (lines.frontIsKeyword(1, "ConstantGravity"))
            return;
        // The whole line is compared, tabs included, so a trailing blank or a third tab is enough
        // to stop the reading. The ConstantGravity line that ends the section stays at the front
        // for readConstantGravity.
        if (lines.frontText("") != "\t\tForceTorque")
            lines.stopToBeImplemented(
                "expected \"ForceTorque\" at level 2 or \"ConstantGravity\" at level 1, found " +
                krdlQuoted(lines.frontText("")));
        lines.popOffTop("");
        auto forceTorque = KRDLForceTorque::With();
        forceTorque->parseKRDL(lines);
        forcesTorques->push_back(forceTorque);
        forceTorque->owner = this;
    }
}

void KRDLAssembly::readConstantGravity(KRDLLines& lines) {
    lines.popKeyword(1, "ConstantGravity");
    auto gravity = KRDLConstantGravity::With();
    gravity->parseKRDL(lines);
    // The member is replaced only after parsing has succeeded, so an exception leaves the earlier
    // gravity in place.
    constantGravity = gravity;
    gravity->owner = this;
}

void KRDLAssembly::readSimulationParameters(KRDLLines& lines) {
    lines.popKeyword(1, "SimulationParameters");
    auto parameters = KRDLSimulationParameters::With();
    // Owned from the start, so that the settings are checked against the model read so far.
    parameters->owner = this;
    // An exception in here leaves the assembly's earlier settings as they were, since the member
    // is assigned afterwards.
    parameters->parseKRDL(lines);
    simulationParameters = parameters;
}

void KRDLAssembly::readAnimationParameters(KRDLLines& lines) {
    lines.popKeyword(1, "AnimationParameters");
    auto parameters = KRDLAnimationParameters::With();
    parameters->parseKRDL(lines);
    animationParameters = parameters;
    parameters->owner = this;
}

// ---- Reading the time series ----
//
//   TimeSeries
//   Number  Input  1  2 ... n-1
//   Time    Input  t1 t2 ... t(n-1)
//   AssemblySeries <full name>, then its 18 rows
//   PartSeries <full name>, then 18 rows, for each part
//   <joint kind>Series <full name>, then 6 rows, for each joint; the same for each motion
// A row is its label and one value per time (the first in the column "Input"), or no value for
// an item without results. Every header must name an item of its kind.

void KRDLAssembly::readTimeSeries(KRDLLines& lines) {
    // A file that ends after the animation parameters holds a model without results. The series
    // readers that follow also do nothing when no lines are left, so parseKRDL can call them
    // without a test.
    if (lines.empty())
        return;
    lines.popKeyword(0, "TimeSeries");
    // The count of columns can be checked only after the Time line has been read, when this line
    // is already popped; its number is kept so that the message can still point to it.
    const std::size_t numberLine = lines.frontNumber();
    const auto tokens = krdlTokens(lines.frontText("the line \"Number\tInput\" of the time series"));
    if (tokens.size() < 2 || tokens[0] != "Number" || tokens[1] != "Input")
        lines.fail("expected the line \"Number\tInput\" of the time series, found " +
                   krdlQuoted(lines.frontText("")));
    lines.popOffTop("");
    readTimes(lines);
    // Both sides leave out the input state. "Number Input 1 2" has 4 tokens, so 2 column numbers;
    // "Time Input 0.0 0.1" gives times of size 3 with the input state in front, so 2 outputs, and
    // the two lines agree.
    if (tokens.size() - 2 != times->size() - 1)
        lines.failAt(numberLine, "expected " + std::to_string(times->size() - 1) +
                                     " column numbers, one per time of the \"Time\" line, found " +
                                     std::to_string(tokens.size() - 2));
}

void KRDLAssembly::readTimes(KRDLLines& lines) {
    const std::string what = "the line \"Time\tInput\" of the time series";
    const auto tokens = krdlTokens(lines.frontText(what));
    if (tokens.size() < 2 || tokens[0] != "Time" || tokens[1] != "Input")
        lines.fail("expected " + what + ", found " + krdlQuoted(lines.frontText("")));
    auto row = std::make_shared<FullRow<double>>();
    // Starts at 2 to pass over the words Time and Input.
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        double t = 0.0;
        if (!krdlParseDouble(tokens[i], t))
            lines.fail("expected a time, found " + krdlQuoted(tokens[i]));
        row->push_back(t);
    }
    // The input state's time is not written: it is taken to be the first output's.
    row->insert(row->begin(), row->empty() ? 0.0 : row->front());
    // Assigned only when every token has been read as a number, so a bad time leaves the earlier
    // row in place.
    times = row;
    lines.popOffTop("");
}

void KRDLAssembly::readAssemblySeries(KRDLLines& lines) {
    if (lines.empty())
        return;
    const auto [word, fullName] = headerOf(lines.frontText(""));
    if (word != "AssemblySeries")
        lines.fail("expected the line \"AssemblySeries\" of the time series, found " +
                   krdlQuoted(lines.frontText("")));
    lines.popOffTop("");
    // The assembly reads its own rows with the reader it inherits; parts, joints and motions each
    // read theirs.
    readSeriesRows(lines);
}

// Stops at the first header with another word, which is left for the joint series. A model without
// parts passes straight through.
void KRDLAssembly::readPartSeriesMany(KRDLLines& lines) {
    while (!lines.empty() && headerOf(lines.frontText("")).first == "PartSeries")
        readPartSeries(lines);
}

void KRDLAssembly::readPartSeries(KRDLLines& lines) {
    const auto [word, fullName] = headerOf(lines.frontText("a \"PartSeries\" line"));
    if (word != "PartSeries")
        lines.fail("expected a \"PartSeries\" line, found " + krdlQuoted(lines.frontText("")));
    // A part without its input row inxs has not had its series read yet, and that is the mark by
    // which parts sharing a full name are told apart.
    auto part = unreadWithFullName(*parts, fullName, [](const KRDLPart& p) { return p.inxs != nullptr; });
    if (!part)
        lines.fail(noItemMessage("part", fullName, partAt(fullName) != nullptr));
    part->readPartSeries(lines);
}

// Joint series are known by the ending of the header word: FixedJointSeries matches,
// RotationalMotionSeries does not and ends the loop. A new joint kind whose word does not end in
// Joint would be left to the motion reader.
void KRDLAssembly::readJointSeriesMany(KRDLLines& lines) {
    while (!lines.empty() && headerOf(lines.frontText("")).first.ends_with("JointSeries"))
        readJointSeries(lines);
}

void KRDLAssembly::readJointSeries(KRDLLines& lines) {
    const auto [word, fullName] = headerOf(lines.frontText("a joint series line"));
    // The row infxs plays the part here that inxs plays for parts: null means that no series has
    // been read for this joint.
    auto joint = unreadWithFullName(*joints, fullName, [](const KRDLJoint& j) { return j.infxs != nullptr; });
    if (!joint)
        lines.fail(noItemMessage("joint", fullName, jointAt(fullName) != nullptr));
    // Dropping the first four characters of the class name leaves the kind word, so KRDLFixedJoint
    // expects FixedJointSeries. This catches a header with the right name but the wrong kind.
    const std::string expected = joint->classname().substr(4) + "Series";
    if (word != expected)
        lines.fail("expected \"" + expected + "\" before the joint " + krdlQuoted(fullName) + ", found " +
                   krdlQuoted(word));
    joint->readJointSeries(lines);
}

// Motion series come last in the file, so every line still left must belong to one; anything else
// is reported by readMotionSeries.
void KRDLAssembly::readMotionSeriesMany(KRDLLines& lines) {
    while (!lines.empty())
        readMotionSeries(lines);
}

void KRDLAssembly::readMotionSeries(KRDLLines& lines) {
    const auto [word, fullName] = headerOf(lines.frontText("a motion series line"));
    if (!word.ends_with("Series"))
        lines.fail("expected the series of a motion, found " + krdlQuoted(lines.frontText("")));
    // The name is looked up among the motions only, so a joint of the same full name is not found
    // here.
    auto motion =
        unreadWithFullName(*motions, fullName, [](const KRDLMotion& m) { return m.infxs != nullptr; });
    if (!motion)
        lines.fail(noItemMessage("motion", fullName, motionAt(fullName) != nullptr));
    const std::string expected = motion->classname().substr(4) + "Series";
    if (word != expected)
        lines.fail("expected \"" + expected + "\" before the motion " + krdlQuoted(fullName) + ", found " +
                   krdlQuoted(word));
    motion->readMotionSeries(lines);
}

// ---- Writing ----

void KRDLAssembly::storeOnLevel(std::ostream& os, int level) {
    // The sections are written in the order in which parseKRDL reads them, each one level below
    // the Assembly line. The time series comes last and is written at level 0, whatever the level
    // given.
    storeOnLevelString(os, level, "Assembly");
    storeOnLevelNotes(os, level + 1);
    storeOnLevelName(os, level + 1);
    storeOnLevelPosition(os, level + 1);
    storeOnLevelRotationMatrix(os, level + 1);
    storeOnLevelVelocity(os, level + 1);
    storeOnLevelOmega(os, level + 1);
    storeOnLevelRefPoints(os, level + 1);
    storeOnLevelRefCurves(os, level + 1);
    storeOnLevelRefSurfaces(os, level + 1);
    storeOnLevelParts(os, level + 1);
    storeOnLevelKinematicIJs(os, level + 1);
    storeOnLevelConstraintSets(os, level + 1);
    storeOnLevelForceTorques(os, level + 1);
    // The sections above are already in the stream when this throws, so a caller must not keep the
    // text of a failed call.
    if (!constantGravity || !simulationParameters || !animationParameters)
        throw std::invalid_argument(fullName("") +
                                    ": cannot write an assembly without its gravity and parameters");
    constantGravity->storeOnLevel(os, level + 1);
    // The settings are checked before their section is written; an empty setting name means that
    // none was found invalid.
    const auto [setting, message] = simulationParameters->invalidSetting();
    if (!setting.empty())
        throw std::invalid_argument(fullName("") + ": cannot write the settings: " + message);
    simulationParameters->storeOnLevel(os, level + 1);
    animationParameters->storeOnLevel(os, level + 1);
    storeOnTimeSeries(os);
}

void KRDLAssembly::storeOnLevelNotes(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Notes");
    storeOnLevelString(os, level + 1, notes);
}

void KRDLAssembly::storeOnLevelParts(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Parts");
    // A null list is written like an empty one: the keyword line alone, which the reader needs in
    // either case.
    if (parts) {
        for (auto& part : *parts)
            part->storeOnLevel(os, level + 1);
    }
}

// Writes the keyword alone, which is what readEmptySection accepts on the way back.
void KRDLAssembly::storeOnLevelKinematicIJs(std::ostream& os, int level) {
    storeOnLevelString(os, level, "KinematicIJs");
}

void KRDLAssembly::storeOnLevelConstraintSets(std::ostream& os, int level) {
    storeOnLevelString(os, level, "ConstraintSets");
    storeOnLevelJoints(os, level + 1);
    storeOnLevelMotions(os, level + 1);
    // The Limits line is written even when there are no limits; the reader takes it as an empty
    // section.
    storeOnLevelLimits(os, level + 1);
    storeOnLevelGeneralConstraintSets(os, level + 1);
}

void KRDLAssembly::storeOnLevelJoints(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Joints");
    if (joints) {
        // Each joint writes its own kind line, the one that kindAtFront looks up when the file is
        // read.
        for (auto& joint : *joints)
            joint->storeOnLevel(os, level + 1);
    }
}

void KRDLAssembly::storeOnLevelMotions(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Motions");
    if (motions) {
        for (auto& motion : *motions)
            motion->storeOnLevel(os, level + 1);
    }
}

void KRDLAssembly::storeOnLevelLimits(std::ostream& os, int level) {
    storeOnLevelString(os, level, "Limits");
    if (limits) {
        for (auto& limit : *limits)
            limit->storeOnLevel(os, level + 1);
    }
}

void KRDLAssembly::storeOnLevelGeneralConstraintSets(std::ostream& os, int level) {
    storeOnLevelString(os, level, "GeneralConstraintSets");
}

void KRDLAssembly::storeOnLevelForceTorques(std::ostream& os, int level) {
    storeOnLevelString(os, level, "ForceTorques");
    if (forcesTorques) {
        for (auto& forceTorque : *forcesTorques) {
            // The keyword is written here, and the item then gets the level of that line, not one
            // deeper. The reader is split in the same way: it pops the keyword before it calls
            // parseKRDL.
            storeOnLevelString(os, level + 1, "ForceTorque");
            forceTorque->storeOnLevel(os, level + 1);
        }
    }
}

void KRDLAssembly::storeOnTimeSeries(std::ostream& os) {
    // Without times there are no results, and the file ends after the animation parameters.
    // writeSnapshot relies on this when it sets an empty row of times.
    if (!times || times->empty())
        return;
    // The count includes the input state at index 0, so the loops below start at 1. For times 0.0,
    // 0.0, 0.1 the first line holds the column numbers 1 and 2 and the second the times 0.0 and
    // 0.1, which are the counts readTimeSeries compares.
    const std::size_t n = times->size();
    os << "TimeSeries\n";
    os << "Number\tInput\t";
    for (std::size_t i = 1; i < n; ++i)
        os << std::to_string(i) << '\t';
    os << '\n';
    // The time of the input state is left out; readTimes puts it back as a copy of the first
    // output time.
    os << "Time\tInput\t";
    for (std::size_t i = 1; i < n; ++i)
        os << krdlFormatDouble((*times)[i]) << '\t';
    os << '\n';
    os << "AssemblySeries\t" << fullName("") << '\n';
    // The qualified name calls the base class's writer for the assembly's own rows; the plain name
    // would call this method again without end.
    KRDLSpatialContainer::storeOnTimeSeries(os);
    // Parts, joints and motions follow in the order in which the reader expects their blocks.
    // Within a list the order matters too, since items with the same full name are matched to
    // their blocks by position.
    if (parts) {
        for (auto& part : *parts)
            part->storeOnTimeSeries(os);
    }
    if (joints) {
        for (auto& joint : *joints)
            joint->storeOnTimeSeries(os);
    }
    if (motions) {
        for (auto& motion : *motions)
            motion->storeOnTimeSeries(os);
    }
}

} // namespace Qor
