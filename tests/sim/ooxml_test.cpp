/*
 * Checks the package reader against archives written by python3's zipfile and by soffice. An
 * opened package hands out parts by name, and the variable and property readers turn a part's XML
 * into name/value pairs in document order. Non-archives, truncated archives and malformed XML all
 * throw OoxmlError, while well-formed XML of another shape yields an empty list. An external
 * entity's file content must never reach a value.
 */
#include "sim/ooxml_package.hpp"
#include "sim/ooxml_properties.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

using test::quoted;
using test::run;
using test::TempFolder;

using Parts = std::vector<std::pair<std::string, std::string>>;

// python3's zipfile writes the packages: an archive writer independent of the reader under test.
std::filesystem::path writePackage(const TempFolder& dir, const std::string& name, const Parts& parts)
{
    // Each part becomes a file under a folder named after the package plus ".parts". Its
    // subfolders are created first, so nested names such as word/settings.xml can be written.
    const auto tree = dir / (name + ".parts");
    for (const auto& [part, text] : parts) {
        std::filesystem::create_directories((tree / part).parent_path());
        test::writeFile(tree / part, text);
    }
    const auto file = dir / name;
    // The script runs inside that folder, so rglob yields relative paths and each one becomes an
    // entry name in POSIX form. Sorting fixes the entry order, and only files are stored, with no
    // folder entries.
    run("cd " + quoted(tree) +
        " && /usr/bin/python3 -c \"import sys, zipfile, pathlib\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    [z.write(p, p.as_posix()) for p in sorted(pathlib.Path('.').rglob('*')) if p.is_file()]\" " +
        quoted(file));
    return file;
}

// The first value is JSON held in an attribute with &quot; escapes, and the second uses a numeric
// character reference, so the reader must unescape both kinds.
const Parts::value_type kSettings{"word/settings.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:zoom w:percent="100"/>
<w:docVars><w:docVar w:name="X-Markwarden-Marking" w:val="{&quot;x-class&quot;: &quot;C&quot;, &quot;x-rel&quot;: []}"/>
<w:docVar w:name="Other" w:val="caf&#233;"/></w:docVars></w:settings>)"};

// Two custom properties with different value types, vt:lpwstr and vt:i4, are both expected back as
// plain text.
const Parts::value_type kCustom{"docProps/custom.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"
 xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">
<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="X-Markwarden-Marking"><vt:lpwstr>{"x-class": "S"}</vt:lpwstr></property>
<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="Pages"><vt:i4>12</vt:i4></property>
</Properties>)"};

TEST(OoxmlPackage, ReadsDocumentVariablesAndCustomPropertiesWrittenByAnotherZipWriter)
{
    TempFolder dir;
    const auto file = writePackage(dir, "a.docx", {kSettings, kCustom});
    OoxmlPackage package = OoxmlPackage::open(file);
    // part returns an empty optional for a name the archive lacks; it does not throw.
    EXPECT_FALSE(package.part("word/document.xml").has_value());

    const NamedValues variables = readDocumentVariables(*package.part("word/settings.xml"));
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables[0],
              (std::pair<std::string, std::string>{"X-Markwarden-Marking", R"({"x-class": "C", "x-rel": []})"}));
    // The character reference comes back as its UTF-8 bytes.
    EXPECT_EQ(variables[1].second, "caf\xC3\xA9");

    const NamedValues properties = readCustomProperties(*package.part("docProps/custom.xml"));
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].second, R"({"x-class": "S"})");
    EXPECT_EQ(properties[1], (std::pair<std::string, std::string>{"Pages", "12"}));
}

TEST(OoxmlPackage, RefusesWhatIsNotAPackageOrNotXml)
{
    TempFolder dir;
    test::writeFile(dir / "plain.docx", "this is not an archive");
    // An existing file that is no archive and a path that does not exist throw the same error
    // type.
    EXPECT_THROW(OoxmlPackage::open(dir / "plain.docx"), OoxmlError);
    EXPECT_THROW(OoxmlPackage::open(dir / "missing.docx"), OoxmlError);

    const auto good = writePackage(dir, "b.docx", {kSettings});
    const std::string bytes = test::readFile(good);
    // Cutting the last 30 bytes removes the archive's end-of-central-directory record, so a
    // truncated copy of a valid package must be refused.
    EXPECT_THROW(OoxmlPackage::fromBytes(bytes.substr(0, bytes.size() - 30)), OoxmlError);

    // Empty input, an unclosed tag, mismatched tags and bytes that do not begin valid markup must
    // throw rather than return a partial list.
    for (const char* xml : {"", "<w:settings", "<a><b></a>", "\xFF\xFE<"})
        EXPECT_THROW(readDocumentVariables(xml), OoxmlError) << xml;
    // Well-formed parts of another kind carry nothing.
    EXPECT_TRUE(readDocumentVariables("<settings><docVars/></settings>").empty());
    EXPECT_TRUE(readCustomProperties("<Properties/>").empty());
}

TEST(OoxmlPackage, NeverFetchesOrExpandsExternalEntities)
{
    TempFolder dir;
    test::writeFile(dir / "secret.txt", "SECRET");
    // The DTD declares an external entity that names a real file in the temp folder, and the
    // variable's value references it. A reader that resolved entities would copy that file into
    // the value.
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file://" +
                            (dir / "secret.txt").string() +
                            "\">]><w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                            "<w:docVars><w:docVar w:name=\"v\" w:val=\"&x;\"/></w:docVars></w:settings>";
    NamedValues variables;
    try {
        variables = readDocumentVariables(xml);
    } catch (const OoxmlError&) {
        return; // refusing the part is as good
    }
    for (const auto& [name, value] : variables)
        EXPECT_EQ(value.find("SECRET"), std::string::npos);
}

// LibreOffice turns an HTML page's meta entries into user-defined properties and writes them as the package's
// custom properties: a document we did not write ourselves.
TEST(OoxmlPackage, ReadsCustomPropertiesOfAWordProcessorsPackage)
{
    if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "soffice is not installed";
    TempFolder dir;
    test::writeFile(dir / "page.html", "<html><head><meta name=\"Marking\" content=\"{&quot;x-class&quot;: "
                                       "&quot;R&quot;}\"></head><body><p>Text</p></body></html>");
    // HOME and -env:UserInstallation point the suite's profile into the temp folder, so the user's
    // own profile is left alone. The converted file lands beside the input as page.docx.
    run("cd " + quoted(dir.path()) + " && HOME=" + quoted(dir.path()) +
        " /usr/bin/soffice -env:UserInstallation=file://" + dir.path().string() +
        "/profile --headless --convert-to docx:\"MS Word 2007 XML\" page.html >/dev/null 2>&1");
    OoxmlPackage package = OoxmlPackage::open(dir / "page.docx");
    const auto custom = package.part("docProps/custom.xml");
    ASSERT_TRUE(custom.has_value());
    bool found = false;
    for (const auto& [name, value] : readCustomProperties(*custom))
        if (name == "Marking") found = value == R"({"x-class": "R"})";
    EXPECT_TRUE(found) << *custom;
}

} // namespace
} // namespace mkw::sim
