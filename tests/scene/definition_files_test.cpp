/*
 * Checks the parsers for a character's text definition files (parts definitions, base poses,
 * collection lists and colour object lists) and the helpers that derive the names of companion
 * files from a model or pose path. Inputs are written in UTF-8 and converted to Shift-JIS by S, so
 * a multibyte character whose second byte equals '|' or '\\' tests that the readers split on whole
 * characters and not on raw bytes. Each test feeds a whole file's text and compares the parsed
 * records, including where comments, short lines and line limits drop input.
 */
#include "scene/definition_files.h"

#include <gtest/gtest.h>

#include "platform/text/sjis.h"

namespace corvina::scene {
namespace {

// Converts a UTF-8 literal to the Shift-JIS bytes the parsers read.
std::string S(const char* utf8) { return text::Utf8ToSjis(utf8); }

TEST(PartsDefinition, ColumnsCommentsAndShortLines) {
    // Only four lines survive, the first, second, fourth and fifth: the three-byte line, the
    // comment line, "|label", ONLYDIR and the blank lines give no item, and a bare LF ends a line
    // like CRLF.
    const std::string file = S("BODY|体\r\n"
                               "BODY||ADD\r\n"        // runs of bars are one: label ADD, no kind
                               "A|B\r\n"              // 3 bytes: no item
                               "AB|C\n"               // 4 bytes: an item
                               "ARM\\|腕|ADD // added parts\r\n"
                               "// a comment line\r\n"
                               "|label\r\n"           // no directory column: the label is the directory
                               "ONLYDIR\r\n"
                               "\r\n\r\n");
    const std::vector<PartsDefinitionLine> lines = ParsePartsDefinition(file);
    ASSERT_EQ(lines.size(), 4u);
    // "BODY" gains a trailing backslash; "ARM\\" at lines[3] already ends in one and keeps it
    // single.
    EXPECT_EQ(lines[0].dir, "BODY\\");
    EXPECT_EQ(lines[0].label, S("体"));
    EXPECT_FALSE(lines[0].hasKind);
    EXPECT_EQ(lines[1].label, "ADD");
    EXPECT_FALSE(lines[1].hasKind);
    EXPECT_EQ(lines[2].dir, "AB\\");
    EXPECT_EQ(lines[2].label, "C");
    EXPECT_EQ(lines[3].dir, "ARM\\");
    EXPECT_TRUE(lines[3].hasKind);
    EXPECT_EQ(lines[3].kind, "ADD ");  // the blank before the comment stays
}

TEST(PartsDefinition, SecondByteOfACharacterIsNoBar) {
    // ソ is 83 5C and 表 95 5C; a character ending in 7C would split a naive reader. Use one:
    // ポ is 83 7C.
    const std::string po = S("ポ");
    // Guards the premise: if the converter did not give 0x7C as the second byte, the check below
    // would prove nothing.
    ASSERT_EQ(static_cast<unsigned char>(po[1]), 0x7C);
    // A byte-wise reader would see two extra bars inside the label and shift KIND into a later
    // column.
    const std::vector<PartsDefinitionLine> lines = ParsePartsDefinition("DIR|" + po + po + "|KIND\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, po + po);
    EXPECT_EQ(lines[0].kind, "KIND");
}

TEST(PartsDefinition, OnlyTheFirst1024LinesAreRead) {
    std::string file;
    for (int i = 0; i < 1100; ++i) file += "DIR" + std::to_string(i) + "|L\r\n";
    // 1100 lines in, exactly kMaxDefinitionLines out: lines past the limit are ignored, not
    // reported.
    EXPECT_EQ(ParsePartsDefinition(file).size(), kMaxDefinitionLines);
}

TEST(BasePose, TokensAtLineEndsBarsAndSemicolons) {
    const std::vector<std::string> models =
        ParseBasePose("A\\a.x;B\\b.x\r\nC\\c.x|D\\d.x // comment\r\nE\\e.x//x\r\n;;x\r\n");
    // ';', '|' and line ends all separate tokens; "//" cuts the rest of a line but keeps the blank
    // before it ("D\\d.x "), and the ";;x" line contributes nothing.
    const std::vector<std::string> expected = {"A\\a.x", "B\\b.x", "C\\c.x", "D\\d.x ", "E\\e.x"};
    EXPECT_EQ(models, expected);
}

TEST(CollectionList, ThreeColumnsWithTheDirectoryInFront) {
    const std::vector<CollectionEntry> entries =
        ParseCollectionList(S("a.x|a.jpg|エー\r\nb.x|b.jpg\r\n// c.x|c.jpg|C\r\n"), "DIR\\");
    // Only the three-column line is kept; the two-column line and the commented line give nothing.
    ASSERT_EQ(entries.size(), 1u);
    // The directory argument is put in front of both the model and the picture, but not the name.
    EXPECT_EQ(entries[0].model, "DIR\\a.x");
    EXPECT_EQ(entries[0].picture, "DIR\\a.jpg");
    EXPECT_EQ(entries[0].name, S("エー"));
}

TEST(ColorObjectDefinition, LinesAndTheLimit) {
    const std::vector<ColorObjectLine> lines =
        ParseColorObjectDefinition(S("FRM-EYE_L|左目;EYE_R|右目|extra\r\nONLYFRAME\r\nx\r\n// c\r\nA|B//c\r\n"));
    // ';' separates entries like a line end, so the first line gives two; ONLYFRAME and x give
    // none, and "A|B//c" gives a third with its comment cut.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].targetFrame, "FRM-EYE_L");
    EXPECT_EQ(lines[0].generalName, S("左目"));
    EXPECT_EQ(lines[1].extraName, "extra");
    EXPECT_EQ(lines[2].generalName, "B");

    std::string many;
    for (int i = 0; i < 300; ++i) many += "F" + std::to_string(i) + "|G\r\n";
    const std::vector<ColorObjectLine> limited = ParseColorObjectDefinition("BAD\r\n" + many);
    // The line without a general name counts as a usable line: 259 objects, F0..F258.
    ASSERT_EQ(limited.size(), kMaxColorObjectLines - 1);
    // The last object kept is F258, so the last 41 lines of the input are dropped without error.
    EXPECT_EQ(limited.back().targetFrame, "F258");
}

TEST(DefinitionNames, DerivedFileNames) {
    // The tree file takes the pose's directory and stem with a .tre extension.
    EXPECT_EQ(TreeFileNameOf("CHR\\A.OBJ"), "CHR\\A.tre");
    EXPECT_EQ(ColorDefinitionNameOf("BODY\\body.x"), "BODY\\body.txt");
    // The default colour list is default.txt in the model's own folder, whatever the model is
    // called.
    EXPECT_EQ(DefaultColorDefinitionNameOf("BODY\\body.x"), "BODY\\default.txt");
    EXPECT_TRUE(HasBasePoseExtension("CHR\\a.obj"));
    EXPECT_TRUE(HasBasePoseExtension("CHR\\a.OBJ"));
    // Only the file name's extension counts, in any case; a directory ending in .OBJ does not make
    // a base pose.
    EXPECT_FALSE(HasBasePoseExtension("CHR.OBJ\\a.x"));
    EXPECT_FALSE(HasBasePoseExtension("CHR\\a.x"));
}

}  // namespace
}  // namespace corvina::scene
