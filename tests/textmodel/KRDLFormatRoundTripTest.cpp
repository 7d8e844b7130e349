// A model written, read and written again gives the same text, byte for byte, and the same values,
// bit for bit; a model with series gives them back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "KRDLFormatFixture.h"
#include "numerics/DiagonalMatrix.h"
#include "numerics/FullColumn.h"

namespace Qor {
namespace {

using namespace krdlformat;

// Models go out through the writer and back through the reader, and the tests compare the two
// texts and then the values themselves. sameBits is the base of the matrix and row helpers, which
// stop at a wrong size or a null row. Series recorded under names such as xs come back under inxs,
// and a model that has not been run since it was read writes those input series, which is what
// lets a second text equal the first. The last tests turn to the writer alone: a stream with
// another locale, and models it must refuse.
bool sameBits(double a, double b) {
    // Comparing bytes tells 0.0 from -0.0 and finds a last digit lost in the text; == would let
    // the sign of zero pass, and it would call a NaN unequal to itself.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A wrong row count ends this helper but not the calling test, as ASSERT only returns from the
// function it stands in, so the caller's later checks still run. The rows themselves are taken to
// hold three values.
void expectSameMatrix(const FullMatrix<double>& a, const FullMatrix<double>& b) {
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(sameBits((*a[i])[j], (*b[i])[j])) << i << "," << j;
}

TEST(KRDLFormatRoundTrip, FullModelWritesReadsAndWritesTheSameText) {
    auto model = fullModel();
    const std::string first = written(*model);
    auto again = readText(first);
    ASSERT_TRUE(again);
    EXPECT_EQ(written(*again), first);

    // Through the file entry points as well.
    const auto path = std::filesystem::temp_directory_path() / "KRDLFormatRoundTrip.krdl";
    model->outputFile(path.string());
    auto fromFile = KRDLAssembly::assemblyFromFile(path.string());
    std::ifstream in(path, std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, first);
    EXPECT_EQ(written(*fromFile), first);
    std::filesystem::remove(path);
}

TEST(KRDLFormatRoundTrip, ValuesComeBackBitForBit) {
    auto model = fullModel();
    auto back = readText(written(*model));
    ASSERT_TRUE(back);

    EXPECT_EQ(back->name, "Assembly1");
    EXPECT_EQ(back->notes, model->notes);
    expectSameMatrix(*back->rotationMatrix, *model->rotationMatrix);
    ASSERT_EQ(back->refPoints->size(), 1u);
    const auto& groundMarkers = *back->refPoints->at(0)->markers;
    ASSERT_EQ(groundMarkers.size(), 2u);
    // The name holds a keyword of the format, so this fails if the reader looks for "RefCurves"
    // anywhere in a line and not for a line equal to it.
    EXPECT_EQ(groundMarkers[1]->name, "Marker RefCurves");
    EXPECT_TRUE(sameBits((*groundMarkers[0]->position3D)[1], -2.5e149));
    EXPECT_TRUE(sameBits((*groundMarkers[0]->position3D)[0], 1e-17));

    ASSERT_EQ(back->parts->size(), 2u);
    auto& part1 = *back->parts->at(0);
    auto& original1 = *model->parts->at(0);
    expectSameMatrix(*part1.rotationMatrix, *original1.rotationMatrix);
    // 1/7 has no finite binary or decimal form, so it comes back with the same bits only if enough
    // digits are written; 17 significant ones suffice for a double.
    EXPECT_TRUE(sameBits((*part1.omega3D)[2], 1.0 / 7.0));
    EXPECT_EQ(*part1.featureOrder, *original1.featureOrder);
    auto& mass = *part1.principalMassMarker;
    EXPECT_EQ(mass.mass, 2.5);
    EXPECT_EQ(mass.density, 7.85);
    EXPECT_TRUE(sameBits((*mass.momentOfInertias)[2], 1.0 / 3.0));
    expectSameMatrix(*mass.rotationMatrix, *original1.principalMassMarker->rotationMatrix);
    EXPECT_EQ(mass.owner, &part1);
    // The blank at the end belongs to the name, and the lookup below has to keep it in front of
    // the slash.
    EXPECT_EQ(back->parts->at(1)->name, "Part RefPoint RefSurfaces tionSeries ");
    EXPECT_EQ(back->markerAt("/Assembly1/Part RefPoint RefSurfaces tionSeries /PrincipalMassMarker")->name,
              "PrincipalMassMarker");

    ASSERT_EQ(back->joints->size(), 22u);
    for (std::size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(back->joints->at(i)->classname(), model->joints->at(i)->classname());
        EXPECT_EQ(back->joints->at(i)->owner, back.get());
    }
    auto gear = std::dynamic_pointer_cast<KRDLGearJoint>(back->jointAt("/Assembly1/GearJoint1"));
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->radiusI, 2.0);
    EXPECT_EQ(gear->radiusJ, 3.0);
    EXPECT_EQ(std::dynamic_pointer_cast<KRDLPlanarJoint>(back->jointAt("/Assembly1/PlanarJoint1"))->offset,
              0.25);

    ASSERT_EQ(back->motions->size(), 4u);
    auto general = std::dynamic_pointer_cast<KRDLGeneralMotion>(back->motions->at(2));
    ASSERT_TRUE(general);
    EXPECT_EQ(*general->rIJI, (std::vector<std::string>{"0.1*time", "0.0", "-time"}));
    EXPECT_EQ(*general->angIJJ, (std::vector<std::string>{"time", "2.0*time", "0.5"}));
    EXPECT_EQ(*general->rotationOrder, (std::vector<size_t>{3, 1, 2}));
    // A motion with a motion joint takes the joint's markers.
    EXPECT_EQ(back->motions->at(3)->markerI, "/Assembly1/Marker1");

    ASSERT_EQ(back->limits->size(), 2u);
    EXPECT_EQ(back->limits->at(0)->limit, "30.0 * pi/180.0");
    EXPECT_EQ(back->limits->at(1)->type, "=>");

    EXPECT_EQ(back->simulationParameters->hmin, 1e-8);
    EXPECT_EQ(back->simulationParameters->errorTol, 1e-7);
    EXPECT_TRUE(back->simulationParameters->errorTolGiven);
    EXPECT_FALSE(back->animationParameters->isForward);
    EXPECT_EQ(back->animationParameters->framesPerSecond, 25u);
    EXPECT_EQ((*back->constantGravity->g)[1], -9.81);
    EXPECT_TRUE(back->times->empty());
}

// Two NaNs count as equal whatever their bits, because the text can say that a value is not a
// number but not carry its payload. Other values, infinities and signed zeros included, must match
// bit for bit.
void expectSameRow(const std::shared_ptr<FullRow<double>>& a, const std::shared_ptr<FullRow<double>>& b) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->size(), b->size());
    for (std::size_t i = 0; i < a->size(); ++i)
        EXPECT_TRUE(sameBits((*a)[i], (*b)[i]) || (std::isnan((*a)[i]) && std::isnan((*b)[i])));
}

TEST(KRDLFormatRoundTrip, SeriesOfARunComeBackAsInputSeries) {
    auto model = fullModel();
    fillSeries(*model);
    const std::string first = written(*model);
    // The input column stands as the word "Input" with no number or time of its own, so these
    // lines hold three numbers while the rows of the series hold four values. The times 0.05 and
    // 0.1 show 17 significant digits.
    EXPECT_NE(
        first.find(
            "\nNumber\tInput\t1\t2\t3\t\nTime\tInput\t0\t0.050000000000000003\t0.10000000000000001\t\n"),
        std::string::npos);
    EXPECT_NE(first.find("\nRevoluteJointSeries\t/Assembly1/RevoluteJoint1\nFXonI\t"), std::string::npos);
    EXPECT_NE(first.find("\nGeneralMotionSeries\t/Assembly1/Motion3\n"), std::string::npos);

    auto back = readText(first);
    ASSERT_TRUE(back);
    expectSameRow(back->times, model->times);
    expectSameRow(back->inxs, model->xs);
    expectSameRow(back->inalpzs, model->alpzs);
    for (std::size_t i = 0; i < model->parts->size(); ++i) {
        expectSameRow(back->parts->at(i)->inbryys, model->parts->at(i)->bryys);
        expectSameRow(back->parts->at(i)->invzs, model->parts->at(i)->vzs);
    }
    for (std::size_t i = 0; i < model->joints->size(); ++i)
        expectSameRow(back->joints->at(i)->intzs, model->joints->at(i)->tzs);
    for (std::size_t i = 0; i < model->motions->size(); ++i)
        expectSameRow(back->motions->at(i)->infxs, model->motions->at(i)->fxs);
    // Not run since it was read, the model writes its input series: the same file again.
    EXPECT_EQ(written(*back), first);
}

TEST(KRDLFormatRoundTrip, ARunItemIsWrittenWithItsInputPose) {
    auto model = fullModel();
    fillSeries(*model);
    auto& part = *model->parts->at(0);
    // The pose of the input state, near a pitch of 90° where the Bryant angles lose digits.
    auto input = rotation(0.2, 1.0, 0.1, 1.5707963);
    part.bryxs = std::make_shared<FullRow<double>>(std::vector<double>{0.3, 0, 0, 0});
    // At this pitch the cosine is about 2.7e-8. Matrix entries multiplied by it keep next to
    // nothing of the other two angles, so a matrix rebuilt from the angles could not be relied on
    // to have the bits of the original.
    part.bryys = std::make_shared<FullRow<double>>(std::vector<double>{1.5707963, 0, 0, 0});
    part.bryzs = std::make_shared<FullRow<double>>(std::vector<double>{-0.2, 0, 0, 0});
    // The writer takes the matrix from here and not from the angle rows, which is what the bit
    // comparison below relies on.
    part.inputRotationMatrix = input;
    part.setPosition3D(9, 9, 9); // a later pose left in the members
    auto back = readText(written(*model));
    ASSERT_TRUE(back);
    expectSameMatrix(*back->parts->at(0)->rotationMatrix, *input);
    EXPECT_TRUE(sameBits((*back->parts->at(0)->position3D)[0], (*part.xs)[0]));
}

// The lexical rules that decide how a hand-edited or foreign file reads.
TEST(KRDLFormatRoundTrip, LexicalVariantsReadAsTheWrittenFile) {
    const std::string text = written(*fullModel());
    auto reference = written(*readText(text));

    // Starts with the UTF-8 byte order mark, and the loop ends each line in "\r\n". The reader has
    // to drop both: a mark left in place would spoil the header line, and a carriage return left
    // in a name is an error.
    std::string crlf = "\xEF\xBB\xBF";
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(written(*readText(crlf)), reference);

    // Blanks in place of the tabs between values, no trailing tab, blank lines at the end, no last
    // line end.
    std::string blanks = text;
    // Pattern and replacement are both 8 characters long, and the replacement no longer matches,
    // so searching again from the same position goes forward and ends. Where the three zeros are
    // the whole line, the first tab of the pattern is the last of the line's indentation, so such
    // a line also loses a tab of its level.
    for (std::size_t at = 0; (at = blanks.find("\t0\t0\t0\t\n", at)) != std::string::npos;)
        blanks.replace(at, 8, " 0  0 0\n");
    blanks.pop_back();
    EXPECT_EQ(written(*readText(blanks + "\n\n \t\n")), reference);
    EXPECT_EQ(written(*readText(blanks)), reference);
}

TEST(KRDLFormatRoundTrip, OptionalLinesAndTheFormatsEdgeCases) {
    // A gear joint with radiusJ and no radiusI, an angle joint last without theIzJz, a rotational
    // motion without marker lines, no Limits section, a boolean inside a longer word.
    const std::string text =
        "BrisalSolver\nAssembly\n\tNotes\n\t\t\n\tName\n\t\tA\n\tPosition3D\n\t\t0 0 "
        "0\n\tRotationMatrix\n\t\t1 0 0\n"
        "\t\t0 1 0\n\t\t0 0 1\n\tVelocity3D\n\t\t0 0 0\n\tOmega3D\n\t\t0 0 "
        "0\n\tRefPoints\n\tRefCurves\n\tRefSurfaces\n"
        "\tParts\n\tKinematicIJs\n\tConstraintSets\n\t\tJoints\n\t\t\tGearJoint\n\t\t\t\tName\n\t\t\t\t\tG  "
        "\n"
        "\t\t\t\tMarkerI\n\t\t\t\t\t/A/M1\n\t\t\t\tMarkerJ\n\t\t\t\t\t/A/M2\n\t\t\t\tradiusJ\n\t\t\t\t\t2.5\n"
        "\t\t\tAngleJoint\n\t\t\t\tName\n\t\t\t\t\tJ\n\t\t\t\tMarkerI\n\t\t\t\t\t/A/"
        "M1\n\t\t\t\tMarkerJ\n\t\t\t\t\t/A/M2\n"
        "\t\tMotions\n\t\t\tRotationalMotion\n\t\t\t\tName\n\t\t\t\t\tR\n\t\t\t\tMotionJoint\n\t\t\t\t\t/A/"
        "J\n"
        "\t\t\t\tRotationZ\n\t\t\t\t\ttime\n\t\tGeneralConstraintSets\n\tForceTorques\n\tConstantGravity\n\t"
        "\t0 0 0\n"
        "\tSimulationParameters\n\t\ttstart\n\t\t\t0\n\t\ttend\n\t\t\t1\n\t\thmin\n\t\t\t1e-"
        "9\n\t\thmax\n\t\t\t1\n"
        "\t\thout\n\t\t\t0.1\n\t\terrorTol\n\t\t\t1e-"
        "6\n\tAnimationParameters\n\t\tnframe\n\t\t\t1\n\t\ticurrent\n"
        "\t\t\t1\n\t\tistart\n\t\t\t1\n\t\tiend\n\t\t\t1\n\t\tisForward\n\t\t\tuntrue\n\t\tframesPerSecond\n"
        "\t\t\t30\n";
    // RefPoints and Parts are empty in this text, yet the joints name /A/M1 and /A/M2: marker
    // names are stored as text, and reading does not depend on the markers being there.
    auto a = readText(text);
    ASSERT_TRUE(a);
    auto gear = std::dynamic_pointer_cast<KRDLGearJoint>(a->joints->at(0));
    EXPECT_EQ(gear->name, "G  "); // trailing blanks are part of a name
    EXPECT_EQ(gear->radiusI, 0.0);
    EXPECT_EQ(gear->radiusJ, 2.5);
    EXPECT_EQ(std::dynamic_pointer_cast<KRDLAngleJoint>(a->joints->at(1))->theIzJz, 0.0);
    EXPECT_TRUE(a->limits->empty());
    EXPECT_EQ(a->motions->at(0)->markerI, "/A/M1"); // from the joint
    // "untrue" counts as true because it contains that word; a line with neither "true" nor
    // "false", such as "no", is an error.
    EXPECT_TRUE(a->animationParameters->isForward);
    // Written back, the optional lines are present and read the same.
    const std::string again = written(*a);
    // The text written back names radiusI, which the text read did not, so the round trip below
    // starts from the second text and not from the first.
    EXPECT_NE(again.find("\t\t\t\tradiusI\n\t\t\t\t\t0\n"), std::string::npos);
    EXPECT_EQ(written(*readText(again)), again);
}

TEST(KRDLFormatRoundTrip, TwoItemsWithOneFullNameAreKeptAndTheEarlierIsFound) {
    auto model = fullModel();
    auto twin = KRDLPart::With();
    twin->setName("Part1");
    twin->setPosition3D(7, 7, 7);
    model->addPart(twin);
    // Has to come after addPart, so that the twin gets series too; both blocks then have the same
    // header line, "PartSeries\t/Assembly1/Part1".
    fillSeries(*model);
    const std::string first = written(*model);
    auto back = readText(first);
    ASSERT_EQ(back->parts->size(), 3u);
    // A name that two parts share finds the first in file order. The position is compared with the
    // first value of xs, as the writer takes the input state's pose and not the one in the
    // members.
    EXPECT_TRUE(sameBits((*back->partAt("/Assembly1/Part1")->position3D)[0], (*model->parts->at(0)->xs)[0]));
    // Each of the two gets back the series written for it.
    expectSameRow(back->parts->at(0)->inxs, model->parts->at(0)->xs);
    expectSameRow(back->parts->at(2)->inxs, model->parts->at(2)->xs);
    EXPECT_EQ(written(*back), first);
}

TEST(KRDLFormatRoundTrip, AModelWithMotionsAndNoJointsKeepsItsMotionSeries) {
    auto model = fullModel();
    model->joints->clear();
    // The joints are gone, so a motion that still named one would refer to nothing. A cast that
    // does not fit the motion gives null, and its branch is skipped.
    for (auto& motion : *model->motions) {
        if (auto r = std::dynamic_pointer_cast<KRDLRotationalMotion>(motion))
            r->setMotionJoint("");
        if (auto t = std::dynamic_pointer_cast<KRDLTranslationalMotion>(motion))
            t->setMotionJoint("");
        if (auto w = std::dynamic_pointer_cast<KRDLAllowRotation>(motion))
            w->setMotionJoint("");
    }
    model->limits->clear();
    fillSeries(*model);
    const std::string first = written(*model);
    auto back = readText(first);
    ASSERT_TRUE(back);
    expectSameRow(back->motions->at(1)->intys, model->motions->at(1)->tys);
    EXPECT_EQ(written(*back), first);
}

} // namespace
} // namespace Qor

#include "KRDLAssemblyFixture.h"

namespace Qor {
namespace {

// A model that was run: its series and its input state come back from the file it writes, and
// that file written again is the same.
TEST(KRDLFormatRoundTripRun, ARunPendulumRoundTripsItsSeriesAndInputPose) {
    testing::Pendulum pendulum(0.5, -0.25, 1.0, 9.81, 2.0, 0.5, 0.1);
    ::testing::internal::CaptureStdout();
    pendulum.assembly->runKINEMATIC();
    ::testing::internal::GetCapturedStdout();
    auto& part = *pendulum.part;
    ASSERT_GE(pendulum.assembly->times->size(), 6u);
    ASSERT_EQ(part.xs->size(), pendulum.assembly->times->size());
    ASSERT_TRUE(part.inputRotationMatrix);

    const std::string first = written(*pendulum.assembly);
    auto back = readText(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(written(*back), first);
    expectSameRow(back->parts->at(0)->inxs, part.xs);
    expectSameRow(back->parts->at(0)->inbryzs, part.bryzs);
    expectSameRow(back->joints->at(0)->infxs, pendulum.joint->fxs);
    expectSameRow(back->motions->at(0)->intzs, pendulum.motion->tzs);
    // The times come back with the input state's time taken from the first output.
    const auto& times = *pendulum.assembly->times;
    ASSERT_EQ(back->times->size(), times.size());
    // Starts at 1 because the file has the word "Input" in place of times[0], so that value cannot
    // come back; the reader copies times[1] into it.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_TRUE(sameBits((*back->times)[i], times[i]));
    EXPECT_EQ((*back->times)[0], times[1]);
    // The pose written is the input state's, the matrix exactly as it was, not the last output's.
    expectSameMatrix(*back->parts->at(0)->rotationMatrix, *part.inputRotationMatrix);
    EXPECT_TRUE(sameBits((*back->parts->at(0)->position3D)[0], (*part.xs)[0]));
    // Makes sure the part has moved during the run. Without that, the check above would pass even
    // if the writer had taken the last pose.
    EXPECT_FALSE(sameBits((*part.position3D)[0], (*part.xs)[0]));

    // Read and run again, the model writes its new results, which read back.
    ::testing::internal::CaptureStdout();
    // After the run the writer uses the fresh results and no longer the input series, which the
    // last check sees by reading xs back as inxs.
    back->runKINEMATIC();
    ::testing::internal::GetCapturedStdout();
    auto rerun = readText(written(*back));
    ASSERT_TRUE(rerun);
    expectSameRow(rerun->parts->at(0)->inxs, back->parts->at(0)->xs);
}

} // namespace
} // namespace Qor

namespace Qor {
namespace {

// A stream whose locale writes "1.234,5" does not change the file.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(KRDLFormatWriter, TheStreamsLocaleDoesNotChangeTheFile) {
    auto model = fullModel();
    fillSeries(*model);
    std::ostringstream os;
    // The locale takes over the facet and deletes it with its last copy, so there is no delete to
    // match this new.
    os.imbue(std::locale(std::locale::classic(), new CommaNumbers));
    // storeOnLevel starts after the header line, so the test writes that itself to get the same
    // text as written().
    os << "BrisalSolver" << '\n';
    model->storeOnLevel(os, 0);
    EXPECT_EQ(os.str(), written(*model));
}

// The writer refuses what the reader would refuse, naming the item, and a failed write leaves the
// file that was there.
TEST(KRDLFormatWriter, RefusesWhatCannotBeReadBack) {
    // Each entry pairs a piece of the expected message with one change to a full model that the
    // writer otherwise accepts, so an error can only come from that change.
    const std::pair<const char*, std::function<void(KRDLAssembly&)>> cases[] = {
        {"Part name \"Part\t1\" contains a tab or a line end",
         [](KRDLAssembly& a) { a.parts->at(0)->name = "Part\t1"; }},
        {"Marker name \" M\" begins with white space",
         [](KRDLAssembly& a) { a.refPoints->at(0)->markers->at(0)->name = " M"; }},
        {"/Assembly1/Part1: cannot write the value nan, which is not finite",
         [](KRDLAssembly& a) { (*a.parts->at(0)->position3D)[1] = std::nan(""); }},
        {"/Assembly1/Part1/MassMarker: cannot write the value inf, which is not finite",
         [](KRDLAssembly& a) { a.parts->at(0)->principalMassMarker->mass = INFINITY; }},
        {"/Assembly1/Limit1: cannot write the limit type \"<\", which is not \"=<\" or \"=>\"",
         [](KRDLAssembly& a) { a.limits->at(0)->type = "<"; }},
        {"/Assembly1/Motion1: cannot write the expression \"2*(time\" of \"RotationZ\", which does not parse",
         [](KRDLAssembly& a) {
             std::dynamic_pointer_cast<KRDLRotationalMotion>(a.motions->at(0))->rotationZ = "2*(time";
         }},
        {"/Assembly1/Motion3: cannot write the rotation axis 4, which is not 1, 2 or 3",
         [](KRDLAssembly& a) {
             (*std::dynamic_pointer_cast<KRDLGeneralMotion>(a.motions->at(2))->rotationOrder)[1] = 4;
         }},
        {"/Assembly1: the text \"two?lines\" contains a line end",
         [](KRDLAssembly& a) { a.notes = "two\nlines"; }},
        {"/Assembly1: cannot write the settings: the setting \"hmin\" must be greater than 0, found 0",
         [](KRDLAssembly& a) { a.simulationParameters->hmin = 0.0; }},
        {"/Assembly1/Part1: cannot write the feature order line \"\tStep\", which does not stand deeper",
         [](KRDLAssembly& a) { a.parts->at(0)->featureOrder->push_back("\tStep"); }},
    };
    const auto path = std::filesystem::temp_directory_path() / "KRDLFormatWriterRefuses.krdl";
    auto good = fullModel();
    good->outputFile(path.string());
    const std::string before = written(*good);
    for (const auto& [message, spoil] : cases) {
        auto model = fullModel();
        spoil(*model);
        try {
            written(*model);
            ADD_FAILURE() << "no error: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // The same model is refused again when it is written to a file. The bytes read back below
        // must be the earlier ones, so the writer may not empty or replace the file before the
        // whole model has been found writable.
        EXPECT_THROW(model->outputFile(path.string()), std::exception) << message;
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), before)
            << message;
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace Qor
