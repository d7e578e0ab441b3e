#include "platform/com.hpp"
#include "sim/file_registry.hpp"
#include "sim/outlook_app.hpp"
#include "sim/profile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using mkw::platform::ComError;
using mkw::sim::outlook::Item;

std::vector<std::string> names(Item& item)
{
    std::vector<std::string> shown;
    auto attachments = item.Attachments();
    for (int i = 1; i <= attachments->Count(); ++i)
        shown.push_back(attachments->Item(i)->FileName() + "|" + attachments->Item(i)->DisplayName());
    return shown;
}

TEST(OutlookAttachments, AddPlacesSavesAndDeletesAsTheHostDoes)
{
    auto profile = mkw::sim::Profile::createTemporary();
    const auto folder = profile->root();
    mkw::sim::writeFileAtomically(folder / "cert.public", "content");
    Item mail;
    mail.attachments->attach("b.txt", "bee");
    auto attachments = mail.Attachments();
    // Past the end goes last, 1 goes first; the file name is the source's last part; no display name shows it.
    attachments->Add((folder / "cert.public").string(), 0, 2147483647, "ann@example.org");
    attachments->Add((folder / "cert.public").string(), 0, 1, "");
    EXPECT_EQ(names(mail),
              (std::vector<std::string>{"cert.public|cert.public", "b.txt|b.txt", "cert.public|ann@example.org"}));
    // The content was read when it was added.
    std::filesystem::remove(folder / "cert.public");
    attachments->Item(3)->SaveAsFile((folder / "copy").string());
    EXPECT_EQ(mkw::sim::readFileBytes(folder / "copy"), "content");

    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case refused[] = {
        {"index 0", [&] { attachments->Item(0); }},
        {"index past the end", [&] { attachments->Item(4); }},
        {"missing source", [&] { attachments->Add((folder / "missing").string(), 0, 1, ""); }},
        {"unwritable target", [&] { attachments->Item(1)->SaveAsFile((folder / "no" / "such").string()); }},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), ComError);
    }

    auto first = attachments->Item(1);
    first->Delete();
    EXPECT_EQ(names(mail), (std::vector<std::string>{"b.txt|b.txt", "cert.public|ann@example.org"}));
    EXPECT_THROW(first->Delete(), ComError);
    mail.Save();
    EXPECT_EQ(mail.saves, 1);
}

// An attachment's file name is its PR_ATTACH_LONG_FILENAME: written through its property accessor, it renames the
// attachment, whatever the name holds; its display name stays. No other property is kept.
TEST(OutlookAttachments, ThePropertyAccessorRenamesAnAttachment)
{
    namespace ol = mkw::platform::outlook;
    const std::string fileName = std::string(ol::kMapiSchemaPrefix) + ol::PR_ATTACH_LONG_FILENAME_PROPTAG;
    Item mail;
    auto attachment = mail.attachments->attach("copy.mwx", "bytes");
    auto accessor = attachment->PropertyAccessor();
    EXPECT_EQ(mkw::platform::variantText(accessor->GetProperty(fileName)), "copy.mwx");
    const std::string name = std::string("../a/b\\c:\0.txt.mwx", 18);
    accessor->SetProperty(fileName, mkw::platform::Variant::fromText(name));
    EXPECT_EQ(names(mail), (std::vector<std::string>{name + "|copy.mwx"}));
    EXPECT_EQ(mkw::platform::variantText(accessor->GetProperty(fileName)), name);
    const std::string other = std::string(ol::kMapiSchemaPrefix) + "mapi/proptag/0x3001001F";
    EXPECT_THROW(accessor->GetProperty(other), ComError);
    EXPECT_THROW(accessor->SetProperty(other, mkw::platform::Variant::fromText("x")), ComError);
}

// Add reads its source as the host does: a regular file no larger than the host's limit. A folder, a device or a
// FIFO in a file's place is refused at once (a FIFO without a writer would block a blocking reader for ever), and so
// is a file past the limit, before more than the limit is read.
TEST(OutlookAttachments, AddTakesRegularFilesWithinTheLimitOnly)
{
    auto profile = mkw::sim::Profile::createTemporary();
    const auto folder = profile->root();
    ASSERT_EQ(::mkfifo((folder / "fifo.public").c_str(), 0600), 0);
    const auto sized = [&](const char* name, std::uintmax_t size) {
        mkw::sim::writeFileAtomically(folder / name, "");
        std::filesystem::resize_file(folder / name, size); // a hole: no disk is used
        return (folder / name).string();
    };
    struct Case {
        std::string source;
        std::string message; // the start of the host's refusal; empty: added
    } cases[] = {
        {(folder / "missing").string(), "Cannot find this file"},
        {folder.string(), "Cannot attach the file: "},
        {"/dev/null", "Cannot attach the file: "},
        {(folder / "fifo.public").string(), "Cannot attach the file: "},
        {sized("over.bin", mkw::sim::outlook::kMaxAttachmentBytes + 1),
         "The attachment size exceeds the allowable limit."},
        {sized("limit.bin", mkw::sim::outlook::kMaxAttachmentBytes), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Item mail;
        try {
            mail.Attachments()->Add(c.source, 0, 1, "");
            EXPECT_EQ(c.message, "");
            EXPECT_EQ(mail.attachments->items().front()->content().size(), mkw::sim::outlook::kMaxAttachmentBytes);
        } catch (const ComError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.message), 0u) << e.what();
            EXPECT_NE(c.message, "");
            EXPECT_EQ(mail.Attachments()->Count(), 0);
        }
    }
}

} // namespace
