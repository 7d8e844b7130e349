// The line reader of the .krdl format: splitting bytes into numbered lines, and the line-level
// checks with the place and the expectation in every message.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "numerics/Exceptions.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {
namespace {

// Feeds the line reader with bytes, files, a pipe or hand-made lines, takes lines off its front
// and compares complete error messages. messageOf turns an std::invalid_argument into its text and
// returns "(no error)" when nothing is thrown; an exception of an unrelated type goes through and
// fails the test. Each line carries its own number, so popping, dropping and copying do not change
// the place that a message names. The last test turns to the helpers of the items, which work
// mostly on a single text and forgive more.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(KRDLFormatLines, CrlfBomAndMissingLastLineEndReadAsPlainLines) {
    auto plain = KRDLLines::fromBytes("BrisalSolver\nAssembly\n\tNotes\n\t\tx y \n", "a.krdl");
    // Differs from the plain text in the leading byte order mark, the "\r\n" line ends and the
    // missing last one. The blank after "x y" stays, because only the line end is removed.
    auto windows = KRDLLines::fromBytes("\xEF\xBB\xBF"
                                        "BrisalSolver\r\nAssembly\r\n\tNotes\r\n\t\tx y ",
                                        "a.krdl");
    ASSERT_EQ(plain.size(), 4u);
    ASSERT_EQ(windows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plain.at(i).text, windows.at(i).text);
        EXPECT_EQ(plain.at(i).number, i + 1);
        EXPECT_EQ(windows.at(i).number, i + 1);
    }
    EXPECT_TRUE(windows.popFileHeader());
    EXPECT_EQ(windows.frontNumber(), 3u);
    // Running out names the line after the last one.
    windows.dropFront(2);
    EXPECT_EQ(messageOf([&] { windows.popKeyword(1, "Name"); }),
              "a.krdl:5: expected \"Name\" at level 1, found the end of the file");
}

TEST(KRDLFormatLines, FileHeader) {
    EXPECT_EQ(messageOf([] { KRDLLines::fromBytes("", "e.krdl").popFileHeader(); }),
              "e.krdl:1: expected the header line \"BrisalSolver\", found the end of the file");
    EXPECT_EQ(messageOf([] { KRDLLines::fromBytes("BrisalSolver\n", "e.krdl").popFileHeader(); }),
              "e.krdl:2: expected the line \"Assembly\", found the end of the file");
    // A second line other than exactly "Assembly" is not an assembly: nothing more is read.
    for (const char* second : {"assembly", "Assembly ", "\tAssembly"}) {
        // The second line must match to the byte: other case, a trailing blank or a leading tab is
        // refused. Keyword lines, tested further down, do allow trailing white space.
        auto lines = KRDLLines::fromBytes(std::string("BrisalSolver\n") + second + "\n", "e.krdl");
        EXPECT_FALSE(lines.popFileHeader()) << second;
        // The refused line is left in the reader; only the header line was taken.
        EXPECT_EQ(lines.size(), 1u);
    }
    EXPECT_THROW(KRDLLines::fromFile("/nonexistent/dir/none.krdl"), std::invalid_argument);
    EXPECT_EQ(messageOf([] { KRDLLines::fromFile("/nonexistent/dir/none.krdl"); }), "File not found.");
}

// Regular files and pipes are read up to the limit, and the lines are those of the bytes; more is
// refused naming the file and the size; what is not a file of bytes is refused naming it.
TEST(KRDLFormatLines, WhatIsReadAndWhereReadingStops) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("krdl-lines-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "m.krdl").string();
    const std::string text = "BrisalSolver\nAssembly\n\n\tNotes\r\n";
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before it is read. Binary mode keeps "\r\n" as written.
    std::ofstream(file, std::ios::binary) << text;

    // The limit counts what reading costs: the bytes, an offset a line and what the text of a
    // line may become (64 a byte before the series).
    const std::size_t cost = KRDLLines::readCost(text);
    // The text has 31 bytes. Its 4 lines need 5 offsets of 4 bytes, one more than there are lines.
    // The lines count 12, 8, 0 and 5 bytes, so the tab and the "\r" of the last one are left out.
    // That makes 31 + 20 + 1600 = 1651 on top of the fixed cost.
    EXPECT_EQ(cost, KRDLLines::fixedReadCost + text.size() + 5 * 4 + 64 * (12 + 8 + 0 + 5));
    // A limit equal to the cost is still accepted; one byte less is refused below.
    auto read = KRDLLines::fromFile(file, cost);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read.at(2).text, "");
    EXPECT_EQ(read.at(3).text, "\tNotes");
    EXPECT_EQ(read.at(3).number, 4u);
    const std::string size = std::to_string(text.size());
    EXPECT_EQ(messageOf([&] { KRDLLines::fromFile(file, cost - 1); }),
              file + ": reading the input (" + size + " bytes) may take " + std::to_string(cost) +
                  " bytes of memory, more than the " + std::to_string(cost - 1) + " that reading a model file may take");
    // With a limit of 30 for 31 bytes both the size and the cost are too high, and the message
    // about the size is the one given.
    EXPECT_EQ(messageOf([&] { KRDLLines::fromFile(file, text.size() - 1); }),
              file + ": the input holds " + size + " bytes, more than the " + std::to_string(text.size() - 1) +
                  " that a model file may hold");
    EXPECT_EQ(messageOf([&] { KRDLLines::fromBytes(text, "b.krdl", 10); }),
              "b.krdl: the input holds " + size + " bytes, more than the 10 that a model file may hold");
    // After the line "TimeSeries" a value costs 32 bytes, one per tab, whatever its digits.
    EXPECT_EQ(KRDLLines::readCost("TimeSeries\nX\t0\t0.25\t\n"),
              KRDLLines::fixedReadCost + 21 + 3 * 4 + 3 * 32);

    // A pipe reports no size: it is read in blocks and refused once past the limit (the writer
    // then meets a closed pipe, which must not end the test).
    const std::string pipe = (dir / "pipe.krdl").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // By default SIGPIPE ends the process. Ignored, it turns the writer's next write into a plain
    // failure of its stream. The old handler is put back after the loop.
    const auto savedPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "line\n";
    // 20000 lines of 5 bytes are 100000 bytes. The first limit is exactly what they cost, so the
    // pipe is read to its end; the second is half the bytes, so reading stops on the way.
    for (const std::size_t limit : {KRDLLines::readCost(lines), std::size_t{50000}}) {
        // Opening a pipe for writing waits until the other end is opened for reading, so the
        // writer needs a thread of its own. It must be joined in each round, since the next one
        // opens the same pipe.
        std::thread writer([&] {
            std::ofstream out(pipe, std::ios::binary);
            out << lines;
        });
        const std::string message = messageOf([&] { EXPECT_EQ(KRDLLines::fromFile(pipe, limit).size(), 20000u); });
        writer.join();
        // The total of a pipe is unknown when reading stops, so the message says "more than 50000
        // bytes" where a regular file gives its exact size.
        if (limit == 50000)
            EXPECT_EQ(message, pipe + ": the input holds more than 50000 bytes, more than the 50000 that a "
                                      "model file may hold");
        else
            EXPECT_EQ(message, "(no error)");
    }
    std::signal(SIGPIPE, savedPipeHandler);

    EXPECT_EQ(messageOf([&] { KRDLLines::fromFile(dir.string()); }),
              dir.string() + ": is a directory, not a model file");
    // This device never runs out of bytes, so it has to be refused for its kind and not after
    // reading to an end.
    EXPECT_EQ(messageOf([] { KRDLLines::fromFile("/dev/zero"); }), "/dev/zero: is a device, not a model file");
    EXPECT_EQ(messageOf([&] { KRDLLines::fromFile((dir / "absent.krdl").string()); }), "File not found.");
    fs::remove_all(dir);
}

TEST(KRDLFormatLines, KeywordsAreWholeLinesAtTheirLevel) {
    EXPECT_TRUE(krdlIsKeywordLine("\t\tJoints", 2, "Joints"));
    // White space after the word is allowed. Before it there must be exactly as many tabs as the
    // level: one fewer, one more or a blank after them is refused.
    EXPECT_TRUE(krdlIsKeywordLine("\t\tJoints \t", 2, "Joints"));
    EXPECT_FALSE(krdlIsKeywordLine("\tJoints", 2, "Joints"));
    EXPECT_FALSE(krdlIsKeywordLine("\t\t\tJoints", 2, "Joints"));
    EXPECT_FALSE(krdlIsKeywordLine("\t\t Joints", 2, "Joints"));
    EXPECT_FALSE(krdlIsKeywordLine("\t\tJoints2", 2, "Joints"));

    auto lines = KRDLLines::fromBytes("x\n\t\tPosition3D\n\t\tRotation\n", "k.krdl");
    lines.dropFront(1);
    lines.popKeyword(2, "Position3D");
    // "Rotation" is only the beginning of the expected word and is not enough. The message shows
    // the line found with its tabs.
    EXPECT_EQ(messageOf([&] { lines.popKeyword(2, "RotationMatrix"); }),
              "k.krdl:3: expected \"RotationMatrix\" at level 2, found \"\t\tRotation\"");
}

struct NumberCase {
    const char* line;
    std::size_t count;
    const char* message; // empty: reads
};

TEST(KRDLFormatLines, NumberLines) {
    // Blanks and tabs both separate, and a tab at the end does not open a fourth number. A comma
    // does not separate, so "1,5" is one bad token. "nan" and "-inf" are understood and then
    // refused as not finite, while "1e999" does not fit a double and counts as no number at all.
    const NumberCase cases[] = {
        {"\t\t\t1\t2\t3\t", 3, ""},
        {"\t\t\t1 2 3", 3, ""},
        {"  +1e3 -0.5\t2.5E-3  ", 3, ""},
        {"\t\t\t1\t2\t", 3, "f.krdl:7: expected 3 numbers after \"Position3D\", found 2"},
        {"\t\t\t1\t2\t3\t4\t", 3, "f.krdl:7: expected 3 numbers after \"Position3D\", found 4"},
        {"", 3, "f.krdl:7: expected 3 numbers after \"Position3D\", found 0"},
        {"\t\t\t1\tx\t3", 3, "f.krdl:7: expected a number after \"Position3D\", found \"x\""},
        {"\t\t\t1,5 2 3", 3, "f.krdl:7: expected a number after \"Position3D\", found \"1,5\""},
        {"\t\t\t1 nan 3", 3, "f.krdl:7: expected a finite number after \"Position3D\", found \"nan\""},
        {"\t\t\t1 2 -inf", 3, "f.krdl:7: expected a finite number after \"Position3D\", found \"-inf\""},
        {"\t\t\t1 2 1e999", 3, "f.krdl:7: expected a number after \"Position3D\", found \"1e999\""},
        {"\t\t\t0x10 2 3", 3, "f.krdl:7: expected a number after \"Position3D\", found \"0x10\""},
        {"\t\t\t++1 2 3", 3, "f.krdl:7: expected a number after \"Position3D\", found \"++1\""},
    };
    for (const auto& c : cases) {
        std::vector<KRDLLine> one{{c.line, 7}};
        // The line says it is number 7, though it is the only one in the reader; the 8 is the
        // number that follows it.
        KRDLLines lines("f.krdl", one, 8);
        if (std::string(c.message).empty()) {
            auto v = lines.popNumbers("Position3D", c.count);
            EXPECT_EQ(v.size(), c.count) << c.line;
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(messageOf([&] { lines.popNumbers("Position3D", c.count); }), c.message) << c.line;
        }
    }
    std::vector<KRDLLine> seriesLine{{"nan\t-nan\tinf\t-inf\t1.5\t", 3}};
    KRDLLines series("s.krdl", seriesLine, 4);
    // Series may hold values that are not finite, so this call takes them, and as many as the line
    // has. The trailing tab adds none: five values come back.
    auto v = series.popAnyNumbers("X", true);
    ASSERT_EQ(v.size(), 5u);
    // NaN is unequal to itself, so it needs isnan where the infinities can be compared directly.
    EXPECT_TRUE(std::isnan(v[0]) && std::isnan(v[1]));
    EXPECT_EQ(v[2], INFINITY);
    EXPECT_EQ(v[3], -INFINITY);
    EXPECT_EQ(v[4], 1.5);
}

TEST(KRDLFormatLines, WholeNumbersBooleansAndTexts) {
    // The tabs in front are optional, as the line "-3" shows. Unlike the number lists above, a
    // refused value is quoted with its whole line.
    KRDLLines lines("w.krdl", {{"\t\t\t30", 1}, {"-3", 2}, {"\t\t\t-1", 3}, {"\t\t\t2.5", 4}}, 5);
    EXPECT_EQ(lines.popSize_t("nframe"), 30u);
    EXPECT_EQ(lines.popInt("n"), -3);
    EXPECT_EQ(messageOf([&] { lines.popSize_t("istart"); }),
              "w.krdl:3: expected a non-negative whole number after \"istart\", found \"\t\t\t-1\"");
    lines.dropFront(1);
    EXPECT_EQ(messageOf([&] { lines.popSize_t("iend"); }),
              "w.krdl:4: expected a non-negative whole number after \"iend\", found \"\t\t\t2.5\"");

    KRDLLines bools("b.krdl",
                    {{"\t\t\ttrue", 1}, {"untrueish false", 2}, {"\t\t\tfalse", 3}, {"\t\t\tyes", 4}}, 5);
    EXPECT_TRUE(bools.popBool("isForward"));
    EXPECT_TRUE(bools.popBool("isForward")); // "true" anywhere reads true
    EXPECT_FALSE(bools.popBool("isForward"));
    // A line with neither word throws SimulationStoppingError, whose text names no file and no
    // line, so it is caught by that type here.
    try {
        bools.popBool("isForward");
        FAIL() << "no error";
    } catch (const SimulationStoppingError& e) {
        EXPECT_STREQ(e.what(), "To be implemented.");
    }

    KRDLLines texts("t.krdl", {{"\t\t  Part 1  ", 1}, {"\t\t 30.0 * pi/180.0 \t", 2}}, 3);
    // popString removes white space only in front, because trailing blanks can belong to a name;
    // popTrimmed removes it at both ends.
    EXPECT_EQ(texts.popString("Name"), "Part 1  ");
    EXPECT_EQ(texts.popTrimmed("Limit"), "30.0 * pi/180.0");
}

TEST(KRDLFormatLines, SubBlockCopiesKeepTheirLineNumbers) {
    auto lines = KRDLLines::fromBytes("a\nb\nc\nd\n", "c.krdl");
    lines.dropFront(1);
    const std::size_t n = lines.findFirst([](std::string_view t) { return t == "d"; });
    ASSERT_EQ(n, 2u);
    // The copy takes nothing from the source, so the source must be moved on by the same n to
    // stand on "d".
    KRDLLines block = lines.copyFront(n);
    lines.dropFront(n);
    EXPECT_EQ(block.popOffTop("b").number, 2u);
    EXPECT_EQ(block.popOffTop("c").number, 3u);
    // The block runs out where the next section of the file begins.
    EXPECT_EQ(messageOf([&] { block.popKeyword(3, "Marker"); }),
              "c.krdl:4: expected \"Marker\" at level 3, found the end of the file");
    EXPECT_EQ(lines.frontText("d"), "d");
}

TEST(KRDLFormatLines, NamesTheWriterCanWrite) {
    // A trailing blank and an empty name are allowed. White space in front is refused below, since
    // reading a name strips it and the name would come back changed.
    EXPECT_NO_THROW(krdlCheckName("Part 1 ", "part"));
    EXPECT_NO_THROW(krdlCheckName("", "part"));
    EXPECT_EQ(messageOf([] { krdlCheckName("a\tb", "part"); }),
              "part name \"a\tb\" contains a tab or a line end, which a .krdl file cannot hold");
    EXPECT_THROW(krdlCheckName("a\nb", "part"), std::invalid_argument);
    // A "\r" counts as part of a line end, so it is refused like "\n".
    EXPECT_THROW(krdlCheckName("a\r", "part"), std::invalid_argument);
    EXPECT_EQ(messageOf([] { krdlCheckName(" a", "marker"); }),
              "marker name \" a\" begins with white space, which a .krdl file cannot hold");
}

} // namespace
} // namespace Qor

#include "numerics/FullColumn.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor {
namespace {

// The lenient single-line helpers of every item: stream extraction, the rest of the line ignored.
TEST(KRDLFormatLines, ItemLineHelpers) {
    auto item = KRDLMarker::With();
    EXPECT_EQ(*item->readColumnOfDoubles("1\t2\t3\t"), *item->readColumnOfDoubles("  1 2 3"));
    // Extraction stops at the first word that is no number: "x" ends the row after 1 and 2, and
    // the 4 is not reached. No error is raised, unlike popNumbers.
    EXPECT_EQ(item->readRowOfDoubles("1 2 x 4")->size(), 2u);
    EXPECT_EQ(item->readDouble("\t\t2.5e-3 rest"), 2.5e-3);
    // Text that is no number gives 0.0 without an error, so a caller cannot tell it from a real
    // zero.
    EXPECT_EQ(item->readDouble("abc"), 0.0);
    EXPECT_EQ(item->readSize_t("\t42"), 42u);
    EXPECT_EQ(item->readString("\t \tName with blanks  "), "Name with blanks  ");
    // As with popBool, "true" inside a longer word is enough, and a text with neither word throws.
    EXPECT_TRUE(item->readBool("untrue"));
    EXPECT_FALSE(item->readBool("\tfalse"));
    EXPECT_THROW(item->readBool("yes"), SimulationStoppingError);
    std::shared_ptr<FullRow<double>> row;
    // The row starts as null and is set by the call; the label in front of the numbers is not part
    // of it.
    item->readDoublesInto("OmegaX\t1\t2\t", "OmegaX", row);
    EXPECT_EQ(*row, (FullRow<double>{1.0, 2.0}));
    KRDLLines lines("h.krdl", {{"\t\t first second", 1}}, 2);
    // Returns the first word only, yet the whole line is used up, so "second" is lost. popString
    // would keep both words.
    EXPECT_EQ(item->readStringOffTop(lines), "first");
    EXPECT_TRUE(lines.empty());
}

} // namespace
} // namespace Qor
