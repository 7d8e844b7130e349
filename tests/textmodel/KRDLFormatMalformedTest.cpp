// Malformed .krdl files: each variant of a valid file gives one clear error naming the file, the
// line and what was expected, and never a crash, a hang or a model half read.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "KRDLFormatFixture.h"
#include "numerics/Exceptions.h"

namespace Qor {
namespace {

using namespace krdlformat;

// A table of broken inputs drives the main test: each row names one edit to the text written from
// the fixture's full model and the exact error the reader must give for it. The helper applies the
// edit and hands back the number of the line it touched, from which the test builds the expected
// message with its place. Rows differ in how the error arrives: some raise std::invalid_argument,
// the others log the message and raise SimulationStoppingError. Two further tests read texts of at
// most two lines and a small model's file cut to every length in lines.
enum class Edit { Replace, Delete, InsertAfter, CutAfter };

// The rows are written as plain aggregates in member order, so a member added or moved here shifts
// the meaning of each row in the table. `stops` stands last with a default, which lets the rows
// that raise std::invalid_argument leave it out.
struct Malformed {
    const char* name;
    // The line of the valid file the edit is anchored on: the `occurrence`-th line equal to
    // `anchor`, then `offset` lines further.
    const char* anchor;
    // Counted from 0: 0 takes the first line equal to the anchor, 1 would take the second.
    int occurrence;
    // Reaches a line without having to match its own text: an anchor of "\t\tnframe" with offset 1
    // edits the number below that keyword, whatever the number is.
    int offset;
    Edit edit;
    const char* text; // the new line (Replace, InsertAfter)
    // The line the error names, relative to the edited line, and the message after "m.krdl:N: ".
    int reported;
    const char* message;
    // The failures the format names itself raise SimulationStoppingError "To be implemented." and
    // log the message; the others raise std::invalid_argument with it.
    bool stops = false;
};

// Anchors match whole lines, tabs included, so "\t\t\tPosition3D" and "\t\t\t\tPosition3D" pick
// lines of different levels. The counts in the settings rows follow from a span of 2 between
// tstart and tend: an hmax of 2^-23 gives 2 * 2^23 = 16777216 steps, and an hout of 2^-20 gives
// 2097152 outputs, which with the input and initial states make 2097154 * 211 = 442499494 values.
// Steps that are powers of two divide without rounding, so these counts are exact. A change to the
// fixture's times or to its number of series changes these messages.
const Malformed kCases[] = {
    // Cut short and out of order.
    {"CutInsideAPose", "\t\t\tPosition3D", 0, 0, Edit::CutAfter, "", 1,
     "expected a value line after \"Position3D\", found the end of the file"},
    {"CutAfterAKindLine", "\t\t\tRevoluteJoint", 0, 0, Edit::CutAfter, "", 1,
     "expected \"Name\" at level 4, found the end of the file"},
    {"WrongKeyword", "\t\t\tRotationMatrix", 0, 0, Edit::Replace, "\t\t\tRotationMatrx", 0,
     "expected \"RotationMatrix\" at level 3, found \"\t\t\tRotationMatrx\""},
    {"KeywordAtTheWrongLevel", "\t\t\tVelocity3D", 0, 0, Edit::Replace, "\t\tVelocity3D", 0,
     "expected \"Velocity3D\" at level 3, found \"\t\tVelocity3D\""},
    {"MissingNameLine", "\t\t\tName", 0, 1, Edit::Delete, "", 0,
     "expected a value line at level 4 after \"Name\", found \"\t\t\tPosition3D\""},
    {"MissingSection", "\tKinematicIJs", 0, 0, Edit::Delete, "", 0,
     "expected \"KinematicIJs\" at level 1, found \"\tConstraintSets\""},
    {"GarbageAfterTheModel", "TimeSeries", 0, 0, Edit::Replace, "Garbage", 0,
     "expected \"TimeSeries\" at level 0, found \"Garbage\""},
    // Numbers.
    {"UnreadableNumber", "\t\t\tPosition3D", 0, 1, Edit::Replace, "\t\t\t\t1\tabc\t3\t", 0,
     "expected a number after \"Position3D\", found \"abc\""},
    {"TooFewNumbers", "\t\t\tPosition3D", 0, 1, Edit::Replace, "\t\t\t\t1\t2\t", 0,
     "expected 3 numbers after \"Position3D\", found 2"},
    {"FourNumbersInAPosition", "\t\t\tPosition3D", 0, 1, Edit::Replace, "\t\t\t\t1\t2\t3\t4\t", 0,
     "expected 3 numbers after \"Position3D\", found 4"},
    {"NotANumber", "\t\t\t\tPosition3D", 0, 1, Edit::Replace, "\t\t\t\t\tnan 0 0", 0,
     "expected a finite number after \"Position3D\", found \"nan\""},
    {"InfiniteGravity", "\tConstantGravity", 0, 1, Edit::Replace, "\t\t0\t-inf\t0\t", 0,
     "expected a finite number after \"ConstantGravity\", found \"-inf\""},
    {"HugePosition", "\t\t\tPosition3D", 0, 1, Edit::Replace, "\t\t\t\t1\t-1e151\t0\t", 0,
     "expected a number of magnitude at most 1e150 after \"Position3D\", found \"-1e151\", at which the "
     "solver's products overflow"},
    {"HugeMass", "\t\t\t\tMass", 0, 1, Edit::Replace, "\t\t\t\t\t1e308", 0,
     "expected a number of magnitude at most 1e150 after \"Mass\", found \"1e308\", at which the solver's "
     "products overflow"},
    {"HugeInertia", "\t\t\t\tMomentOfInertias", 0, 1, Edit::Replace, "\t\t\t\t\t1 2 1.7976931348623157e308",
     0,
     "expected a number of magnitude at most 1e150 after \"MomentOfInertias\", found "
     "\"1.7976931348623157e308\", at which the solver's products overflow"},
    {"HugeGravity", "\tConstantGravity", 0, 1, Edit::Replace, "\t\t0\t-1e200\t0\t", 0,
     "expected a number of magnitude at most 1e150 after \"ConstantGravity\", found \"-1e200\", at which "
     "the solver's products overflow"},
    {"HugeRotation", "\t\t\tRotationMatrix", 0, 1, Edit::Replace, "\t\t\t\t1e308\t0\t0\t", 0,
     "the matrix after \"RotationMatrix\" is not a rotation (max |AᵀA - I| = inf)"},
    {"RotationOfTwoRows", "\t\t\tRotationMatrix", 0, 3, Edit::Delete, "", 0,
     "expected a number after \"RotationMatrix\", found \"Markers\""},
    {"RotationRowOfTwo", "\t\t\tRotationMatrix", 0, 2, Edit::Replace, "\t\t\t\t0\t1\t", 0,
     "expected 3 numbers after \"RotationMatrix\", found 2"},
    {"MomentsOfInertiaOfTwo", "\t\t\t\tMomentOfInertias", 0, 1, Edit::Replace, "\t\t\t\t\t1 2", 0,
     "expected 3 numbers after \"MomentOfInertias\", found 2"},
    {"RotationOrderOfTwo", "\t\t\t\tRotationOrder", 0, 1, Edit::Replace, "\t\t\t\t\t1\t2\t", 0,
     "expected 3 axes from 1, 2, 3 after \"RotationOrder\", found \"\t\t\t\t\t1\t2\t\""},
    {"RotationOrderAxisFour", "\t\t\t\tRotationOrder", 0, 1, Edit::Replace, "\t\t\t\t\t1 4 3", 0,
     "expected 3 axes from 1, 2, 3 after \"RotationOrder\", found \"\t\t\t\t\t1 4 3\""},
    {"NegativeFrameCount", "\t\tnframe", 0, 1, Edit::Replace, "\t\t\t-5", 0,
     "expected a non-negative whole number after \"nframe\", found \"\t\t\t-5\""},
    // Parts and names.
    {"PartWithoutMassMarker", "\t\t\tPrincipalMassMarker", 0, 0, Edit::Replace, "\t\t\tPrincipalMass", 0,
     "expected \"PrincipalMassMarker\" at level 3 of the part \"Part1\", found \"\t\t\tPrincipalMass\""},
    {"NameWithATab", "\t\t\t\tPart1", 0, 0, Edit::Replace, "\t\t\t\tPart\t1", 0,
     "the name \"Part\t1\" after \"Name\" contains a tab or a line end"},
    {"MarkerNameWithACarriageReturn", "\t\t\t\t\t/Assembly1/Marker1", 0, 0, Edit::Replace,
     "\t\t\t\t\t/Assembly1/\rM", 0,
     "the name \"/Assembly1/?M\" after \"MarkerI\" contains a tab or a line end"},
    // Connectors.
    {"LimitType", "\t\t\t\t\t=<", 0, 0, Edit::Replace, "\t\t\t\t\t<=", 0,
     "expected \"=<\" or \"=>\" after \"Type\" of the limit \"Limit1\", found \"<=\""},
    {"MotionExpression", "\t\t\t\t\t2.0*pi*time", 0, 0, Edit::Replace, "\t\t\t\t\t2.0*pi*", 0,
     "the expression \"2.0*pi*\" after \"RotationZ\" of the motion \"Motion1\" does not parse: "
     "Unrecognized symbol -> \"end\""},
    {"LimitExpression", "\t\t\t\t\t1.0e-9", 0, 0, Edit::Replace, "\t\t\t\t\t1.0e-9)", 0,
     "the expression \"1.0e-9)\" after \"Tol\" of the limit \"Limit1\" does not parse: "
     "Unexpected text after the expression -> \")\""},
    {"GeneralMotionExpression", "\t\t\t\tAngle2", 0, 1, Edit::Replace, "\t\t\t\t\t2.0*(time", 0,
     "the expression \"2.0*(time\" after \"Angle2\" of the motion \"Motion3\" does not parse: "
     "Missing ) -> \"end\""},
    // Words the parser does not know are named: functions and constants it lacks, a constant
    // in capitals, the time in a limit (whose parser binds no name).
    {"MotionExpressionUnknownFunction", "\t\t\t\t\t2.0*pi*time", 0, 0, Edit::Replace,
     "\t\t\t\t\tsqrt(time)", 0,
     "the expression \"sqrt(time)\" after \"RotationZ\" of the motion \"Motion1\" does not parse: "
     "it does not know the word \"sqrt\""},
    {"MotionExpressionCapitalPi", "\t\t\t\t\t2.0*pi*time", 0, 0, Edit::Replace, "\t\t\t\t\tPI*time", 0,
     "the expression \"PI*time\" after \"RotationZ\" of the motion \"Motion1\" does not parse: "
     "it does not know the word \"PI\""},
    {"GeneralMotionExpressionUnknownConstant", "\t\t\t\tAngle2", 0, 1, Edit::Replace,
     "\t\t\t\t\t30*deg", 0,
     "the expression \"30*deg\" after \"Angle2\" of the motion \"Motion3\" does not parse: "
     "it does not know the word \"deg\""},
    {"LimitExpressionWithTime", "\t\t\t\t\t1.0e-9", 0, 0, Edit::Replace, "\t\t\t\t\texp(time)", 0,
     "the expression \"exp(time)\" after \"Tol\" of the limit \"Limit1\" does not parse: "
     "it does not know the word \"exp\""},
    // Settings.
    {"NonFiniteSetting", "\t\ttend", 0, 1, Edit::Replace, "\t\t\tnan", 0,
     "expected a finite number after \"tend\", found \"nan\""},
    {"ZeroHmax", "\t\thmax", 0, 1, Edit::Replace, "\t\t\t0", 0,
     "the setting \"hmax\" must be greater than 0, found 0"},
    {"NegativeHmin", "\t\thmin", 0, 1, Edit::Replace, "\t\t\t-1e-9", 0,
     "the setting \"hmin\" must be greater than 0, found -1.0000000000000001e-09"},
    {"HminAboveHmax", "\t\thmin", 0, 1, Edit::Replace, "\t\t\t2", 0,
     "the setting \"hmin\" = 2 must not exceed \"hmax\" = 0.5"},
    {"ErrorTolAboveTheBound", "\t\terrorTol", 0, 1, Edit::Replace, "\t\t\t1e308", 0,
     "the setting \"errorTol\" = 1e+308 must not exceed 0.01"},
    {"TooManySteps", "\t\thmax", 0, 1, Edit::Replace, "\t\t\t1.1920928955078125e-07", 0,
     "the setting \"hmax\" = 1.1920928955078125e-07 gives 16777216 steps from \"tstart\" to \"tend\", more "
     "than 10000000"},
    {"TooManySeriesValues", "\t\thout", 0, 1, Edit::Replace, "\t\t\t9.5367431640625e-07", 0,
     "the setting \"hout\" = 9.5367431640625e-07 gives 2097152 outputs from \"tstart\" to \"tend\", which with "
     "the input and initial states record 442499494 series values (211 each), more than 100000000"},
    {"ZeroHout", "\t\thout", 0, 1, Edit::Replace, "\t\t\t0", 0,
     "the setting \"hout\" must be greater than 0 when \"tend\" differs from \"tstart\", found 0"},
    {"TooManyOutputs", "\t\thout", 0, 1, Edit::Replace, "\t\t\t1e-8", 0,
     "the setting \"hout\" = 1e-08 gives 200000000 outputs from \"tstart\" to \"tend\", more than 10000000"},
    // The time series.
    {"NumberLineWithoutInput", "TimeSeries", 0, 1, Edit::Replace, "Number\t1\t2\t3\t", 0,
     "expected the line \"Number\tInput\" of the time series, found \"Number\t1\t2\t3\t\""},
    {"NumberLineOfAnotherLength", "TimeSeries", 0, 1, Edit::Replace, "Number\tInput\t1\t2\t", 0,
     "expected 3 column numbers, one per time of the \"Time\" line, found 2"},
    {"TimeLineMissing", "TimeSeries", 0, 2, Edit::Delete, "", 0,
     "expected the line \"Time\tInput\" of the time series, found \"AssemblySeries\t/Assembly1\""},
    {"AssemblyHeaderWithoutItsWord", "AssemblySeries\t/Assembly1", 0, 0, Edit::Replace, "Series\t/Assembly1",
     0, "expected the line \"AssemblySeries\" of the time series, found \"Series\t/Assembly1\""},
    {"HeaderNamingNoPart", "PartSeries\t/Assembly1/Part1", 0, 0, Edit::Replace,
     "PartSeries\t/Assembly1/PartX", 0,
     "the series names the part \"/Assembly1/PartX\", which the assembly does not hold"},
    {"HeaderNamingNoItem", "PartSeries\t/Assembly1/Part1", 0, 0, Edit::Replace, "PartSeries", 0,
     "the series names the part \"\", which the assembly does not hold"},
    {"SecondSeriesOfAPart", "PartSeries\t/Assembly1/Part RefPoint RefSurfaces tionSeries ", 0, 0,
     Edit::Replace, "PartSeries\t/Assembly1/Part1", 0,
     "a second series of the part \"/Assembly1/Part1\", which has one"},
    {"JointHeaderOfAnotherKind", "RevoluteJointSeries\t/Assembly1/RevoluteJoint1", 0, 0, Edit::Replace,
     "FixedJointSeries\t/Assembly1/RevoluteJoint1", 0,
     "expected \"RevoluteJointSeries\" before the joint \"/Assembly1/RevoluteJoint1\", found "
     "\"FixedJointSeries\""},
    {"MotionHeaderWithoutItsWord", "RotationalMotionSeries\t/Assembly1/Motion1", 0, 0, Edit::Replace,
     "RotationalMotion\t/Assembly1/Motion1", 0,
     "expected the series of a motion, found \"RotationalMotion\t/Assembly1/Motion1\""},
    {"HeaderNamingNoMotion", "RotationalMotionSeries\t/Assembly1/Motion1", 0, 0, Edit::Replace,
     "RotationalMotionSeries\t/Assembly1/Motion9", 0,
     "the series names the motion \"/Assembly1/Motion9\", which the assembly does not hold"},
    {"RowWithoutItsLabel", "PartSeries\t/Assembly1/Part1", 0, 2, Edit::Replace, "\t1\t2\t3\t4\t", 0,
     "expected the row \"Y\" of the series of \"/Assembly1/Part1\", found \"\t1\t2\t3\t4\t\""},
    {"RowOfAnotherLength", "PartSeries\t/Assembly1/Part1", 0, 1, Edit::Replace, "X\t1\t2\t3\t", 0,
     "expected 4 numbers in the row \"X\" of the series of \"/Assembly1/Part1\" (one per time), found 3"},
    {"RowWithAWord", "PartSeries\t/Assembly1/Part1", 0, 1, Edit::Replace, "X\t1\t2\tthree\t4", 0,
     "expected a number in the row \"X\" of the series of \"/Assembly1/Part1\", found \"three\""},
    {"SeriesCutShort", "PartSeries\t/Assembly1/Part1", 0, 5, Edit::CutAfter, "", 1,
     "expected the row \"Bryantz\" of the series of \"/Assembly1/Part1\", found the end of the file"},
    // The failures whose type and message the format fixes: logged with the place.
    {"MisspeltJointKind", "\t\t\tRevoluteJoint", 0, 0, Edit::Replace, "\t\t\tRevolutJoint", 0,
     "expected a joint kind line or \"Motions\", found \"\t\t\tRevolutJoint\"", true},
    {"KindLineWithATrailingBlank", "\t\t\tRotationLimit", 0, 0, Edit::Replace, "\t\t\tRotationLimit ", 0,
     "expected a limit kind line or \"GeneralConstraintSets\", found \"\t\t\tRotationLimit \"", true},
    {"MissingMotionsLine", "\t\tMotions", 0, 0, Edit::Delete, "", 0,
     "expected a joint kind line or \"Motions\", found \"\t\t\tRotationalMotion\"", true},
    {"ReferenceCurve", "\tRefCurves", 0, 0, Edit::InsertAfter, "\t\tCurve1", 1,
     "a reference curve, which this solver does not read", true},
    {"ReferenceSurface", "\t\t\tRefSurfaces", 0, 0, Edit::InsertAfter, "\t\t\t\tSurface1", 1,
     "a reference surface, which this solver does not read", true},
    {"KinematicIJ", "\tKinematicIJs", 0, 0, Edit::InsertAfter, "\t\tRevoluteJoint", 1,
     "a line inside \"KinematicIJs\", which this solver does not read", true},
    {"GeneralConstraintSet", "\t\tGeneralConstraintSets", 0, 0, Edit::InsertAfter, "\t\t\tSet1", 1,
     "a line inside \"GeneralConstraintSets\", which this solver does not read", true},
    {"UnreadableBoolean", "\t\tisForward", 0, 1, Edit::Replace, "\t\t\tno", 0,
     "expected \"true\" or \"false\" after \"isForward\", found \"\t\t\tno\"", true},
};

class KRDLFormatMalformed : public ::testing::TestWithParam<Malformed> {};

// Copies the lines before the edited one, lets the edit decide what stands in its place, then adds
// the rest. The result is the file's text, and `editedLine` receives the number that the place has
// in it, so the caller can use that number only after the call.
std::string edited(const std::vector<std::string>& lines, const Malformed& c, std::size_t& editedLine) {
    int seen = 0;
    std::size_t at = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The count moves only on a line equal to the anchor, because && skips its right side
        // otherwise. With occurrence 1 the first match compares 0 with 1 and leaves seen at 1, and
        // the second match is taken.
        if (lines[i] == c.anchor && seen++ == c.occurrence) {
            at = i + static_cast<std::size_t>(c.offset);
            break;
        }
    }
    EXPECT_LT(at, lines.size()) << "anchor not found: " << c.anchor;
    // Stops short of index `at`: the edited line is not copied here, so Replace and Delete need
    // not take it out again.
    std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
    switch (c.edit) {
    case Edit::Replace:
        out.push_back(c.text);
        break;
    // Nothing is added, so the line below moves up into the deleted line's number. That is why
    // these rows have reported 0 and a message that quotes the following line: with
    // "\tKinematicIJs" gone, "\tConstraintSets" is found in its place.
    case Edit::Delete:
        break;
    case Edit::InsertAfter:
        out.push_back(lines[at]);
        out.push_back(c.text);
        break;
    // The edited line becomes the last one. The reader misses something only on the line after it,
    // so these rows report 1 and find the end of the file.
    case Edit::CutAfter:
        out.push_back(lines[at]);
        break;
    }
    // The tail starts at at + 1, past the edited line, which has been kept, replaced or dropped
    // above. Adding it after CutAfter would undo the cut.
    if (c.edit != Edit::CutAfter)
        out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(at + 1), lines.end());
    editedLine = at + 1; // numbered from 1
    return joinLines(out, out.size());
}

TEST_P(KRDLFormatMalformed, GivesItsErrorAtItsLine) {
    const Malformed& c = GetParam();
    auto model = fullModel();
    // Rows anchored on "TimeSeries" and on the series headers need this call, as a model without
    // recorded times is written without that section.
    fillSeries(*model);
    std::size_t line = 0;
    const std::string text = edited(splitLines(written(*model)), c, line);
    const std::string expected =
        "m.krdl:" + std::to_string(line + static_cast<std::size_t>(c.reported)) + ": " + c.message;
    if (c.stops) {
        ::testing::internal::CaptureStdout();
        // The capture is ended on the path without an error and on the path with the expected one,
        // since googletest allows one capture of standard output at a time. It is ended before the
        // checks, so that the messages of a failing check are not swallowed with it.
        try {
            readText(text);
            ::testing::internal::GetCapturedStdout();
            FAIL() << "no error";
        } catch (const SimulationStoppingError& e) {
            const std::string log = ::testing::internal::GetCapturedStdout();
            // The text of the exception is the same for every row of this kind, so it tells
            // nothing about the place; the log and the detail below carry that.
            EXPECT_STREQ(e.what(), "To be implemented.");
            // Equality makes the message the whole output: one line, ended once, with nothing
            // logged before or after it.
            EXPECT_EQ(log, expected + "\n");
            // The place travels with the exception too, for a host that drops the log.
            const auto* stop = dynamic_cast<const KRDLFormatStop*>(&e);
            ASSERT_NE(stop, nullptr);
            EXPECT_EQ(stop->detail(), expected);
        }
    } else {
        try {
            readText(text);
            FAIL() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

// The row's name becomes the last part of the test's name, as in
// Files/KRDLFormatMalformed.GivesItsErrorAtItsLine/ZeroHmax. Googletest accepts letters, digits
// and underscores there and needs each name once, so a new row must have a name of that form that
// no other row has.
INSTANTIATE_TEST_SUITE_P(Files, KRDLFormatMalformed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Malformed>& info) {
                             return std::string(info.param.name);
                         });

// The end of the file is reported as the line after the last: 1 for the empty text, 2 for one line
// without a line end, 3 for two lines. The final line end of the third text does not count as
// opening a third line.
TEST(KRDLFormatMalformedFiles, EmptyAndOneLineFiles) {
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"", "m.krdl:1: expected the header line \"BrisalSolver\", found the end of the file"},
             {"BrisalSolver", "m.krdl:2: expected the line \"Assembly\", found the end of the file"},
             {"BrisalSolver\nAssembly\n",
              "m.krdl:3: expected \"Notes\" at level 1, found the end of the file"}}) {
        try {
            readText(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// A file cut after any line either raises one of the two errors or, where the cut falls after a
// whole model section or series block, reads as the model that far; cut inside the model
// sections it always raises.
TEST(KRDLFormatMalformedFiles, CutAtEveryLine) {
    // The loop below reads the text once for each cut, so the time taken grows about with the
    // square of its length, and a small model is used in place of the full one.
    auto model = smallModel();
    fillSeries(*model);
    const std::string text = written(*model);
    const auto lines = splitLines(text);
    // Index of the "TimeSeries" line, which is also the number of lines before it, so the same
    // value serves as a count for joinLines.
    std::size_t modelEnd = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "TimeSeries")
            modelEnd = i;
    }
    ASSERT_GT(modelEnd, 0u);
    const std::string modelOnly = joinLines(lines, modelEnd);
    std::size_t reads = 0;
    for (std::size_t count = 0; count <= lines.size(); ++count) {
        std::string cut = joinLines(lines, count);
        std::shared_ptr<KRDLAssembly> a;
        try {
            ::testing::internal::CaptureStdout();
            a = readText(cut);
            ::testing::internal::GetCapturedStdout();
        } catch (const std::invalid_argument&) {
            ::testing::internal::GetCapturedStdout();
            // The condition fails only for count == modelEnd: a cut there leaves a complete model
            // without series and has to read. Beyond it an error is allowed, as the cut may fall
            // inside a series block.
            EXPECT_TRUE(count < modelEnd || count > modelEnd) << count;
            continue;
        } catch (const SimulationStoppingError&) {
            ::testing::internal::GetCapturedStdout();
            ADD_FAILURE() << "a cut is not a failure the format names itself: line " << count;
            continue;
        }
        ASSERT_TRUE(a);
        // The other half of the rule: before modelEnd the reader has to raise, so reaching this
        // line with a smaller count means that an incomplete model was accepted.
        EXPECT_GE(count, modelEnd) << "a model cut short read without an error";
        ++reads;
        if (count == modelEnd) {
            // With the lines before "TimeSeries" kept and none after, the text written back has no
            // series section, and times is an empty row and not null.
            EXPECT_EQ(written(*a), modelOnly);
            EXPECT_TRUE(a->times->empty());
        }
        // Whatever reads writes a file that reads back the same.
        EXPECT_EQ(written(*readText(written(*a))), written(*a));
    }
    // The cut at modelEnd gives one; at least one further cut, after a whole series block or at
    // the end of the file, has to read too.
    EXPECT_GE(reads, 2u);
    // The full file without its last line end reads too.
    std::string noEnd = text;
    // The text ends in a line end, so this removes just that character. The comparison is with the
    // full text because the writer puts the line end back.
    noEnd.pop_back();
    EXPECT_EQ(written(*readText(noEnd)), text);
}

} // namespace
} // namespace Qor
