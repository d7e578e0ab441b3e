// Reading received messages: what the reader takes from a message, and what it refuses.
#include "mail_test_support.hpp"
#include "sim/mail_reader.hpp"
#include "sim/mail_writer.hpp"
#include "sim/outlook_message_items.hpp"
#include "sim/tnef_listing.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>

namespace {

using mkw::platform::Variant;
using mkw::sim::mail::readMail;
using mkw::sim::outlook::Item;
using mkw::sim::outlook::MapiPropertyStore;
namespace ol = mkw::platform::outlook;

// Turns each LF into CR LF so the cases can be written with "\n". A CR already in the text is kept
// as it is, so "a\nb" becomes "a\r\nb" but "a\r\nb" becomes "a\r\r\nb"; cases that want bare line
// ends pass their bytes without this helper.
std::string message(const std::string& headersAndBody)
{
    std::string out;
    for (char c : headersAndBody) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Renders an item with renderMail, reads the bytes back with readMail, then turns the result into
// a received item. Every field set here must survive both steps unchanged.
TEST(MailReader, ASentItemReadsBackWholeAndBecomesAReceivedItem)
{
    Item sent(ol::olMail);
    sent.setSubject("Grüße – [SECRET]");
    sent.setBody("Line one\r\nZeile zwei\r\n");
    sent.setSensitivity(ol::olPrivate);
    sent.to = {{"Bob Empfänger", "bob@example.org"}};
    sent.cc = {{"", "carol@example.net"}};
    const std::string marking = R"({"type":"Normal","x-class":"SECRET","x-rel":[],"app":"email"})";
    sent.mapiProperties.set(MapiPropertyStore::headerName("X-Markwarden-Marking"), Variant::fromText(marking));
    sent.mapiProperties.set(MapiPropertyStore::headerName("X-Injected"), Variant::fromText("a\r\nBcc: x@y.z"));
    sent.mapiProperties.set(mkw::platform::outlook::kUseTnefProperty, Variant::fromBool(false));
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(255 - i);
    sent.attachments->attach("Bericht März.docx", binary);
    sent.attachments->attach("../../evil.pdf", "%PDF-1.4\r\n");
    const auto rendered =
        mkw::sim::mail::renderMail(sent, {{"", "ann@example.org"}, std::chrono::system_clock::from_time_t(1772442000)});

    const auto read = readMail(rendered.bytes);
    ASSERT_TRUE(read.mail) << read.problem;
    const auto& mail = *read.mail;
    EXPECT_EQ(mail.subject, sent.Subject());
    EXPECT_EQ(mail.body, sent.Body());
    EXPECT_EQ(mail.sensitivity, ol::olPrivate);
    EXPECT_EQ(mail.to, sent.to);
    EXPECT_EQ(mail.cc, sent.cc);
    // The header lookup ignores case, so a lower-case name finds the header written as
    // "X-Markwarden-Marking".
    EXPECT_EQ(mail.header("x-markwarden-marking"), marking);
    EXPECT_EQ(mail.header("X-Injected"), "a\r\nBcc: x@y.z");
    EXPECT_EQ(mail.header("Bcc"), std::nullopt);
    EXPECT_EQ(mail.header("Date"), "Mon, 02 Mar 2026 09:00:00 +0000");
    ASSERT_EQ(mail.parts.size(), 3u);
    EXPECT_EQ(mail.parts[0].contentType, "text/plain");
    EXPECT_FALSE(mail.parts[0].attachment);
    EXPECT_EQ(mail.parts[1].fileName, "Bericht März.docx");
    // size counts the decoded bytes, 256, not the length of their transfer encoding.
    EXPECT_EQ(mail.parts[1].size, 256u);
    ASSERT_EQ(mail.attachments.size(), 2u);
    EXPECT_EQ(mail.attachments[0].content, binary);
    EXPECT_EQ(mail.attachments[1].fileName, "../../evil.pdf");

    // The received item: its headers through the property accessor, its attachments saved with their exact bytes.
    auto item = mkw::sim::outlook::receivedItem(mail);
    // The received item gets an EntryID of its own that is not empty.
    EXPECT_FALSE(item->EntryID().empty());
    EXPECT_EQ(item->Subject(), sent.Subject());
    EXPECT_EQ(item->Body(), sent.Body());
    EXPECT_EQ(item->Sensitivity(), ol::olPrivate);
    auto accessor = item->QueryMailItem()->PropertyAccessor();
    EXPECT_EQ(mkw::platform::variantText(accessor->GetProperty(MapiPropertyStore::headerName("X-Markwarden-Marking"))),
              marking);
    mkw::test::TempFolder folder;
    auto attachments = item->Attachments();
    ASSERT_EQ(attachments->Count(), 2);
    EXPECT_EQ(attachments->Item(2)->FileName(), "../../evil.pdf");
    // SaveAsFile writes the decoded bytes; reading the copy back must give the 256-byte sequence
    // exactly.
    attachments->Item(1)->SaveAsFile((folder / "copy").string());
    EXPECT_EQ(mkw::test::readFile(folder / "copy"), binary);
}

// Each case either names the exact problem text readMail must return, or gives the subject, the
// body and the attachment count it must read. Malformed but real-world input is read, and only
// non-mail or oversized input is refused.
TEST(MailReader, ReadsWhatMailersSendAndRefusesWhatIsNoMail)
{
    // The loop runs from 0 to kMaxParts inclusive, so it writes kMaxParts + 1 boundary lines, one
    // more than a message may hold.
    std::string manyParts = "Subject: many\nContent-Type: multipart/mixed; boundary=b\n\n";
    for (std::size_t i = 0; i <= mkw::sim::mail::kMaxParts; ++i)
        manyParts += "--b\n\npart\n";
    manyParts += "--b--\n";
    // kMaxContentTypeLines + 1 nested multipart declarations, each with its own boundary and each
    // opening a part inside the last one. The reader refuses this with the same "too many parts"
    // text.
    std::string deep = "Subject: deep\n";
    for (std::size_t i = 0; i <= mkw::sim::mail::kMaxContentTypeLines; ++i)
        deep += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" + std::to_string(i) + "\n";
    // Among the read cases: bare LF line ends come back as CR LF, a Latin-1 body comes back as
    // UTF-8, and an encoded word in an unknown charset yields its raw text. A multipart cut off
    // mid-attachment, a part with broken base64 and a nameless part still count as attachments,
    // and an attached message counts as one attachment.
    const struct {
        const char* what;
        std::string bytes;
        const char* problem; // nullptr: read
        const char* subject;
        const char* body;
        std::size_t attachments;
    } cases[] = {
        {"empty", "", "not a mail message", "", "", 0},
        {"text without headers", "just some words\nand more\n", "not a mail message", "", "", 0},
        {"headers only", message("Subject: only\n"), nullptr, "only", "", 0},
        {"bare LF line ends", "Subject: lf\n\nline\nnext\n", nullptr, "lf", "line\r\nnext\r\n", 0},
        {"no MIME at all", message("From: a@b.c\nSubject: old\n\nplain body\n"), nullptr, "old", "plain body\r\n", 0},
        {"RFC 2047 in an unknown charset", message("Subject: =?x-unknown?q?abc?=\n\nb\n"), nullptr, "abc", "b\r\n", 0},
        {"Latin-1 body", message("Subject: l\nContent-Type: text/plain; charset=iso-8859-1\n\nK\xF6ln\n"), nullptr, "l",
         "K\xC3\xB6ln\r\n", 0},
        {"unterminated multipart",
         message("Subject: cut\nContent-Type: multipart/mixed; boundary=x\n\n--x\nContent-Type: text/plain\n\nhello\n"
                 "--x\nContent-Type: application/pdf\nContent-Disposition: attachment; filename=a.pdf\n"
                 "Content-Transfer-Encoding: base64\n\nJVBE"),
         nullptr, "cut", "hello", 1},
        {"broken base64",
         message("Subject: b64\nContent-Type: application/octet-stream; name=x.bin\n"
                 "Content-Transfer-Encoding: base64\n\n!!!!@@@@====\n"),
         nullptr, "b64", "", 1},
        {"nameless attachment", message("Subject: n\nContent-Type: image/png\n\n\x89PNG\n"), nullptr, "n", "", 1},
        {"attached message",
         message("Subject: outer\nContent-Type: multipart/mixed; boundary=o\n\n--o\n\nouter body\n--o\n"
                 "Content-Type: message/rfc822\n\nSubject: inner\n\ninner body\n--o--\n"),
         nullptr, "outer", "outer body", 1},
        {"too many parts", message(manyParts), "the message has too many parts", "", "", 0},
        {"nested too deeply", message(deep), "the message has too many parts", "", "", 0},
        {"larger than 32 MiB", "Subject: big\n\n" + std::string(mkw::sim::mail::kMaxMailBytes, 'a'),
         "the message is larger than 32 MiB", "", "", 0},
    };
    // SCOPED_TRACE puts the case's name into every failure reported inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readMail(c.bytes);
        // A refused message carries no mail, only the exact problem text.
        if (c.problem) {
            EXPECT_FALSE(read.mail);
            EXPECT_EQ(read.problem, c.problem);
            continue;
        }
        // ASSERT leaves the whole test on failure, so the cases after an unreadable one are not
        // checked.
        ASSERT_TRUE(read.mail) << read.problem;
        EXPECT_EQ(read.mail->subject, c.subject);
        EXPECT_EQ(read.mail->body, c.body);
        EXPECT_EQ(read.mail->attachments.size(), c.attachments);
    }
}

// The parser spends memory and time on every header line and word, far more than their text, so a message holding
// more lines or bytes of headers than real mail ever has is refused before it is parsed, wherever the headers stand;
// lines that only look like headers in a body do not count.
TEST(MailReader, RefusesMessagesOfTooManyHeaderLinesOrBytes)
{
    using mkw::sim::mail::kMaxHeaderBytes;
    using mkw::sim::mail::kMaxHeaderLines;
    // Exactly kMaxHeaderLines filler lines. With "Subject" added in front they make one line too
    // many, while on their own ("as many lines as allowed") they are still read.
    std::string lines;
    for (std::size_t i = 0; i < kMaxHeaderLines; ++i)
        lines += "X-Filler: a\n";
    // "X-Words:" is 8 bytes, so this header line holds exactly kMaxHeaderBytes bytes before its
    // line end, the most a message may carry, and the case that uses it is read.
    const std::string words = "X-Words:" + std::string(kMaxHeaderBytes - 8, ' ') + "\n";
    // Grows by " a" until the line exceeds kMaxHeaderBytes, so it ends one or two bytes over the
    // limit. It is built of many short words rather than one run of blanks.
    std::string separatedWords = "X-Words:";
    while (separatedWords.size() <= kMaxHeaderBytes)
        separatedWords += " a";
    separatedWords += "\n";
    // Places the given headers in the header block of the first part of a multipart message, so
    // the limits are checked for part blocks and not only for the message's own block.
    const auto inPart = [](const std::string& headers) {
        return message("Subject: part\nContent-Type: multipart/mixed; boundary=b\n\n--b\n" + headers +
                       "\nbody\n--b--\n");
    };
    // The two problem texts the reader returns; the cases point at them and compare their
    // contents.
    const std::string tooManyLines = "the message has too many header lines";
    const std::string tooManyBytes = "the message has more than 1 MiB of headers";
    const struct {
        const char* what;
        std::string bytes;
        // nullptr means the message must be read. The refused cases cover headers in a block with
        // no end, in a part whose type is folded and spelt with blanks, and in an attached
        // message. The read cases show that header-like lines in bodies, even twice the limit
        // after a "--" line, do not count.
        const std::string* problem; // nullptr: read
    } cases[] = {
        {"lines in the message's own block", message("Subject: many\n" + lines + "\nbody\n"), &tooManyLines},
        {"lines in a block without an end", message("Subject: open\n" + lines), &tooManyLines},
        {"lines in a part's block", inPart(lines + "X: one more\n"), &tooManyLines},
        {"lines in a part's block, the type spelt with blanks and folded",
         message("Subject: part\nContent-Type:\n Multipart /mixed; boundary=b\n\n--b\n" + lines + "\nbody\n--b--\n"),
         &tooManyLines},
        {"lines in an attached message's block",
         message("Subject: inner\nContent-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: message/rfc822\n\n" +
                 lines + "\ninner body\n--b--\n"),
         &tooManyLines},
        {"words of one header", message("Subject: s\n" + separatedWords + "\nbody\n"), &tooManyBytes},
        {"words of a part's header", inPart(separatedWords), &tooManyBytes},
        {"as many lines as allowed", message(lines + "\nbody\n"), nullptr},
        {"as many bytes as allowed", message(words + "\nbody\n"), nullptr},
        {"header-like lines in the parts' bodies",
         message("Subject: body\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\n" + lines + "--b\n\n" + lines +
                 "--b--\n"),
         nullptr},
        {"header-like lines after a separator of a plain body", message("Subject: plain\n\n--\n" + lines + lines),
         nullptr},
    };
    // Only whether a mail came back is checked here, not its contents.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = readMail(c.bytes);
        if (c.problem) {
            EXPECT_FALSE(read.mail);
            EXPECT_EQ(read.problem, *c.problem);
        } else {
            EXPECT_TRUE(read.mail) << read.problem;
        }
    }
}

// The parser builds a part at every line it takes for a boundary, whether or not a header follows, so those lines are
// counted before it runs: the lines that are "--", a boundary a Content-Type header declared (as the library reads
// the declaration), an optional "--" and blanks. Lines that only begin with two hyphens, in a body or an attachment,
// do not count.
TEST(MailReader, CountsBoundaryLinesBeforeTheParserBuildsParts)
{
    // Concatenates times copies of piece. With a count of 0 it gives an empty string.
    const auto repeated = [](const std::string& piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    // Written with CR LF directly instead of through message(), so these bytes are exactly what
    // limitProblem sees.
    const std::string head = "Subject: parts\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n";
    // Each piece "--b\r\n\r\nx\r\n" is 10 bytes. This many pieces, plus the head and 16 bytes to
    // spare for the closing line, keep the message under kMaxMailBytes, so it is refused for its
    // parts and not for its size.
    const std::size_t fill = (mkw::sim::mail::kMaxMailBytes - head.size() - 16) / 10;
    const std::string tooMany = "the message has too many parts";
    const struct {
        const char* what;
        std::string bytes;
        // An empty problem means the message must be read. The refused cases show that closing
        // boundaries, a quoted boundary followed by blanks and a tab, and a boundary declared
        // inside a part all count. Lines such as "-- a comment", "-----Original Message-----",
        // "--bx" and "--b-x" do not count.
        std::string problem; // empty: read
    } cases[] = {
        {"the fixture: parts without headers",
         mkw::test::readFile(MKW_SOURCE_DIR "/tests/data/attachments/parts_without_headers.eml"), tooMany},
        {"32 MiB of parts without headers", head + repeated("--b\r\n\r\nx\r\n", fill) + "--b--\r\n", tooMany},
        {"closing boundaries", head + repeated("--b--\r\n", 1000), tooMany},
        {"a quoted, folded boundary with blanks after it",
         message("Subject: q\nContent-Type: multipart/mixed;\n boundary=\"=_a b\"\n\n" +
                 repeated("--=_a b \t\n\n", 1000)),
         tooMany},
        {"a boundary declared in a part",
         message("Subject: n\nContent-Type: multipart/mixed; boundary=o\n\n--o\nContent-Type: multipart/mixed; "
                 "boundary=i\n\n" +
                 repeated("--i\n\nx\n", 1000) + "--o--\n"),
         tooMany},
        {"comment lines of an attached script",
         message("Subject: sql\nContent-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nsee\n"
                 "--b\nContent-Type: text/x-sql; name=a.sql\n\n" +
                 repeated("-- a comment\nselect 1;\n", 100000) + "--b--\n"),
         ""},
        {"quoted replies",
         message("Subject: re\nContent-Type: multipart/alternative; boundary=b\n\n--b\nContent-Type: text/plain\n\n" +
                 repeated("-----Original Message-----\nFrom: a\n\ntext\n", 5000) + "--b--\n"),
         ""},
        {"lines that begin with the boundary",
         head + "--b\r\n\r\nx\r\n" + repeated("--bx\r\n--b-x\r\n", 1000) + "--b--\r\n", ""},
        {"as many parts as a message may have",
         head + repeated("--b\r\n\r\nx\r\n", mkw::sim::mail::kMaxParts) + "--b--\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // limitProblem is the check made before parsing; readMail must return the same text, so
        // the refusal comes from that check and not from the parser.
        EXPECT_EQ(mkw::sim::mail::limitProblem(c.bytes), c.problem);
        const auto read = readMail(c.bytes);
        EXPECT_EQ(read.problem, c.problem);
        // An empty problem must also come with a mail.
        if (c.problem.empty()) {
            EXPECT_TRUE(read.mail);
        }
    }
}

TEST(MailReader, NamelessAttachmentsGetNumberedNames)
{
    // A body part, a nameless PNG part and an attached message. The two nameless parts get
    // numbered names, while the body gets no number.
    const auto read = readMail(message("Subject: n\nContent-Type: multipart/mixed; boundary=o\n\n--o\n\nbody\n--o\n"
                                       "Content-Type: image/png\n\nPNG\n--o\nContent-Type: message/rfc822\n\n"
                                       "Subject: inner\n\ninner\n--o--\n"));
    ASSERT_TRUE(read.mail) << read.problem;
    ASSERT_EQ(read.mail->attachments.size(), 2u);
    // Numbering starts at 00001 with the first nameless attachment. A part that is not a message
    // gets ".bin".
    EXPECT_EQ(read.mail->attachments[0].fileName, "ATT00001.bin");
    EXPECT_EQ(read.mail->attachments[0].content, "PNG");
    EXPECT_EQ(read.mail->attachments[1].fileName, "ATT00002.eml");
    EXPECT_NE(read.mail->attachments[1].content.find("Subject: inner"), std::string::npos);
}

} // namespace

// Values that other mail programs split into several encoded words, each complete on its own (a base64 word ends in
// its padding, a character may be split between two words, charsets may change), come back whole in the subject, a
// header, a display name and an attachment name; python3 reads the subject, the header and the name alike. Its email
// package puts a blank between adjacent words of a display name, so the name is held to what the words encode.
TEST(MailReader, ValuesSplitIntoEncodedWordsOfTheirOwnComeBackWhole)
{
    // Each encoded string is used four times in one message: as the subject, as the marking
    // header, as the To display name, and as the quoted filename parameter of the attachment. The
    // expected value is the same in all four places.
    const struct {
        const char* what;
        std::string encoded;
        std::string value;
    } cases[] = {
        {"padded base64 words", "=?UTF-8?B?eHjDhA==?= =?UTF-8?B?IGVuZA==?=", "xx\xC3\x84 end"},
        {"words on folded lines", "=?UTF-8?B?eHjDhA==?=\n =?utf-8?b?IGVuZA==?=", "xx\xC3\x84 end"},
        {"a character split between words", "=?UTF-8?B?eHjD?= =?UTF-8?B?hCBlbmQ=?=", "xx\xC3\x84 end"},
        {"quoted-printable words", "=?UTF-8?Q?GEHEIM_=E2=80=93?= =?UTF-8?Q?_=C3=84?=", "GEHEIM \xE2\x80\x93 \xC3\x84"},
        {"charsets changing", "=?ISO-8859-1?Q?K=F6ln?= =?UTF-8?B?IOKAkyDDhA==?=", "K\xC3\xB6ln \xE2\x80\x93 \xC3\x84"},
        {"a single word", "=?UTF-8?B?eHjDhCBlbmQ=?=", "xx\xC3\x84 end"},
    };
    // Keeps the message files so that one python3 run can read them all after the loop.
    mkw::test::TempFolder folder;
    std::vector<std::filesystem::path> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built through message(), so the folded-line case gets its continuation line with CR LF
        // like every other line.
        const std::string bytes =
            message("Subject: " + c.encoded + "\nX-Markwarden-Marking: " + c.encoded + "\nTo: " + c.encoded +
                    " <bob@example.org>\nMIME-Version: 1.0\n"
                    "Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\n"
                    "hi\n--b\nContent-Type: application/octet-stream\n"
                    "Content-Disposition: attachment; filename=\"" +
                    c.encoded + "\"\n\nabc\n--b--\n");
        const auto read = readMail(bytes);
        ASSERT_TRUE(read.mail) << read.problem;
        EXPECT_EQ(read.mail->subject, c.value);
        EXPECT_EQ(read.mail->header("X-Markwarden-Marking"), c.value);
        ASSERT_EQ(read.mail->to.size(), 1u);
        EXPECT_EQ(read.mail->to[0].name, c.value);
        ASSERT_EQ(read.mail->attachments.size(), 1u);
        EXPECT_EQ(read.mail->attachments[0].fileName, c.value);
        // Files are named by their index (mail0.eml, mail1.eml, and so on), so peer[i] belongs to
        // cases[i].
        files.push_back(folder.write("mail" + std::to_string(files.size()) + ".eml", bytes));
    }
    // One python3 run reads every file and returns one result per file, in the order the files
    // were given.
    const auto peer = mkw::test::pythonReads(files);
    ASSERT_EQ(peer.size(), std::size(cases));
    for (std::size_t i = 0; i < peer.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(peer[i].value("Subject"), cases[i].value);
        EXPECT_EQ(peer[i].value("X-Markwarden-Marking"), cases[i].value);
        // python3 sees two parts, the text and the attachment. The display name is not compared
        // here, because python3 puts blanks between its words.
        ASSERT_EQ(peer[i].parts.size(), 2u);
        EXPECT_EQ(peer[i].parts[1].filename, cases[i].value);
    }
}
