// The marking that protection records in the envelope comes from the reader the module is built with, applied to the
// plain file as it was saved; Generic copies, which carry no header, never ask for it.
#include "addin/core/progress_form.hpp"
#include "sealbox_fixture.hpp"

namespace mkw::addin::test {

namespace {

// The Seal Box concern on the module's form, with a marking reader of the test's own.
class SealboxOnly : public AddInModuleForm, public CertificateCommands, public SealboxCommands {
public:
    explicit SealboxOnly(AttachmentMarkingReader reader)
        : CertificateCommands(*this, ribbonHandlers),
          SealboxCommands(*this, adxOutlookAppEvents1, TimerInspectorActivate, ImageList1, ribbonHandlers, *this,
                          std::move(reader))
    {
        buildRibbon(*this, ribbonHandlers);
    }
};

class MarkingRecord : public AddInTest {
protected:
    MarkingRecord()
    {
        globals().ProgressForm = std::make_unique<TProgressForm>();
        commands.OnConnection(outlook);
        mail->attachments->attach("minutes.docx", "PK minutes");
        outlook.openInspector(mail);
    }
    ~MarkingRecord() override { commands.OnDisconnection(); }

    std::vector<std::string> readContents;
    std::vector<std::string> readNames;
    SealboxOnly commands{[this](const fs::path& file, const std::string& name) {
        readContents.push_back(sim::readFileBytes(file));
        readNames.push_back(name);
        return std::string(R"({"type":"Normal","x-class":"SECRET","x-rel":[],"app":"Word"})");
    }};
    std::shared_ptr<sim::outlook::Item> mail = std::make_shared<sim::outlook::Item>(platform::outlook::olMail);
};

TEST_F(MarkingRecord, PinModeRecordsThePlainFilesMarking)
{
    SealboxProtection protection{kPinMethod, "a PIN of eight", {}};
    commands.encryptEmailAttachments(mail, protection);
    EXPECT_EQ(readContents, std::vector<std::string>{"PK minutes"});
    EXPECT_EQ(readNames, std::vector<std::string>{"minutes.docx"}) << "the kind is the attachment's";
    SealboxHeader header;
    std::istringstream in(mail->attachments->items().at(0)->content());
    ASSERT_EQ(SealboxReadHeader(in, header), SealboxResult::Ok);
    EXPECT_EQ(header.Marking, R"({"type":"Normal","x-class":"SECRET","x-rel":[],"app":"Word"})");
    EXPECT_EQ(header.FileName, "minutes.docx");
}

TEST_F(MarkingRecord, GenericModeReadsNoMarking)
{
    commands.encryptEmailAttachments(mail, "Table");
    EXPECT_TRUE(readContents.empty());
    EXPECT_EQ(mail->attachments->items().at(0)->content(), "PK minutes");
}

} // namespace

} // namespace mkw::addin::test
