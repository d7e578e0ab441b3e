#include "platform/com.hpp"
#include "sim/file_registry.hpp"
#include "sim/outlook_app.hpp"
#include "sim/profile.hpp"

#include <gtest/gtest.h>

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

} // namespace
