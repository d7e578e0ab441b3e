// The RTF we write, read back by an independent word processor: text, fonts, sizes, colours, styles and
// paragraph alignment must come back as composed.

#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_rtf.hpp"
#include "support/test_files.hpp"

#include "json/unicode.hpp"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// Prints every paragraph of a flat ODF text document: "P <alignment>", then one "R" line per run of equal
// attributes: font, size, colour, styles and the text as JSON.
constexpr const char* kReadOdf = R"PY(
import json, sys, xml.etree.ElementTree as ET
ns = {'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
      'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
      'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',
      'svg': 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0'}
def q(p, n): return '{%s}%s' % (ns[p], n)
root = ET.parse(sys.argv[1]).getroot()
faces = {f.get(q('style', 'name')): f.get(q('svg', 'font-family')).strip("'")
         for f in root.iter(q('style', 'font-face'))}
styles = {s.get(q('style', 'name')): s for s in root.iter(q('style', 'style'))}
def props(name, kind):
    s = styles.get(name)
    e = s.find('style:' + kind, ns) if s is not None else None
    return dict(e.attrib) if e is not None else {}
def run_attrs(p):
    return (faces.get(p.get(q('style', 'font-name')), ''), p.get(q('fo', 'font-size'), ''),
            p.get(q('fo', 'color'), ''),
            ('b' if p.get(q('fo', 'font-weight')) == 'bold' else '') +
            ('i' if p.get(q('fo', 'font-style')) == 'italic' else '') +
            ('u' if p.get(q('style', 'text-underline-style'), 'none') != 'none' else '') +
            ('s' if p.get(q('style', 'text-line-through-style'), 'none') != 'none' else ''))
def text_of(e):
    out = e.text or ''
    for c in e:
        if c.tag == q('text', 's'): out += ' ' * int(c.get(q('text', 'c'), '1'))
        elif c.tag == q('text', 'tab'): out += '\t'
        else: out += text_of(c)
        out += c.tail or ''
    return out
align = {'start': 'left', 'left': 'left', 'end': 'right', 'right': 'right', 'center': 'center'}
body = root.find('office:body/office:text', ns)
for p in body.iter(q('text', 'p')):
    pname = p.get(q('text', 'style-name'))
    print('P', align.get(props(pname, 'paragraph-properties').get(q('fo', 'text-align'), 'start'), '?'))
    base = props(pname, 'text-properties')
    runs = []
    def add(text, attrs):
        if not text: return
        if runs and runs[-1][1] == attrs: runs[-1][0] += text
        else: runs.append([text, attrs])
    add(p.text or '', run_attrs(base))
    for c in p:
        if c.tag == q('text', 'span'):
            add(text_of(c), run_attrs({**base, **props(c.get(q('text', 'style-name')), 'text-properties')}))
        elif c.tag == q('text', 's'): add(' ' * int(c.get(q('text', 'c'), '1')), run_attrs(base))
        elif c.tag == q('text', 'tab'): add('\t', run_attrs(base))
        add(c.tail or '', run_attrs(base))
    for text, (font, size, color, flags) in runs:
        print('R', font, size, color, flags or '-', json.dumps(text, ensure_ascii=True), sep='|')
)PY";

// The text as python's json.dumps writes it with ensure_ascii.
std::string jsonAscii(const std::string& text)
{
    std::string out = "\"";
    char buf[16];
    for (std::size_t pos = 0; pos < text.size();) {
        // next_code_point moves pos past one UTF-8 sequence and returns its code point.
        const char32_t cp = json::next_code_point(text, pos);
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            // Above 0xFFFF python writes a surrogate pair. For 0x10437: 0x10437 - 0x10000 = 0x437,
            // so the high unit is 0xD800 + (0x437 >> 10) = 0xD801 and the low unit is 0xDC00 +
            // (0x437 & 0x3FF) = 0xDC37.
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(0xD800 + ((cp - 0x10000) >> 10)));
            out += buf;
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            out += buf;
        }
    }
    return out + "\"";
}

std::string expectedLines(const TRichDocument& doc)
{
    std::ostringstream out;
    // Looked up by TAlignment's integer value; these are the words the script's align table
    // prints.
    const char* names[] = {"left", "right", "center"};
    for (const auto& p : doc.paragraphs()) {
        out << "P " << names[static_cast<int>(p.alignment)] << '\n';
        for (const auto& r : p.runs) {
            char color[8];
            // The low byte is printed first, as the red of #rrggbb: 0x0000FF prints #ff0000 and
            // 0x00808080 prints #808080.
            std::snprintf(color, sizeof color, "#%02x%02x%02x", r.format.color & 0xFF, (r.format.color >> 8) & 0xFF,
                          (r.format.color >> 16) & 0xFF);
            std::string flags;
            if (r.format.style.contains(TFontStyle::fsBold)) flags += 'b';
            if (r.format.style.contains(TFontStyle::fsItalic)) flags += 'i';
            if (r.format.style.contains(TFontStyle::fsUnderline)) flags += 'u';
            if (r.format.style.contains(TFontStyle::fsStrikeOut)) flags += 's';
            // Same fields as the script's R lines: font, size with "pt", colour, flags or "-" when
            // there are none, and the ensure_ascii JSON text.
            out << "R|" << r.format.font << '|' << r.format.size << "pt|" << color << '|'
                << (flags.empty() ? "-" : flags) << '|' << jsonAscii(r.text) << '\n';
        }
    }
    return out.str();
}

TEST(RtfReadBack, WordProcessorReadsBackWhatWeComposed)
{
    // Skipped rather than failed where the word processor is absent.
    if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "soffice is not installed";
    MarkingSetup s;
    composeEscapedMarking(s);
    // The expectation comes from the composed document, not from the RTF, so the test covers both
    // writing and reading.
    const std::string expected = expectedLines(s.form.reOutput());

    const auto dir = s.dir.path();
    const auto rtf = dir / "MarkwardenTmp.rtf";
    s.form.saveRTFFile(rtf);
    const auto script = dir / "read_odf.py";
    std::ofstream(script) << kReadOdf;
    // HOME and -env:UserInstallation point soffice's settings into the temporary folder.
    // --convert-to fodt writes a flat XML document named after the RTF into out/, where the script
    // reads it.
    const std::string convert = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                                "' /usr/bin/soffice -env:UserInstallation=file://" + dir.string() +
                                "/profile --headless --convert-to fodt --outdir '" + dir.string() + "/out' '" +
                                rtf.string() + "' >/dev/null 2>&1";
    // A non-zero status, a missing binary included, stops the test here.
    ASSERT_EQ(std::system(convert.c_str()), 0);
    // stderr is merged in, so a python error shows up in the compared output.
    const std::string actual = mkw::test::shell("/usr/bin/python3 '" + script.string() + "' '" +
                                                (dir / "out/MarkwardenTmp.fodt").string() + "' 2>&1")
                                   .output;
    EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace mkw::addin
