// The message a sent item becomes, as python3's email package reads it.
#include "mail_test_support.hpp"
#include "sim/mail_reader.hpp"
#include "sim/mail_writer.hpp"
#include "sim/tnef_listing.hpp"
#include "sim/virtual_clock.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using mkw::platform::Variant;
using mkw::sim::mail::Envelope;
using mkw::sim::mail::renderMail;
using mkw::sim::outlook::Item;
using mkw::sim::outlook::MapiPropertyStore;
using mkw::test::PeerMail;
namespace ol = mkw::platform::outlook;

const Envelope kEnvelope{{"Ann Sender", "ann@example.org"},
                         std::chrono::system_clock::from_time_t(mkw::sim::VirtualClock::kStartUnixSeconds)};

// Each test gets its own TempFolder, so file names such as "0.eml" never clash between tests.
class MailWriter : public ::testing::Test {
protected:
    mkw::test::TempFolder folder;

    // Sends one item by the same path as a batch. at(0) throws if python3 returns no result.
    PeerMail sendAndRead(const Item& item) { return sendAndReadAll({&item}).at(0); }

    // The items rendered, then read by one run of the peer.
    std::vector<PeerMail> sendAndReadAll(const std::vector<const Item*>& items)
    {
        // Files are named "0.eml", "1.eml" and so on, by index. Later tests read the bytes back as
        // folder / (i + ".eml").
        std::vector<std::filesystem::path> files;
        for (const Item* item : items)
            files.push_back(folder.write(std::to_string(files.size()) + ".eml", renderMail(*item, kEnvelope).bytes));
        // One python3 process reads all the files, which keeps large batches of cases fast.
        return mkw::test::pythonReads(files);
    }
};

void setHeader(Item& item, const std::string& name, const std::string& value)
{
    item.mapiProperties.set(MapiPropertyStore::headerName(name), Variant::fromText(value));
}

void clearTnef(Item& item)
{
    item.mapiProperties.set(mkw::platform::outlook::kUseTnefProperty, Variant::fromBool(false));
}

// Length of the longest line between CR LF pairs, without the line end itself. A bare LF does not
// end a line here. For example, "ab\r\ncde" gives 2 and then 3, so the result is 3. The last line
// ends at the size of the bytes, because find returns npos there.
std::size_t longestLine(const std::string& bytes)
{
    std::size_t longest = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const auto end = std::min(bytes.find("\r\n", start), bytes.size());
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

// Borrowed pointers for sendAndReadAll; the unique_ptrs must outlive the call.
std::vector<const Item*> pointers(const std::vector<std::unique_ptr<Item>>& items)
{
    std::vector<const Item*> all;
    for (const auto& item : items)
        all.push_back(item.get());
    return all;
}

std::string allBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes + "\r\n.\r\n\n.\r" + bytes;
}

TEST_F(MailWriter, AMailLeavesWithItsHeadersBodyAndAttachments)
{
    Item item(ol::olMail);
    item.setSubject("[VERTRAULICH] Grüße aus Köln");
    item.setBody("Classification: VERTRAULICH\r\nZeile zwei – ü\r\n.\r\n" + std::string(3000, 'x') + "\r\nEnde");
    item.setSensitivity(ol::olConfidential);
    item.to = {{"Bob Empfänger", "bob@example.org"}, {"", "carol@example.net"}};
    item.cc = {{"", "dave@example.com"}};
    const std::string marking = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":["DEU","FRA"],"app":"email"})";
    setHeader(item, "X-Markwarden-Marking", marking);
    setHeader(item, "xMarkwardenVersion", " Markwarden v6.1");
    item.attachments->attach("Bericht Q1.docx", allBytes());
    item.attachments->attach("empty.pdf", "");
    clearTnef(item);

    const auto rendered = renderMail(item, kEnvelope);
    // The envelope recipients are the To addresses followed by the Cc addresses, in order, with
    // display names dropped.
    EXPECT_EQ(rendered.recipients,
              (std::vector<std::string>{"bob@example.org", "carol@example.net", "dave@example.com"}));
    EXPECT_TRUE(rendered.skippedHeaders.empty());
    // Checks that the first LF in the bytes comes right after a CR. Only the first line end is
    // checked here.
    EXPECT_EQ(rendered.bytes.find("\n"), rendered.bytes.find("\r\n") + 1) << "CR LF line ends";
    // 998 characters is the line limit of RFC 5322, without the line end.
    EXPECT_LE(longestLine(rendered.bytes), 998u) << "a body line of 3000 characters is folded";

    const PeerMail mail = mkw::test::pythonReads(folder.write("mail.eml", rendered.bytes));
    EXPECT_TRUE(mail.defects.empty()) << mail.defects.front();
    EXPECT_EQ(mail.value("From"), "Ann Sender <ann@example.org>");
    EXPECT_EQ(mail.value("To"), "Bob Empfänger <bob@example.org>, carol@example.net");
    EXPECT_EQ(mail.value("Cc"), "dave@example.com");
    EXPECT_EQ(mail.value("Subject"), "[VERTRAULICH] Grüße aus Köln");
    EXPECT_EQ(mail.value("Date"), "Mon, 02 Mar 2026 09:00:00 +0000");
    EXPECT_EQ(mail.value("Message-Id"), "<" + rendered.messageId + ">");
    EXPECT_TRUE(rendered.messageId.ends_with("@example.org")) << rendered.messageId;
    EXPECT_EQ(mail.value("MIME-Version"), "1.0");
    // olConfidential goes by its RFC 2156 name, "Company-Confidential".
    EXPECT_EQ(mail.value("Sensitivity"), "Company-Confidential");
    EXPECT_EQ(mail.value("X-Markwarden-Marking"), marking);
    // Readers drop the blank that separates a value from its colon, so the leading blank of this value reads back
    // without it; the bytes carry it.
    EXPECT_EQ(mail.value("xMarkwardenVersion"), "Markwarden v6.1");
    // Two blanks: the separator after the colon, then the value's own leading blank.
    EXPECT_NE(rendered.bytes.find("\r\nxMarkwardenVersion:  Markwarden v6.1\r\n"), std::string::npos);
    EXPECT_NE(rendered.bytes.find("\r\nX-Markwarden-Marking: " + marking + "\r\n"), std::string::npos)
        << "an ASCII value goes as it is";

    // The MIME type of each attachment is chosen from its extension: .docx and .pdf here.
    ASSERT_EQ(mail.parts.size(), 3u);
    EXPECT_EQ(mail.parts[0].type, "text/plain");
    EXPECT_EQ(mail.parts[0].charset, "utf-8");
    // lfLines drops the CR of each CR LF, so the comparison holds whatever line ends python3
    // keeps.
    EXPECT_EQ(mkw::test::lfLines(mail.parts[0].content), mkw::test::lfLines(item.Body()));
    EXPECT_EQ(mail.parts[1].type, "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(mail.parts[1].filename, "Bericht Q1.docx");
    EXPECT_EQ(mail.parts[1].disposition, "attachment");
    EXPECT_EQ(mail.parts[1].content, allBytes());
    EXPECT_EQ(mail.parts[2].type, "application/pdf");
    EXPECT_EQ(mail.parts[2].filename, "empty.pdf");
    EXPECT_EQ(mail.parts[2].content, "");
}

TEST_F(MailWriter, HeaderValuesAndSubjectsReadBackExactlyAndNeverStartAnotherHeader)
{
    // 60 words of "wordN " make 413 bytes with "end", so the value must be folded at its blanks to
    // stay within a line.
    const std::string longWords = [] {
        std::string text;
        for (int i = 0; i < 60; ++i)
            text += "word" + std::to_string(i) + " ";
        return text + "end";
    }();
    const std::string longToken(1500, 'x');
    // 200 "Ü" characters, 400 bytes of UTF-8, that must be encoded and split across lines.
    const std::string longUmlauts = [] {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += "Ü";
        return text;
    }();
    const struct {
        const char* what;
        std::string value;
    } cases[] = {
        {"ASCII", "plain text"},
        {"marking JSON",
         R"({"type":"Normal","x-class":"SECRET","x-rel":["DEU","FRA","GBR","USA","NLD"],"app":"email"})"},
        {"non-ASCII", "Vertraulich – nur für den Dienstgebrauch ✓"},
        {"long with blanks", longWords},
        {"one long token", longToken},
        {"long non-ASCII", longUmlauts},
        {"CR LF injection", "harmless\r\nBcc: evil@example.org"},
        {"LF injection", "harmless\nX-Evil: 1"},
        {"CR injection", "harmless\rX-Evil: 2"},
        {"CR LF and a blank line", "harmless\r\n\r\nbody text"},
        {"an encoded word as plain text", "=?utf-8?q?not_decoded?="},
        {"a tab", "before\tafter"},
        {"quotes and brackets", "\"quoted\" <angle> (comment) ;,:"},
    };
    // Each value is used both as the subject and as an X-Test header. Each item's TNEF is off, so
    // it has a single, empty text part.
    std::vector<std::unique_ptr<Item>> items;
    for (const auto& c : cases) {
        items.push_back(std::make_unique<Item>(ol::olMail));
        items.back()->setSubject(c.value);
        setHeader(*items.back(), "X-Test", c.value);
        clearTnef(*items.back());
    }
    const auto mails = sendAndReadAll(pointers(items));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const PeerMail& mail = mails[i];
        EXPECT_TRUE(mail.defects.empty()) << mail.defects.front();
        // The sorted header names must be exactly these seven. An injected Bcc or X-Evil line, or
        // a header split off by a blank line, would add a name. There is no To header because the
        // items have no recipients.
        std::vector<std::string> names;
        for (const auto& header : mail.headers)
            names.push_back(header.first);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Date", "From", "MIME-Version", "Message-Id",
                                                   "Subject", "X-Test"}));
        EXPECT_LE(longestLine(mkw::test::readFile(folder / (std::to_string(i) + ".eml"))), 998u);
        EXPECT_EQ(mail.value("X-Test"), cases[i].value);
        EXPECT_EQ(mail.value("Subject"), cases[i].value);
        ASSERT_EQ(mail.parts.size(), 1u);
        EXPECT_EQ(mail.parts[0].content, "");
    }
}

// Values whose characters of each UTF-8 length (1 to 4 bytes) stand at every position across the first few encoded
// words, short and long runs of them, and the values a user of a non-ASCII classification meets.
std::vector<std::string> valuesAcrossWordBoundaries()
{
    // Values with commas, quotes, parentheses, backslashes and two blanks test a display name in
    // particular, since such characters need quoting there.
    std::vector<std::string> values{"GEHEIM – Ä",
                                    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxÄ end of the subject",
                                    "[GEHEIM – Ä] xxxxxxxxxxxxxxxxxxxxxxxxxxxxÄ end of the subject",
                                    "Smith, John (Sales)",
                                    "Ann \"The Boss\" O'Neil <boss>",
                                    "back\\slash; semi:colon",
                                    "two  blanks",
                                    "=?utf-8?q?not_decoded?="};
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8; "=" also has a meaning of its own in
    // quoted-printable words. Each is placed after 0 to 140 "x" characters (141 values), then
    // repeated in runs of 1 to 40. With the 8 fixed values that makes 732 values.
    for (const std::string character : {"=", "Ä", "–", "😀"}) {
        for (std::size_t before = 0; before <= 140; ++before)
            values.push_back(std::string(before, 'x') + character + " end of the subject ✓");
        std::string run;
        // run grows by one character before each push, so the values hold runs of 1, 2 and so on
        // up to 40 characters.
        for (int count = 1; count <= 40; ++count)
            values.push_back(run += character);
    }
    return values;
}

std::string markingOf(const std::string& classification)
{
    // The value is inserted into the JSON as it is, with irregular blanks around it. The header
    // must come back byte for byte, blanks included.
    return R"({"type": "Normal",   "x-class": ")" + classification + R"(",   "x-rel":   [],  "app": "email"})";
}

// Each value must come back whole through both readMail and python3, which makes this the widest
// check of how values are split into encoded words.
TEST_F(MailWriter, NonAsciiValuesReadBackWholeThroughOurReaderAndPython)
{
    // Each value is a mail's subject, its marking's classification, its recipient's display name and its
    // attachment's name.
    const auto values = valuesAcrossWordBoundaries();
    std::vector<std::unique_ptr<Item>> items;
    for (const std::string& value : values) {
        items.push_back(std::make_unique<Item>(ol::olMail));
        items.back()->setSubject(value);
        setHeader(*items.back(), "X-Markwarden-Marking", markingOf(value));
        items.back()->to = {{value, "bob@example.org"}};
        items.back()->attachments->attach(value, "content");
        clearTnef(*items.back());
    }
    // All 732 items are rendered and read in a single python3 run.
    const auto peerMails = sendAndReadAll(pointers(items));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string& value = values[i];
        SCOPED_TRACE(value);
        // Our reader reads the same bytes that python3 read.
        const auto bytes = mkw::test::readFile(folder / (std::to_string(i) + ".eml"));
        EXPECT_LE(longestLine(bytes), 998u);

        const auto ours = mkw::sim::mail::readMail(bytes);
        ASSERT_TRUE(ours.mail) << ours.problem;
        EXPECT_EQ(ours.mail->subject, value);
        EXPECT_EQ(ours.mail->header("X-Markwarden-Marking"), markingOf(value));
        ASSERT_EQ(ours.mail->to.size(), 1u);
        EXPECT_EQ(ours.mail->to[0].name, value);
        ASSERT_EQ(ours.mail->attachments.size(), 1u);
        EXPECT_EQ(ours.mail->attachments[0].fileName, value);

        const PeerMail& python = peerMails[i];
        EXPECT_TRUE(python.defects.empty()) << python.defects.front();
        EXPECT_EQ(python.value("Subject"), value);
        EXPECT_EQ(python.value("X-Markwarden-Marking"), markingOf(value));
        // python3 lists From first, so mailboxes[1] is the single To recipient.
        ASSERT_EQ(python.mailboxes.size(), 2u);
        EXPECT_EQ(python.mailboxes[1].name, value);
        ASSERT_EQ(python.parts.size(), 2u);
        EXPECT_EQ(python.parts[1].filename, value);
    }
}

// A display name too long for one encoded word on a line goes as several words: our reader reads it back exactly,
// python3 puts a blank between the words.
TEST_F(MailWriter, ADisplayNameTooLongForOneLineStaysWithinTheLineLimit)
{
    // 400 "Ä" characters make 800 bytes of UTF-8, too long for one encoded word on a single line.
    std::string name;
    for (int i = 0; i < 400; ++i)
        name += "Ä";
    Item item(ol::olMail);
    item.to = {{name, "bob@example.org"}, {"Carol", "carol@example.net"}};
    clearTnef(item);
    const auto bytes = renderMail(item, kEnvelope).bytes;
    EXPECT_LE(longestLine(bytes), 998u);
    const auto ours = mkw::sim::mail::readMail(bytes);
    ASSERT_TRUE(ours.mail) << ours.problem;
    // The second recipient must come back too, so the split name does not swallow the address list
    // that follows it.
    EXPECT_EQ(ours.mail->to,
              (std::vector<mkw::sim::mail::MailAddress>{{name, "bob@example.org"}, {"Carol", "carol@example.net"}}));
    const PeerMail python = mkw::test::pythonReads(folder.write("long.eml", bytes));
    // From plus the two recipients make three mailboxes. The long name is not compared, because
    // python3 puts blanks between its words.
    ASSERT_EQ(python.mailboxes.size(), 3u);
    EXPECT_EQ(python.mailboxes[1].address, "bob@example.org");
    EXPECT_EQ(python.mailboxes[2].name, "Carol");
}

TEST_F(MailWriter, AttachmentNamesTravelAsData)
{
    const struct {
        const char* what;
        std::string name;
        // read is the name a reader sees. Only the CR LF case differs: its CR and LF each come
        // back as "_", so no header line can be forged through a name.
        std::string read; // as a reader sees it
    } cases[] = {
        {"non-ASCII", "Übersicht März.xlsx", "Übersicht März.xlsx"},
        {"path parts", "../../etc/passwd", "../../etc/passwd"},
        {"Windows path", "C:\\Users\\ann\\report.docx", "C:\\Users\\ann\\report.docx"},
        {"quotes", "a \"quoted\" name.txt", "a \"quoted\" name.txt"},
        {"parameter syntax", "x.pdf\"; filename=\"evil.exe", "x.pdf\"; filename=\"evil.exe"},
        {"semicolons and equals", "a;b=c.pdf", "a;b=c.pdf"},
        {"CR LF", "evil\r\nContent-Type: text/html.txt", "evil__Content-Type: text/html.txt"},
        {"an encoded word", "=?utf-8?q?setup=2Eexe?=", "=?utf-8?q?setup=2Eexe?="},
        {"long non-ASCII", std::string(100, 'a') + "ä" + std::string(100, 'b') + ".pdf",
         std::string(100, 'a') + "ä" + std::string(100, 'b') + ".pdf"},
    };
    // Every name goes into one item, so a name that escaped its parameter would disturb its
    // neighbours' names or contents.
    Item item(ol::olMail);
    for (const auto& c : cases)
        item.attachments->attach(c.name, std::string("content of ") + c.what);
    clearTnef(item);
    const PeerMail mail = sendAndRead(item);
    EXPECT_TRUE(mail.defects.empty()) << mail.defects.front();
    // One text part and then one part per attachment, in the order they were attached.
    ASSERT_EQ(mail.parts.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto& part = mail.parts[i + 1];
        EXPECT_EQ(part.filename, cases[i].read);
        EXPECT_EQ(part.disposition, "attachment");
        EXPECT_EQ(part.content, std::string("content of ") + cases[i].what);
    }
}

TEST_F(MailWriter, SensitivityGoesByItsRfc2156Name)
{
    // olNormal and the out-of-range value 7 must produce no Sensitivity header at all.
    const struct {
        int sensitivity;
        const char* header; // nullptr: none
    } cases[] = {{ol::olNormal, nullptr},
                 {ol::olPersonal, "Personal"},
                 {ol::olPrivate, "Private"},
                 {ol::olConfidential, "Company-Confidential"},
                 {7, nullptr}};
    // The TNEF switch is left unset here; only headers are checked, so the extra winmail.dat part
    // does not matter.
    std::vector<std::unique_ptr<Item>> items;
    for (const auto& c : cases) {
        items.push_back(std::make_unique<Item>(ol::olMail));
        items.back()->setSensitivity(c.sensitivity);
    }
    const auto mails = sendAndReadAll(pointers(items));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].sensitivity);
        // values() returns an empty vector when no header has the name.
        EXPECT_EQ(mails[i].values("Sensitivity"),
                  cases[i].header ? std::vector<std::string>{cases[i].header} : std::vector<std::string>{});
    }
}

TEST_F(MailWriter, AnItemWhoseTnefSwitchIsOnCarriesItsUserPropertiesInWinmailDat)
{
    const struct {
        const char* what;
        // nullopt leaves the switch unset, which behaves like on. An I4 of 0 counts as off, the
        // same as the boolean false.
        std::optional<Variant> tnef;
        bool winmail;
    } cases[] = {
        {"switch never set", std::nullopt, true},
        {"switch on", Variant::fromBool(true), true},
        {"switch off", Variant::fromBool(false), false},
        {"switch off as a number", Variant::fromI4(0), false},
    };
    std::vector<std::unique_ptr<Item>> items;
    for (const auto& c : cases) {
        items.push_back(std::make_unique<Item>(ol::olMail));
        items.back()
            ->userProperties.add("X-MarkwardenCurrentMark", ol::olText)
            ->setValue(Variant::fromText("{\"x-class\":\"SECRET\"}"));
        items.back()->userProperties.add("SealboxPin", ol::olText)->setValue(Variant::fromText("12\t34\r\n\\"));
        if (c.tnef) items.back()->mapiProperties.set(mkw::platform::outlook::kUseTnefProperty, *c.tnef);
    }
    const auto mails = sendAndReadAll(pointers(items));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const PeerMail& mail = mails[i];
        // winmail.dat adds one part after the text.
        ASSERT_EQ(mail.parts.size(), cases[i].winmail ? 2u : 1u);
        if (!cases[i].winmail) continue;
        EXPECT_EQ(mail.parts[1].type, "application/ms-tnef");
        EXPECT_EQ(mail.parts[1].filename, "winmail.dat");
        // The listing starts with a "MKW-TNEF-LISTING 1" line, then has one CR LF line per user
        // property: its name, a tab, then its escaped value, in the order they were added.
        EXPECT_EQ(mail.parts[1].content, "MKW-TNEF-LISTING 1\r\n"
                                         "X-MarkwardenCurrentMark\t{\"x-class\":\"SECRET\"}\r\n"
                                         "SealboxPin\t12\\t34\\r\\n\\\\\r\n");
    }
}

TEST_F(MailWriter, HeadersThatAreNoneOrTheHostsOwnStayBehind)
{
    Item item(ol::olMail);
    item.setSubject("Real subject");
    item.to = {{"", "bob@example.org"}};
    setHeader(item, "Subject", "Forged subject");
    // A name that only begins with a host header's letters, such as "bcc-less", is kept.
    setHeader(item, "bcc-less", "kept");
    setHeader(item, "content-type", "text/html");
    setHeader(item, "To", "eve@example.org");
    // Names with a blank or a colon, and the empty name, are not header names and are skipped.
    setHeader(item, "Bad Name", "x");
    setHeader(item, "Colon:Name", "x");
    setHeader(item, "", "x");
    clearTnef(item);
    const auto rendered = renderMail(item, kEnvelope);
    // Each skipped header becomes "name: reason". The expected list is in byte order of the names.
    std::vector<std::string> skipped;
    for (const auto& header : rendered.skippedHeaders)
        skipped.push_back(header.name + ": " + header.reason);
    EXPECT_EQ(skipped, (std::vector<std::string>{
                           ": not a header name", "Bad Name: not a header name", "Colon:Name: not a header name",
                           "Subject: the host writes this header itself", "To: the host writes this header itself",
                           "content-type: the host writes this header itself"}));
    const PeerMail mail = mkw::test::pythonReads(folder.write("mail.eml", rendered.bytes));
    EXPECT_EQ(mail.value("Subject"), "Real subject");
    EXPECT_EQ(mail.value("To"), "bob@example.org");
    EXPECT_EQ(mail.value("Content-Type"), "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(mail.value("bcc-less"), "kept");
}

TEST_F(MailWriter, AppointmentsAndMeetingsLeaveAsMessages)
{
    std::vector<std::unique_ptr<Item>> items;
    // Appointments and meeting requests render as plain mail messages with the same headers and
    // text body.
    for (int itemClass : {ol::olAppointment, ol::olMeetingRequest}) {
        items.push_back(std::make_unique<Item>(itemClass));
        items.back()->setSubject("Planning");
        items.back()->setBody("Room 4");
        setHeader(*items.back(), "X-Markwarden-Marking", "{}");
        clearTnef(*items.back());
    }
    for (const PeerMail& mail : sendAndReadAll(pointers(items))) {
        EXPECT_EQ(mail.value("Subject"), "Planning");
        EXPECT_EQ(mail.value("X-Markwarden-Marking"), "{}");
        ASSERT_EQ(mail.parts.size(), 1u);
        // The body is read back with a line end after its text.
        EXPECT_EQ(mail.parts[0].content, "Room 4\n");
    }
}

// The formatted body's lines as python3's html.parser reads them: [alignment or null for an empty line, runs of
// [text, CSS properties]].
mkw::json::Value htmlLines(const mkw::test::TempFolder& folder, const std::string& html)
{
    const auto file = folder.write("body.html", html);
    return mkw::json::parse_strict(
        mkw::test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/html_peer.py " + mkw::test::quoted(file)));
}

TEST_F(MailWriter, AFormattedBodyAlsoLeavesAsHtml)
{
    auto item = std::make_shared<Item>(ol::olMail);
    item->editor = std::make_shared<mkw::sim::word::Document>("Message");
    mkw::sim::CharFormat marking;
    marking.font = "Ar'ial;}<x>";
    marking.bold = true;
    marking.color = 0x0000FF; // red
    marking.halfPoints = 21;
    mkw::sim::CharFormat text;
    text.font = "Calibri";
    text.halfPoints = 22;
    mkw::sim::CharFormat italic = text;
    italic.italic = true;
    // Each paragraph is an alignment number and its runs. Going by the expectations, 1 is centred,
    // 0 left and 2 right; a paragraph with no runs is an empty line.
    item->editor->setRich({{1, {{"SECRET <&> \"x\"", marking}}},
                           {0, {{"Dear all", text}}},
                           {0, {}},
                           {2, {{"Regards,", text}, {" Ann", italic}}}});
    clearTnef(*item);
    const PeerMail mail = sendAndRead(*item);
    // The rich text is replaced only after the mail was read, so the later expectations check the
    // first render. This second render only checks that a 3000-character paragraph is folded.
    item->editor->setRich({{0, {{std::string(3000, 'y'), marking}}}});
    EXPECT_LE(longestLine(renderMail(*item, kEnvelope).bytes), 998u) << "a long paragraph is folded";
    EXPECT_TRUE(mail.defects.empty()) << mail.defects.front();
    ASSERT_EQ(mail.parts.size(), 2u);
    // The plain part joins each paragraph's runs and drops all formatting.
    EXPECT_EQ(mkw::test::lfLines(mail.parts[0].content), "SECRET <&> \"x\"\nDear all\n\nRegards, Ann");
    EXPECT_EQ(mail.parts[1].type, "text/html");

    const auto lines = htmlLines(folder, mail.parts[1].content);
    ASSERT_EQ(lines.items().size(), 4u) << mail.parts[1].content;
    const auto& heading = lines.items()[0];
    EXPECT_EQ(heading.string_at(0), "center");
    ASSERT_EQ(heading.items()[1].items().size(), 1u);
    const auto& secret = heading.items()[1].items()[0];
    EXPECT_EQ(secret.string_at(0), "SECRET <&> \"x\"");
    const auto& css = secret.items()[1];
    EXPECT_EQ(css.get_string("font-family"), "'Ar\\27 ial\\3B }<x>'");
    EXPECT_EQ(css.get_string("font-size"), "10.5pt");
    EXPECT_EQ(css.get_string("color"), "#FF0000");
    EXPECT_EQ(css.get_string("font-weight"), "bold");

    const auto& greeting = lines.items()[1];
    EXPECT_EQ(greeting.string_at(0), "left");
    ASSERT_EQ(greeting.items()[1].items().size(), 1u);
    EXPECT_EQ(greeting.items()[1].items()[0].string_at(0), "Dear all");
    EXPECT_EQ(greeting.items()[1].items()[0].items()[1].get_string("font-family"), "'Calibri'");
    EXPECT_EQ(greeting.items()[1].items()[0].items()[1].get_string("font-size"), "11.0pt");
    // An unbolded run carries no font-weight property at all.
    EXPECT_FALSE(greeting.items()[1].items()[0].items()[1].find("font-weight"));

    // For an empty paragraph the alignment slot is null.
    EXPECT_TRUE(lines.items()[2].items()[0].is_null()) << "the empty paragraph is an empty line";

    const auto& closing = lines.items()[3];
    EXPECT_EQ(closing.string_at(0), "right");
    ASSERT_EQ(closing.items()[1].items().size(), 2u);
    EXPECT_EQ(closing.items()[1].items()[0].string_at(0), "Regards,");
    EXPECT_EQ(closing.items()[1].items()[1].string_at(0), " Ann");
    EXPECT_EQ(closing.items()[1].items()[1].items()[1].get_string("font-style"), "italic");
    EXPECT_EQ(closing.items()[1].items()[1].items()[1].get_string("font-family"), "'Calibri'");
}

// The formatted alternative costs a small multiple of the text it formats, whatever the shape of the text: a reply
// quoting a mail of a few MiB fits a message twice over.
TEST_F(MailWriter, TheHtmlAlternativeIsASmallMultipleOfTheText)
{
    // Appends whole pieces until out holds at least the given number of bytes, so it may exceed it
    // by less than one piece.
    const auto repeated = [](std::string_view piece, std::size_t bytes) {
        std::string out;
        while (out.size() < bytes)
            out += piece;
        return out;
    };
    // The allowed ratio is larger where the text has little to it per line: empty lines,
    // one-character lines and escaped markup characters pay for the per-line markup more than long
    // lines do.
    const struct {
        const char* what;
        std::string body;
        double times; // the HTML's decoded bytes per byte of the text's, both with LF line ends
    } cases[] = {
        {"short lines", repeated("word word\r\n", 100000), 1.5},
        {"long lines", repeated(std::string(500, 'w') + "\r\n", 100000), 1.1},
        {"empty lines", repeated("\r\n", 100000), 6},
        {"lines of one character", repeated("x\r\n", 100000), 4},
        {"markup characters", repeated("<&>\r\n", 100000), 5},
    };
    std::vector<std::unique_ptr<Item>> items;
    for (const auto& c : cases) {
        items.push_back(std::make_unique<Item>(ol::olMail));
        items.back()->editor = std::make_shared<mkw::sim::word::Document>("Message");
        // setBody on an item with an editor still produces the HTML alternative.
        items.back()->setBody(c.body);
        clearTnef(*items.back());
    }
    const auto mails = sendAndReadAll(pointers(items));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(mails[i].parts.size(), 2u);
        // Both sizes are the decoded content that python3 reads, not the encoded size in the
        // message.
        const auto textBytes = static_cast<double>(mails[i].parts[0].content.size());
        const auto htmlBytes = static_cast<double>(mails[i].parts[1].content.size());
        // When the check fails, the message reports the actual ratio.
        EXPECT_LE(htmlBytes, cases[i].times * textBytes) << htmlBytes / textBytes << " times";
    }
}

} // namespace
