// What the reader and a run say about a motion's expression: the function a run cannot
// differentiate is named when the file is read and again when the run stops on it, and a motion
// whose own markers a MotionJoint overrides is pointed out. The shipped pendulum is the fixture:
// its motion is the only line that each case changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mechanisms/CaptureLog.h"
#include "numerics/Exceptions.h"
#include "textmodel/DemoRunFolder.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLFormatFixture.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor::testing {
namespace {

using krdlformat::readText;

// Each case swaps one stretch of the shipped pendulum file, reads the result with readText while
// capturedLog collects the log, and compares the warning lines with exact texts. The place
// expected in a warning comes from motionKindLine, which looks at the unchanged file, so a
// replacement must not move that line. Apart from the limits case, which only reads, the cases
// then call runKINEMATIC and check how the run ended, what it reported or the positions it
// produced.
std::string pendulumText() {
    return readFile(repositoryRoot() / "examples" / "models" / "pendulum.krdl");
}

// The pendulum with its first occurrence of `from` replaced by `to`.
std::string pendulumWith(const std::string& from, const std::string& to) {
    // Works on a fresh copy of the file's text, so no case sees another's replacement.
    std::string text = pendulumText();
    const size_t at = text.find(from);
    // A missing `from` fails the test but still returns the unchanged text. EXPECT is needed here,
    // since the ASSERT macros return without a value and do not compile in a function that returns
    // one.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Matches the word anywhere in a line and keeps the log's order, so the tests that index the
// result first check that it has exactly one entry.
std::vector<std::string> linesContaining(const std::string& log, const std::string& word) {
    std::vector<std::string> found;
    for (const auto& line : linesOf(log)) {
        if (line.find(word) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// The line of the motion's kind line "RotationalMotion" in the pendulum file.
size_t motionKindLine() {
    const auto lines = linesOf(pendulumText());
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] == "\t\t\tRotationalMotion") {
            return i + 1;
        }
    }
    // Reports the failure and returns 0, which no real line has, so a message built from it cannot
    // match by accident.
    ADD_FAILURE() << "no motion in the pendulum";
    return 0;
}

struct Undifferentiable {
    // Becomes the suffix of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* expression;
    const char* function; // "" when a run differentiates it
};

// GoogleTest finds this through the argument's namespace, so it must stay next to the struct.
// Without it a failing case would be printed as the raw bytes of its pointers.
void PrintTo(const Undifferentiable& c, std::ostream* os) {
    *os << c.name;
}

// The function named is the one that cannot be differentiated, not the outermost:
// "sin(2*abs(time))" must give "abs". A power counts only when time stands on both sides:
// "time^time" gives "^", while "cos(time)^2 + 2^time" gives nothing.
const Undifferentiable kExpressions[] = {
    {"Abs", "abs(time)", "abs"},
    {"Asin", "asin(0.5*time)", "asin"},
    {"Arcsin", "arcsin(0.5*time)", "arcsin"},
    {"Arctan", "arctan(time)", "arctan"},
    {"InsideASine", "sin(2*abs(time))", "abs"},
    {"TimeToThePowerOfTime", "time^time", "^"},
    // Folded to constants before a run differentiates: nothing to say.
    {"AbsOfAConstant", "abs(-2)*time", ""},
    {"ArctanOfAConstant", "4*arctan(1)*time", ""},
    {"PowersAndTrigonometry", "cos(time)^2 + 2^time", ""},
    {"Rampstep", "rampstep(time, 0, 0, 1, 1)", ""},
    {"Spline", "spline(time, 3, 0, 0, 1, 1, 2, 0, 3, 1)", ""},
    {"Piecewise", "piecewise(time, functions(time, 1), transitions(1))", ""},
};

class KRDLUndifferentiable : public ::testing::TestWithParam<Undifferentiable> {};

TEST_P(KRDLUndifferentiable, IsNamedWhenReadAndWhenTheRunStops) {
    const Undifferentiable& c = GetParam();
    const std::string expression = c.expression;
    const std::string function = c.function;
    // Asks for the name without any model first, so a failure here separates a wrong name from a
    // wrong message below.
    EXPECT_EQ(krdlUndifferentiableFunction(expression), function);

    std::shared_ptr<KRDLAssembly> model;
    // The warning quotes the replaced expression alone, so "pi*time" has to be the whole text of
    // the motion's RotationZ and its first occurrence in the file.
    const std::string readLog =
        capturedLog([&] { model = readText(pendulumWith("pi*time", expression), "pendulum.krdl"); });
    // readText returns null when the second line is not "Assembly", and the run below dereferences
    // the model.
    ASSERT_TRUE(model);
    const auto warnings = linesContaining(readLog, "warning");
    if (function.empty()) {
        EXPECT_TRUE(warnings.empty()) << readLog;
    } else {
        // Demands exactly one warning, and stops the test before warnings[0] is read from an empty
        // list.
        ASSERT_EQ(warnings.size(), 1u) << readLog;
        EXPECT_EQ(warnings[0], "Qor: pendulum.krdl:" + std::to_string(motionKindLine()) +
                                   ": warning: the motion \"/Assembly1/Motion1\": RotationZ \"" + expression +
                                   "\" uses " + function +
                                   ", which a run cannot differentiate: a run stops with \"To be implemented.\"");
    }

    // The warning does not keep the model from being read, so the same model is run. A run that
    // stops shows it through lastRunStopped and not through an exception reaching the test.
    const std::string runLog = capturedLog([&] { model->runKINEMATIC(); });
    if (function.empty()) {
        EXPECT_FALSE(model->lastRunStopped()) << model->lastRunReport();
        return;
    }
    ASSERT_TRUE(model->lastRunStopped());
    // The error keeps its text; the report and the line logged with it say what stopped the run.
    EXPECT_EQ(model->lastRunMessage(), "To be implemented.");
    // Shared by the report and the log line. For the case Abs the report is: To be implemented.
    // RotationZ "abs(time)" of /Assembly1/Motion1 uses abs, which a run cannot differentiate.
    const std::string cause =
        "RotationZ \"" + expression + "\" of /Assembly1/Motion1 uses " + function + ", which a run cannot differentiate";
    EXPECT_EQ(model->lastRunReport(), "To be implemented. " + cause + ".");
    // Comparing whole vectors checks the number of lines as well as the text: the stop must be
    // logged once.
    EXPECT_EQ(linesContaining(runLog, "Qor: To be implemented."),
              std::vector<std::string>{"Qor: To be implemented. " + cause + "."});
}

INSTANTIATE_TEST_SUITE_P(Expressions, KRDLUndifferentiable, ::testing::ValuesIn(kExpressions),
                         [](const ::testing::TestParamInfo<Undifferentiable>& info) {
                             return std::string(info.param.name);
                         });

// A plain TEST may share the name of the parameterised class because the instantiated suite is
// registered under the prefix "Expressions/".
TEST(KRDLUndifferentiable, LimitsAreOnlyEvaluatedSoTheyGetNoWarning) {
    // Begins with the "Limits" line that it replaces, so the heading stays and the block becomes
    // the first entry under it. The number of tabs gives the nesting, so it must match the levels
    // of the file.
    const std::string limits = "\t\tLimits\n"
                               "\t\t\tRotationLimit\n"
                               "\t\t\t\tName\n\t\t\t\t\tLimit1\n"
                               "\t\t\t\tMarkerI\n\t\t\t\t\t/Assembly1/Part1/Marker1\n"
                               "\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/Marker1\n"
                               "\t\t\t\tMotionJoint\n\t\t\t\t\t/Assembly1/Joint1\n"
                               "\t\t\t\tLimit\n\t\t\t\t\tabs(-3)*arctan(1)\n"
                               "\t\t\t\tType\n\t\t\t\t\t=<\n"
                               "\t\t\t\tTol\n\t\t\t\t\tabs(1.0e-9)\n";
    std::shared_ptr<KRDLAssembly> model;
    const std::string log =
        capturedLog([&] { model = readText(pendulumWith("\t\tLimits\n", limits), "pendulum.krdl"); });
    ASSERT_TRUE(model);
    // Proves that the inserted block was read as a limit; a block that was skipped would give no
    // warning either.
    ASSERT_EQ(model->limits->size(), 1u);
    EXPECT_TRUE(linesContaining(log, "warning").empty()) << log;
}

// The motion block's marker lines, given in front of its MotionJoint.
struct OwnMarkers {
    const char* name;
    const char* markerI;
    const char* markerJ;
    // False only when both markers equal those of the joint, each in its own place.
    bool warns;
};

void PrintTo(const OwnMarkers& c, std::ostream* os) {
    *os << c.name;
}

// The comparison goes by place: "Swapped" names the joint's two markers and still warns. In
// "OneDiffers" MarkerI agrees with the joint and MarkerJ alone does not.
const OwnMarkers kOwnMarkers[] = {
    {"SameAsTheJoint", "/Assembly1/Part1/Marker1", "/Assembly1/Marker1", false},
    {"Swapped", "/Assembly1/Marker1", "/Assembly1/Part1/Marker1", true},
    {"OneDiffers", "/Assembly1/Part1/Marker1", "/Assembly1/Part1/Marker1", true},
};

class KRDLMotionJointMarkers : public ::testing::TestWithParam<OwnMarkers> {};

TEST_P(KRDLMotionJointMarkers, OneWarningWhenTheJointsMarkersReplaceOthers) {
    const OwnMarkers& c = GetParam();
    // Starts at the motion's name line so that the marker lines found are the motion's, even if
    // another block names the same markers. The replacement has as many lines as the original, so
    // line numbers stay as they were.
    const std::string original = "\t\t\t\t\tMotion1\n"
                                 "\t\t\t\tMarkerI\n\t\t\t\t\t/Assembly1/Part1/Marker1\n"
                                 "\t\t\t\tMarkerJ\n\t\t\t\t\t/Assembly1/Marker1\n";
    const std::string own = std::string("\t\t\t\t\tMotion1\n") + "\t\t\t\tMarkerI\n\t\t\t\t\t" + c.markerI +
                            "\n" + "\t\t\t\tMarkerJ\n\t\t\t\t\t" + c.markerJ + "\n";
    std::shared_ptr<KRDLAssembly> model;
    const std::string log = capturedLog([&] { model = readText(pendulumWith(original, own), "pendulum.krdl"); });
    ASSERT_TRUE(model);
    const auto warnings = linesContaining(log, "warning");
    if (!c.warns) {
        EXPECT_TRUE(warnings.empty()) << log;
    } else {
        ASSERT_EQ(warnings.size(), 1u) << log;
        EXPECT_EQ(warnings[0], "Qor: pendulum.krdl:" + std::to_string(motionKindLine()) +
                                   ": warning: the motion \"/Assembly1/Motion1\" gives the MotionJoint "
                                   "\"/Assembly1/Joint1\", so it acts between that joint's markers "
                                   "\"/Assembly1/Part1/Marker1\" and \"/Assembly1/Marker1\"; its own MarkerI \"" +
                                   std::string(c.markerI) + "\" and MarkerJ \"" + c.markerJ + "\" are not used");
    }
    // The joint's markers are used, and the run is that of the shipped model.
    const auto& motion = model->motions->at(0);
    // Checked before any run, so the joint's markers must already be in place when reading ends.
    EXPECT_EQ(motion->markerI, "/Assembly1/Part1/Marker1");
    EXPECT_EQ(motion->markerJ, "/Assembly1/Marker1");
    std::shared_ptr<KRDLAssembly> shipped;
    capturedLog([&] {
        shipped = readText(pendulumText(), "pendulum.krdl");
        shipped->runKINEMATIC();
        model->runKINEMATIC();
    });
    ASSERT_FALSE(model->lastRunStopped()) << model->lastRunReport();
    const auto& part = *model->parts->at(0);
    const auto& shippedPart = *shipped->parts->at(0);
    // The loop takes its bound from one model and indexes both, so differing lengths must end the
    // test here.
    ASSERT_EQ(part.xs->size(), shippedPart.xs->size());
    for (size_t i = 0; i < part.xs->size(); i++) {
        // Exact equality and not a tolerance: with the same markers both runs do the same
        // arithmetic, so each position must agree to the last bit.
        EXPECT_EQ(part.xs->at(i), shippedPart.xs->at(i));
        EXPECT_EQ(part.ys->at(i), shippedPart.ys->at(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Markers, KRDLMotionJointMarkers, ::testing::ValuesIn(kOwnMarkers),
                         [](const ::testing::TestParamInfo<OwnMarkers>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Qor::testing
