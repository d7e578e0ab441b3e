// What a large or hostile received mail costs the host program in memory, each run in a process of its own and
// measured against a clean input of the same kind in the same test: messages of hostile headers against a clean
// message of their size, and the road of receiving, selecting, replying to and sending a mail against only receiving
// it. Every run ends with its message, in a small multiple of the memory that reading a mail takes. What they cost in
// time is measured by bench_large_mail and bench_hostile_mail.

#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarking = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":["DEU"],"app":"email"})";

std::string repeated(std::string_view piece, std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}

// A plain-text mail, with a marking header when it is given one.
std::string mail(const std::string& subject, const std::string& body, const std::string& marking = kMarking)
{
    return "From: a@example.org\r\nTo: b@example.org\r\nSubject: " + subject + "\r\n" +
           (marking.empty() ? "" : "X-Markwarden-Marking: " + marking + "\r\n") +
           "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

struct HostRun {
    int status = -1;
    long peakKib = 0;
    std::string transcript;
};

// Plays the scenario in the host program and gives its exit status, peak memory and transcript.
HostRun play(const mkw::test::TempFolder& folder, const std::string& name, const std::string& scenario)
{
    const auto file = folder.write(name + ".scenario", scenario);
    const auto out = folder / (name + ".out");
    const auto measured = mkw::test::shell("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/host/peak_memory.py '" +
                                           out.string() + "' '" MKW_HOST_PROGRAM "' run '" + file.string() + "'");
    HostRun run;
    std::istringstream(measured.output) >> run.status >> run.peakKib;
    run.transcript = mkw::test::readFile(out);
    return run;
}

std::string receiving(const fs::path& eml)
{
    return "start outlook\nreceive \"" + eml.string() + "\"\nquit\n";
}

// The add-in started in the mail host, then the commands, then a send to Bob a second later.
std::string marking(const std::string& commands)
{
    return "registry create HKCU \"Software\\Microsoft\\Office\\16.0\\Outlook\\Message\"\nregister\n"
           "registry set HKLM \"SOFTWARE\\MARK_WARDEN\" ConfigFile string \"" MKW_SOURCE_DIR
           "/examples/markwarden.json\"\nstart outlook\nadvance 600ms\n" +
           commands + "advance 1100ms\nto bob@example.org\nsend\nexpect result sent\nquit\n";
}

std::string answering(const fs::path& eml, const std::string& subject)
{
    return marking("receive \"" + eml.string() + "\"\nselect \"" + subject + "\"\nreply\n");
}

// The body is one line without quotes or backslashes, as the scenario takes it.
std::string composing(const std::string& subject, const std::string& body)
{
    return marking("new-mail \"" + subject + "\" \"" + body + "\"\n");
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// Messages whose headers or boundary lines would make the parser spend gigabytes are refused before it runs: each costs
// less than reading a clean mail of its size.
TEST(MailCost, HostileHeadersCostLessThanACleanMailOfTheirSize)
{
    if (underAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory hides what the program needs";
    constexpr std::size_t kSize = (32u << 20) - 4096;
    mkw::test::TempFolder folder;
    const auto cleanMail =
        folder.write("clean.eml", mail("clean", repeated("Some words of a long mail body.\r\n", kSize)));
    const HostRun clean = play(folder, "clean", receiving(cleanMail));
    ASSERT_NE(clean.transcript.find("mail-received subject=clean"), std::string::npos);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"millions of header lines", "Subject: lines\r\n" + repeated("X: a\r\n", kSize),
         "the message has too many header lines"},
        {"a header of millions of words", "Subject: words\r\nX-Words: " + repeated("a ", kSize) + "\r\n\r\nbody\r\n",
         "the message has more than 1 MiB of headers"},
        {"a long subject", mail("Long " + repeated("subject ", kSize) + "end", "body\r\n"),
         "the message has more than 1 MiB of headers"},
        {"millions of parts without headers",
         "Subject: parts\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n" +
             repeated("--b\r\n\r\nx\r\n", kSize) + "--b--\r\n",
         "the message has too many parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun refused = play(folder, "hostile", receiving(folder.write("hostile.eml", c.bytes)));
        EXPECT_EQ(refused.status, 0);
        EXPECT_NE(refused.transcript.find(std::string("reason=\"") + c.reason + "\""), std::string::npos);
        EXPECT_LE(refused.peakKib, clean.peakKib);
    }
}

// Each mail is about 30 MB: its reply, which quotes it whole, has no room for a formatted alternative and goes as its
// text alone, which the host takes into its Outbox, and its road costs a small multiple of the memory reading it
// takes; so does a new mail of one 30 MB line (its marking is searched for in the span of the line).
TEST(MailCost, ALargeMailCostsASmallMultipleOfReadingIt)
{
    if (underAddressSanitizer()) GTEST_SKIP() << "the sanitizer's shadow memory hides what the program needs";
    constexpr std::size_t kSize = 30u << 20;
    const struct {
        const char* name;
        std::string subject;
        std::string body;
        std::string marking; // the header; without it the reply looks for a text marking in the body
    } cases[] = {
        {"long lines", "Long lines",
         repeated("The quick brown fox jumps over the lazy dog, again and again.\r\n", kSize), kMarking},
        {"empty lines", "Empty lines", repeated("\r\n", kSize), kMarking},
        {"short lines", "Short lines", repeated("word word\r\n", kSize), kMarking},
        {"long text marking", "Text marking",
         "IISMC: //X VERTRAULICH// REL TO " + repeated("DEUTSCHLAND, ", kSize) + "\r\nHello\r\n", ""},
    };
    mkw::test::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto eml = folder.write("mail.eml", mail(c.subject, c.body, c.marking));
        const HostRun read = play(folder, "read", receiving(eml));
        const HostRun answered = play(folder, "answer", answering(eml, c.subject));
        EXPECT_EQ(answered.status, 0) << answered.transcript.substr(0, 4096);
        EXPECT_NE(answered.transcript.find("mail-sent "), std::string::npos);
        EXPECT_LE(answered.peakKib, read.peakKib * 7 / 2);
    }

    const std::string line = repeated("x", kSize);
    const HostRun read = play(folder, "read", receiving(folder.write("line.eml", mail("Line", line + "\r\n"))));
    const HostRun composed = play(folder, "compose", composing("Line", line));
    EXPECT_EQ(composed.status, 0);
    EXPECT_NE(composed.transcript.find("mail-sent "), std::string::npos);
    EXPECT_LE(composed.peakKib, read.peakKib * 7 / 2);
}

} // namespace
