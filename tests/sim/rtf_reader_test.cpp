// The rich-text reader: what it keeps of a file (paragraphs, alignment, runs and their format, escapes), and the
// damaged files it refuses.

#include "sim/rtf_reader.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

using namespace std::string_view_literals;

// One line per paragraph: alignment, then each run as {format}text.
std::string describe(const std::vector<RichParagraph>& paragraphs)
{
    std::string out;
    for (const auto& p : paragraphs) {
        out += alignmentName(p.alignment);
        out += ":";
        for (const auto& r : p.runs)
            out += " {" + describeFormat(r.format) + "}" + r.text;
        out += "\n";
    }
    return out;
}

TEST(RtfReader, KeepsParagraphsRunsAndTheirFormat)
{
    struct Case {
        std::string_view rtf;
        const char* expected;
    } cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil Tahoma;}{\f1\fswiss Arial;}}{\colortbl ;\red255\green0\blue0;\red0\green128\blue255;}
\pard\qc\plain\f0\fs16\cf1\b SECRET\plain\f1\fs20\cf2\i\ul  rel\par
\pard\qr\plain\f1\fs21 last})"sv,
         "centre: {Tahoma 8 #ff0000 b}SECRET {Arial 10 #0080ff i u} rel\nright: {Arial 10.5 #000000}last\n"},
        // \deff gives the font of text before any \f; \plain returns to it; groups restore the format.
        {R"({\rtf1\deff1{\fonttbl{\f0 A;}{\f1 B;}}x{\b\strike y}z\plain\f0 w})"sv,
         "left: {B 12 #000000}x {B 12 #000000 b s}y {B 12 #000000}z {A 12 #000000}w\n"},
        // Toggles with 0 switch off; \ulnone too.
        {R"({\rtf1\b\i\ul a\b0\i0\ulnone b})"sv,
         "left: {Times New Roman 12 #000000 b i u}a {Times New Roman 12 #000000}b\n"},
        // Escapes: braces, backslash, hexadecimal bytes in Windows-1252, \u with its fallback skipped, \uc0.
        {R"({\rtf1 \{\}\\ \'e9\'80 \u8364?\u-3?\uc0\u233 x\uc2\u233 ab})"sv,
         "left: {Times New Roman 12 #000000}{}\\ é€ €\xef\xbf\xbd"
         "éxé\n"},
        // A character beyond the basic plane as two \u escapes; a lone surrogate becomes U+FFFD.
        {R"({\rtf1\uc1\u-10179?\u-8704?|\u-10179?z})"sv,
         "left: {Times New Roman 12 #000000}\xf0\x9f\x98\x80|\xef\xbf\xbdz\n"},
        // Ignorable and known-to-skip destinations leave no text; \tab and \line are characters; an escaped ';' in
        // the font table belongs to the name.
        {R"({\rtf1{\fonttbl{\f0 Semi\'3bColon;}}{\*\generator x;}{\info{\title t}}{\stylesheet{\s0 Normal;}}a\tab b\line c})"sv,
         "left: {Semi;Colon 12 #000000}a\tb\x0b"
         "c\n"},
        // A field shows its result, in the result's format; its instruction is not text.
        {R"({\rtf1 Page {\field{\*\fldinst PAGE}{\fldrslt 3}} of {\field{\fldinst NUMPAGES}{\fldrslt\b 4}}})"sv,
         "left: {Times New Roman 12 #000000}Page 3 of  {Times New Roman 12 #000000 b}4\n"},
        {R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt 3}}})"sv, "left: {Times New Roman 12 #000000}3\n"},
        // The text after the last \par is a paragraph even when empty; an empty document has one.
        {R"({\rtf1 a\par})"sv, "left: {Times New Roman 12 #000000}a\nleft:\n"},
        {R"({\rtf1})"sv, "left:\n"},
        // \pard returns to left alignment; the alignment at a \par belongs to the paragraph it ends.
        {R"({\rtf1\qc a\par\pard b\par\qj c})"sv, "centre: {Times New Roman 12 #000000}a\nleft: {Times New Roman 12 "
                                                  "#000000}b\njustify: {Times New Roman 12 #000000}c\n"},
        // Binary data is skipped; line ends in the text are not characters; trailing blanks and NULs are allowed.
        {"{\\rtf1 a\\bin3 {}}b\r\nc}\r\n\0"sv, "left: {Times New Roman 12 #000000}abc\n"},
        // A carriage return written as an escape ends the paragraph, as a \par does; it never stands in a run.
        {R"({\rtf1\qc a\u13?b\'0dc})"sv, "centre: {Times New Roman 12 #000000}a\ncentre: {Times New Roman 12 "
                                         "#000000}b\ncentre: {Times New Roman 12 #000000}c\n"},
        {R"({\rtf\u13})"sv, "left:\nleft:\n"},
        // So does a line feed; other control characters are dropped, raw or escaped, and only the tab and the line
        // break of \line stay.
        {R"({\rtf1 a\u10?b\'0ac})"sv, "left: {Times New Roman 12 #000000}a\nleft: {Times New Roman 12 "
                                      "#000000}b\nleft: {Times New Roman 12 #000000}c\n"},
        {"{\\rtf1 a\\u7?b\\'07c\\'7f\\u127?\\u133?\\'1b\x01\x7f d\\u9?e\\u11?f}"sv,
         "left: {Times New Roman 12 #000000}abc d\te\x0b"
         "f\n"},
        // A colour index outside the table is the automatic colour.
        {R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf9 a\cf1 b})"sv,
         "left: {Times New Roman 12 #000000}a {Times New Roman 12 #010203}b\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(readRtf(c.rtf)), c.expected) << c.rtf;
    }
}

TEST(RtfReader, RefusesDamagedInput)
{
    const std::string_view cases[] = {
        "",
        "plain text",
        "{\\rtf1 a",                                           // never closed
        "{\\rtf1 a}}",                                         // closed twice
        "{\\rtf1 a}b",                                         // text after the end
        "{\\rtf1 \\'4",                                        // half a hexadecimal escape
        "{\\rtf1 \\'zz}",                                      // not hexadecimal
        "{\\rtf1 \\",                                          // ends in a control sequence
        "{\\rtf1 \\u}",                                        // \u without a number
        "{\\rtf1 \\u70000?}",                                  // outside 16 bits
        "{\\rtf1 \\fs-}",                                      // sign without a number
        "{\\rtf1 \\fs12345678901}",                            // number too long
        "{\\rtf1 \\bin99 ab}",                                 // binary data beyond the end
        "{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmn}", // control word too long
    };
    for (const auto rtf : cases)
        EXPECT_THROW(readRtf(rtf), RtfError) << rtf;
    EXPECT_THROW(readRtf("{\\rtf1" + std::string(300, '{')), RtfError) << "nesting";
    EXPECT_THROW(readRtf("{\\rtf1" + std::string(250, '{') + std::string(251, '}')), RtfError) << "nesting";
}

} // namespace
} // namespace mkw::sim
