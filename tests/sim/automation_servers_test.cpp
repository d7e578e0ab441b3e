// The automation servers of the simulated machine: hidden Word, Excel and PowerPoint instances created by ProgID,
// driven late-bound by name as an attachment check drives them, reading the marking of real files; what they refuse,
// and what they record of every instance up to its release.

#include "document_samples.hpp"
#include "sim/machine.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

namespace pf = platform;
using testing::crafted;
using testing::fixture;
using Args = std::vector<pf::Variant>;

// Paths, member names and indices all reach the servers as text Variants.
pf::Variant text(const std::string& value)
{
    return pf::Variant::fromText(value);
}

// One transcript line per automation entry: "instance event detail...".
std::vector<std::string> automationLog(Machine& machine)
{
    std::vector<std::string> lines;
    for (const auto& entry : machine.transcript().entries("automation")) {
        // The three fixed fields lead in a set order so whole lines compare exactly; every other
        // field follows as key=value in the order entry.fields yields them.
        std::string line = entry.field("instance") + " " + entry.field("progid") + " " + entry.field("event");
        for (const auto& [key, value] : entry.fields)
            if (key != "instance" && key != "progid" && key != "event") line += " " + key + "=" + value;
        lines.push_back(line);
    }
    return lines;
}

// The HRESULT a call raised, or 0 when it did not raise.
template <class Call> pf::HResult raised(Call call)
{
    // Only ComError is caught, so any other exception escapes and fails the test, and 0 means the
    // call returned normally.
    try {
        call();
    } catch (const pf::ComError& error) {
        return error.result();
    }
    return 0;
}

class AutomationServersTest : public ::testing::Test {
protected:
    Machine machine;
    // Bound to machine's automation, so it must be declared after machine, since members are
    // initialized in declaration order.
    pf::Automation& automation = machine.automation();
};

TEST_F(AutomationServersTest, WordReadsTheVariableOfADocumentAndRecordsEveryStep)
{
    {
        // The inner block bounds word's lifetime: the release entry and the drop to zero running
        // servers happen only when this object goes.
        auto word = automation.createObject("Word.Application");
        word->put("Visible", pf::Variant::fromBool(false));
        // Open takes the path as text; the log later records status=read for it.
        word->get("Documents").object()->call("Open", {text(fixture("lo_marked.docx").string())});
        const auto variable = word->get("ActiveDocument")
                                  .object()
                                  ->get("Variables")
                                  .object()
                                  ->call("Item", {text("XMARKINGNAME")}); // variable names ignore case
        EXPECT_EQ(variable.object()->get("Value").value().text,
                  R"({"type":"Normal","x-class":"SECRET","x-rel":["GER"],"app":"Word"})");
        // The log names the document by its file name without the directory and records the 0 as
        // arguments=0.
        word->get("ActiveDocument").object()->call("Close", {pf::Variant::fromI4(0)});
        word->call("Quit");
        EXPECT_EQ(machine.automationServers().running(), 1); // still referenced here
    }
    // Quit alone did not end the instance; leaving the block did.
    EXPECT_EQ(machine.automationServers().running(), 0);
    // Reads such as Documents, ActiveDocument, Variables and Value leave no entry; only create,
    // put, open, close, quit and release are logged, each under instance 1.
    EXPECT_EQ(automationLog(machine),
              (std::vector<std::string>{
                  "1 Word.Application create",
                  "1 Word.Application put member=Visible value=False",
                  "1 Word.Application open file=" + fixture("lo_marked.docx").string() + " status=read",
                  "1 Word.Application close name=lo_marked.docx arguments=0",
                  "1 Word.Application quit",
                  "1 Word.Application release",
              }));
}

TEST_F(AutomationServersTest, ExcelAndPowerPointReadCustomPropertiesOfBothFormats)
{
    for (const char* file : {"lo_marked.xlsx", "lo_marked.xls"}) {
        SCOPED_TRACE(file);
        // The ProgID is matched ignoring letter case.
        auto excel = automation.createObject("excel.application");
        excel->put("Visible", pf::Variant::fromBool(false));
        excel->get("Workbooks").object()->call("Open", {text(fixture(file).string())});
        // The property name is passed as an argument of the get, which returns the property object
        // itself.
        const auto property =
            excel->get("ActiveWorkbook").object()->get("CustomDocumentProperties", {text("xMarkingName")});
        EXPECT_EQ(property.object()->get("Value").value().text,
                  R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":[],"app":"Excel"})");
        // Indexing Workbooks by the file's bare name reaches the open workbook.
        excel->get("Workbooks", {text(file)}).object()->call("Close", {pf::Variant::fromBool(false)});
        // With no workbook open, the active one is Nothing: an object value that holds no object.
        EXPECT_TRUE(excel->get("ActiveWorkbook").isObject());
        // object() on Nothing raises rather than returning a null pointer, so a caller must check
        // isObject and catch.
        EXPECT_EQ(raised([&] { excel->get("ActiveWorkbook").object(); }), pf::DISP_E_TYPEMISMATCH);
        // excel leaves scope at each iteration's end, releasing that instance before the next is
        // created.
        excel->call("Quit");
    }
    for (const char* file : {"lo_marked.pptx", "lo_marked.ppt"}) {
        SCOPED_TRACE(file);
        auto powerpoint = automation.createObject("PowerPoint.Application");
        // Open here takes four arguments, the path then three ints, and returns the presentation
        // directly.
        const auto presentation = powerpoint->get("Presentations")
                                      .object()
                                      ->call("Open", {text(fixture(file).string()), pf::Variant::fromInt(-1),
                                                      pf::Variant::fromInt(0), pf::Variant::fromInt(0)});
        const auto property = presentation.object()->get("CustomDocumentProperties", {text("xMarkingName")});
        EXPECT_EQ(property.object()->get("Value").value().text,
                  R"({"type":"Normal","x-class":"RESTRICTED","x-rel":[],"app":"PowerPoint"})");
        // PowerPoint gets no Quit; dropping its object at the iteration's end is enough for
        // running() to reach zero.
        powerpoint->get("Presentations", {text(file)}).object()->call("Close");
    }
    // One Excel and one PowerPoint instance per file, two files each.
    EXPECT_EQ(machine.automationServers().created(), 4);
    EXPECT_EQ(machine.automationServers().running(), 0);
}

// Opening what is not a readable document of the server's kind raises, as the host refuses it; reading a value the
// document does not have raises; a binary kind whose values cannot be read opens, and every read raises.
TEST_F(AutomationServersTest, RaisesWhereTheHostsRefuse)
{
    auto word = automation.createObject("Word.Application");
    auto documents = word->get("Documents").object();
    // Another kind, encryption, damage, an entity declaration or a missing file all raise the same
    // E_FAIL, so the result does not tell them apart.
    for (const auto& file : {fixture("lo_marked.xlsx"), fixture("encrypted.doc"), fixture("encrypted_package.docx"),
                             crafted("bomb.docx"), crafted("external_entity.docx"), crafted("missing.docx")}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(raised([&] { documents->call("Open", {text(file.string())}); }), pf::E_FAIL);
    }
    // With no document open Word raises this code, where Excel's ActiveWorkbook gives Nothing
    // instead.
    EXPECT_EQ(raised([&] { word->get("ActiveDocument"); }), static_cast<pf::HResult>(0x800A1098u));

    documents->call("Open", {text(fixture("lo_plain.docx").string())});
    // Item on an absent name still returns an object; the failure appears only when Value is read.
    const auto missing = word->get("ActiveDocument").object()->get("Variables").object()->call("Item", {text("x")});
    EXPECT_EQ(raised([&] { missing.object()->get("Value"); }), static_cast<pf::HResult>(0x800A16C1u));

    // word95.doc opens although its variables cannot be read, so the failure again waits for Value
    // and gives the same code as an absent variable.
    documents->call("Open", {text(fixture("word95.doc").string())});
    const auto unreadable =
        word->get("ActiveDocument").object()->get("Variables").object()->call("Item", {text("xMarkingName")});
    EXPECT_EQ(raised([&] { unreadable.object()->get("Value"); }), static_cast<pf::HResult>(0x800A16C1u));

    auto excel = automation.createObject("Excel.Application");
    auto book = excel->get("Workbooks").object()->call("Open", {text(fixture("lo_marked.xls").string())}).object();
    // Excel raises at the indexed get itself for a missing property, unlike Word's variables.
    EXPECT_EQ(raised([&] { book->get("CustomDocumentProperties", {text("Missing")}); }), pf::E_INVALIDARG);
    // A name that is not among the open workbooks is a bad index.
    EXPECT_EQ(raised([&] { excel->get("Workbooks", {text("other.xls")}); }), pf::DISP_E_BADINDEX);
    EXPECT_EQ(
        raised([&] { excel->get("Workbooks").object()->call("Open", {text(fixture("encrypted.xls").string())}); }),
        pf::E_FAIL);

    // Calls the servers do not take.
    EXPECT_EQ(raised([&] { automation.createObject("Visio.Application"); }), pf::CO_E_CLASSSTRING);
    EXPECT_EQ(raised([&] { word->get("NoSuchMember"); }), pf::DISP_E_UNKNOWNNAME);
    // Open without its path is a count error, while an int in place of the path is a type error.
    EXPECT_EQ(raised([&] { documents->call("Open"); }), pf::DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(raised([&] { documents->call("Open", {pf::Variant::fromI4(1)}); }), pf::DISP_E_TYPEMISMATCH);
    // Documents can be read but not written.
    EXPECT_EQ(raised([&] { word->put("Documents", text("x")); }), pf::DISP_E_MEMBERNOTFOUND);
    auto powerpoint = automation.createObject("PowerPoint.Application");
    // Only that it raises is checked, not which code.
    EXPECT_NE(raised([&] { powerpoint->put("Visible", pf::Variant::fromInt(0)); }), 0); // it cannot be hidden
}

TEST_F(AutomationServersTest, ClosedDocumentsAndEndedServersRefuseEveryCall)
{
    auto excel = automation.createObject("Excel.Application");
    auto book = excel->get("Workbooks").object()->call("Open", {text(fixture("lo_marked.xlsx").string())}).object();
    // book is still held here, but after Close it is disconnected.
    book->call("Close", {pf::Variant::fromBool(false)});
    EXPECT_EQ(raised([&] { book->get("CustomDocumentProperties", {text("xMarkingName")}); }), pf::RPC_E_DISCONNECTED);
    // A second Close raises as well.
    EXPECT_EQ(raised([&] { book->call("Close"); }), pf::RPC_E_DISCONNECTED);
    excel->call("Quit");
    // After Quit the application object is disconnected too, Quit included.
    EXPECT_EQ(raised([&] { excel->get("Workbooks"); }), pf::RPC_E_DISCONNECTED);
    EXPECT_EQ(raised([&] { excel->call("Quit"); }), pf::RPC_E_DISCONNECTED);
    // Not released while the caller holds objects of it, released when the last goes.
    EXPECT_EQ(machine.automationServers().running(), 1);
    // Dropping the application alone keeps the instance running while book still refers to it.
    excel.reset();
    EXPECT_EQ(machine.automationServers().running(), 1);
    book.reset();
    // The last reference going ends the instance, and its release is the final log line.
    EXPECT_EQ(machine.automationServers().running(), 0);
    EXPECT_EQ(automationLog(machine).back(), "1 Excel.Application release");
}

} // namespace
} // namespace mkw::sim
