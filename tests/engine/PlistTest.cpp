/*
 * Feeds property lists to the reader, from fixture files, scratch files and strings in memory, and
 * checks the value tree, the error kind and the log. Good documents are compared with trees built
 * by hand. For a file that is refused, the root must be null and the log must name the path, so
 * callers get no half-built tree and the user can find the culprit. The in-memory tests pass a
 * name along with the text, which takes the place of the path in messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/Log.h"
#include "engine/Plist.h"
#include "support/ScratchDir.h"

using engine::PlistError;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Ends in a slash, so file names are appended to it directly.
const std::string kFixtures = std::string(TWINESTEP_SOURCE_DIR) + "/tests/fixtures/plist/";

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

// What tests/fixtures/plist/make_plists.py put into its property lists.
ValueMap writtenByPlistlib() {
    // This tree has to change together with the script and the fixture it generates, as every key
    // and value is compared.
    const double inf = std::numeric_limits<double>::infinity();
    ValueMap stageRow{
        {"id", Value(1)}, {"stage", Value(3)}, {"score", Value(10)}, {"option_1", Value(4)}};
    // Dates and binary data have no value type of their own here: both are expected as strings,
    // the data still in its base64 form. The integers include both ends of the 32-bit and 64-bit
    // ranges, and the strings include padding, markup characters and a tab, which must come
    // through unchanged.
    return ValueMap{
        {"integers", Value(ValueVector{Value(0), Value(1), Value(-1), Value(2147483647),
                                       Value(int64_t{-2147483648LL}),
                                       Value(std::numeric_limits<int64_t>::max()),
                                       Value(std::numeric_limits<int64_t>::min())})},
        {"reals", Value(ValueVector{Value(0.0), Value(0.1), Value(-2.5), Value(1e300),
                                    Value(5e-324), Value(inf), Value(-inf)})},
        {"strings",
         Value(ValueVector{Value(""), Value("plain"), Value("  padded  "), Value("<&>\"'"),
                           Value("\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1"
                                 "\xE3\x81\xAF"),
                           Value("tab\there")})},
        {"flags", Value(ValueMap{{"yes", Value(true)}, {"no", Value(false)}})},
        {"when", Value("2024-02-29T13:45:10Z")},
        {"blob", Value("AAH+/2J5dGVz")},
        {"empty_array", Value(ValueVector{})},
        {"empty_dict", Value(ValueMap{})},
        {"nested", Value(ValueVector{Value(stageRow),
                                     Value(ValueVector{Value(ValueVector{Value("deep")})})})},
    };
}

TEST(PlistTest, ReadsBackWhatPythonsPlistlibWrote) {
    engine::LogCapture capture(true);
    engine::PlistResult result = engine::readPlistFile(kFixtures + "sample.plist");
    ASSERT_EQ(result.error, PlistError::None) << result.message;
    ASSERT_EQ(result.root.getType(), Value::Type::Dictionary);
    const ValueMap& root = result.root.asValueMap();
    const ValueMap expected = writtenByPlistlib();
    // The loop below looks only for expected keys; comparing sizes is what catches an extra one.
    EXPECT_EQ(root.size(), expected.size());
    for (const auto& [key, value] : expected) {
        // Names the key in any failure inside the loop, since the values alone would not tell
        // which entry differed.
        SCOPED_TRACE(key);
        auto found = root.find(key);
        ASSERT_NE(found, root.end());
        EXPECT_EQ(found->second, value);
    }
    // A successful read logs nothing.
    EXPECT_TRUE(capture.lines().empty());
}

TEST(PlistTest, RefusesTheBinaryFormatWithALogLineNamingTheFile) {
    engine::LogCapture capture(true);
    const std::string path = kFixtures + "sample_binary.plist";
    engine::PlistResult result = engine::readPlistFile(path);
    // A separate kind from Malformed, so a caller can tell an unsupported format from a damaged
    // file.
    EXPECT_EQ(result.error, PlistError::Binary);
    EXPECT_TRUE(result.root.isNull());
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(path), std::string::npos);
    EXPECT_TRUE(capture.contains("binary property list, which is not supported"));
}

TEST(PlistTest, MissingFileIsLoggedWithItsPath) {
    engine::LogCapture capture(true);
    testsupport::ScratchDir dir;
    // The path lies in a fresh scratch folder where nothing has been written, so the file cannot
    // exist.
    const std::string path = dir.file("absent.plist");
    engine::PlistResult result = engine::readPlistFile(path);
    EXPECT_EQ(result.error, PlistError::NotFound);
    EXPECT_TRUE(result.root.isNull());
    EXPECT_TRUE(capture.contains("cannot open " + path));
}

// One document that must be refused. The label also becomes the test's name, so it has to be
// unique and made of letters and digits only.
struct MalformedCase {
    const char* label;
    std::string document;
    const char* reason;  // part of the message
};

// Keeps failure output to the label, not the whole document, which for the deep nesting case runs
// to thousands of characters.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.label;
}

class PlistMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(PlistMalformedTest, IsRefusedWithTheFileNamedInTheLog) {
    engine::LogCapture capture(true);
    testsupport::ScratchDir dir;
    const std::string path = dir.write("broken.plist", GetParam().document);
    engine::PlistResult result = engine::readPlistFile(path);
    EXPECT_EQ(result.error, PlistError::Malformed);
    EXPECT_TRUE(result.root.isNull());
    // Only a part of the message is compared, which leaves the line number and file name around it
    // free to differ between cases.
    EXPECT_NE(result.message.find(GetParam().reason), std::string::npos) << result.message;
    // Exactly one line: a fault found deep in the document must not be logged again at each level
    // on the way out.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(path), std::string::npos) << capture.lines()[0];
}

// The tags balance, so nestedArrays(2) gives "<array><array></array></array>" and depth is the
// only thing wrong with a long one.
std::string nestedArrays(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<array>";
    for (int i = 0; i < depth; ++i) text += "</array>";
    return text;
}

// The first three documents fail as XML, so they are passed without wrap(); the others are
// well-formed and break a rule of property lists. 18446744073709551615 is 2^64 - 1, which would
// fit an unsigned 64-bit integer but is past the signed maximum that values hold. The 300 nested
// arrays check that depth is bounded before recursion can exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlistMalformedTest,
    ::testing::Values(
        MalformedCase{"empty", "", "not well-formed XML"},
        MalformedCase{"notXml", "stage list: 1, 2, 3", "not well-formed XML"},
        MalformedCase{"cutShort", "<plist><dict><key>a</key><integer>1</integer>",
                      "not well-formed XML"},
        MalformedCase{"unknownElement", wrap("<dict><key>a</key><number>1</number></dict>"),
                      "unknown element <number>"},
        MalformedCase{"keyWithoutValue", wrap("<dict><key>lonely</key></dict>"),
                      "key \"lonely\" has no value"},
        MalformedCase{"valueWithoutKey", wrap("<dict><string>x</string></dict>"),
                      "<string> where a <key> belongs"},
        MalformedCase{"wordAsInteger", wrap("<array><integer>12abc</integer></array>"),
                      "\"12abc\" is not an integer"},
        MalformedCase{"emptyInteger", wrap("<integer></integer>"), "is not an integer"},
        MalformedCase{"integerBeyond64Bits", wrap("<integer>18446744073709551615</integer>"),
                      "does not fit in 64 bits"},
        MalformedCase{"wordAsReal", wrap("<real>one</real>"), "\"one\" is not a real number"},
        MalformedCase{"twoRoots", wrap("<true/><false/>"), "more than one root value"},
        MalformedCase{"noRoot", wrap(""), "has no root value"},
        MalformedCase{"dataOutsideBase64", wrap("<data>AA@@</data>"), "outside base64"},
        MalformedCase{"tooDeep", wrap(nestedArrays(300)), "nested too deeply"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.label; });

TEST(PlistTest, ErrorsInsideTheDocumentGiveTheirLine) {
    engine::PlistResult result = engine::parsePlist(
        wrap("<dict>\n<key>a</key>\n<integer>1</integer>\n<key>b</key>\n<integr>2</integr>\n"
             "</dict>"),
        "lines.plist");
    EXPECT_EQ(result.error, PlistError::Malformed);
    // The XML declaration and <plist> take two lines, <dict> the third.
    EXPECT_NE(result.message.find("lines.plist is malformed (line 7: unknown element <integr>)"),
              std::string::npos)
        << result.message;
}

TEST(PlistTest, KeepsTextAsWritten) {
    // A string of blanks alone must not be dropped as formatting between elements, and a CDATA
    // section followed by an escaped ampersand must join into one string, "a<b&c". The date is the
    // exception: the blanks around it are trimmed.
    engine::PlistResult result = engine::parsePlist(
        wrap("<array><string>   </string><string><![CDATA[a<b]]>&amp;c</string>"
             "<string>line\none</string><date> 2001-01-01T00:00:00Z </date></array>"),
        "text.plist");
    ASSERT_EQ(result.error, PlistError::None) << result.message;
    EXPECT_EQ(result.root, Value(ValueVector{Value("   "), Value("a<b&c"), Value("line\none"),
                                             Value("2001-01-01T00:00:00Z")}));
}

TEST(PlistTest, AcceptsTheFormsOtherWritersUse) {
    // Hexadecimal and padded integers, a later repeated key winning, no <plist> wrapper.
    engine::PlistResult result = engine::parsePlist(
        "<dict><key>hex</key><integer>0x1F</integer><key>padded</key><integer> -5 </integer>"
        "<key>twice</key><integer>1</integer><key>twice</key><integer>2</integer></dict>",
        "loose.plist");
    ASSERT_EQ(result.error, PlistError::None) << result.message;
    // 0x1F is 31. The repeated key leaves one entry holding 2, so the map has three entries from
    // four pairs.
    EXPECT_EQ(result.root,
              Value(ValueMap{{"hex", Value(31)}, {"padded", Value(-5)}, {"twice", Value(2)}}));
}

}  // namespace
