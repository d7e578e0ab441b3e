// The road of a received mail through the mail host and the add-in: receive it, select it, reply to it (the reply's
// editor holds the quoted body, and the add-in carries the marking over and writes it at the top) and send the
// reply, which the host takes into its Outbox, beside only reading the same bytes, in one run. Mails of a small body,
// a 6 MiB body, 1 MiB and 3 MiB of short lines, a 512 KiB subject, a 20 MiB attachment, and 30 MiB bodies of long,
// short and empty lines and of a text marking (whose replies have no room for a formatted alternative and go as text
// alone), so that a large mail costs a small multiple of reading it, as a small one does. Ends with "RATIO <name>
// <value>" lines (reading's time divided by the road's) and each road's peak memory beyond what the process held
// before, against the mail's size; the "COST" lines of costly_mail.hpp come first.
#include "addin/core/add_in_module.hpp"
#include "costly_mail.hpp"
#include "peak_memory.hpp"
#include "ratio_recorder.hpp"
#include "repeated_text.hpp"
#include "sim/machine.hpp"
#include "sim/mail_outbox.hpp"
#include "sim/mail_reader.hpp"
#include "sim/outlook_app.hpp"
#include "sim/outlook_message_items.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using mkw::bench::Repeated;

const std::string kMarking = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":["DEU"],"app":"email"})";

struct Sample {
    const char* name;
    std::string subject;
    std::string bytes; // the message as it arrives
};

std::string Base64Lines(std::size_t count, unsigned seed)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 gen(seed);
    std::string out;
    for (std::size_t line = 0; line < count / 57; ++line) {
        for (int i = 0; i < 76; ++i)
            out += kDigits[gen() % 64];
        out += "\r\n";
    }
    return out;
}

std::string Message(const std::string& subject, const std::string& body, const std::string& attachment = "")
{
    std::string head = "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: " + subject +
                       "\r\nX-Markwarden-Marking: " + kMarking + "\r\nMIME-Version: 1.0\r\n";
    if (attachment.empty()) return head + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body;
    return head + "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n" +
           body +
           "\r\n--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"data.bin\""
           "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           attachment + "--b--\r\n";
}

// A mail without a marking header: its reply looks for a text marking in the body.
std::string TextMarked(const std::string& subject, const std::string& marking, const std::string& body)
{
    return "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + marking + "\r\n" + body;
}

std::vector<Sample>& Samples()
{
    static std::vector<Sample> samples = [] {
        const std::string line = "The quick brown fox jumps over the lazy dog, and then some more words follow.\r\n";
        const std::string subject(512u << 10, 's');
        return std::vector<Sample>{
            {"small", "Small", Message("Small", Repeated(line, 8u << 10))},
            {"body6MiB", "Body", Message("Body", Repeated(line, 6u << 20))},
            {"lines1MiB", "Lines", Message("Lines", Repeated("word word\r\n", 1u << 20))},
            {"lines3MiB", "Lines", Message("Lines", Repeated("word word\r\n", 3u << 20))},
            {"subject512KiB", subject, Message(subject, Repeated(line, 8u << 10))},
            {"attachment20MiB", "Attachment", Message("Attachment", line, Base64Lines(20u << 20, 3))},
            {"body30MiB", "Large", Message("Large", Repeated(line, 30u << 20))},
            {"lines30MiB", "Lines", Message("Lines", Repeated("word word\r\n", 30u << 20))},
            {"emptyLines30MiB", "Empty", Message("Empty", Repeated("\r\n", 30u << 20))},
            {"textMarking30MiB", "Text marking",
             TextMarked("Text marking", "IISMC: //X VERTRAULICH// REL TO " + Repeated("DEUTSCHLAND, ", 30u << 20),
                        "Hello\r\n")},
        };
    }();
    return samples;
}

// The add-in started in the simulated mail host on the example configuration, its sent mails leaving through the
// profile's account.
class Session {
public:
    Session()
    {
        machine_.registry()
            .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
            ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
        outlook_.connectMailAccount(&machine_.mail());
        module_.OnConnection(outlook_);
        machine_.loop().advance(600);
    }
    ~Session() { module_.OnDisconnection(); }

    // Receive, select, reply, send; true when the reply was marked with the received mail's classification and the
    // host took it.
    bool answer(const Sample& sample)
    {
        auto read = mkw::sim::mail::readMail(sample.bytes);
        if (!read.mail) return false;
        auto received = mkw::sim::outlook::receivedItem(std::move(*read.mail));
        outlook_.explorer().inbox.push_back(received);
        outlook_.select({received});
        auto reply = outlook_.reply(received);
        machine_.loop().advance(1100);
        const bool marked = reply->CurrentItem()->Subject().starts_with("[CONFIDENTIAL] RE: ");
        std::dynamic_pointer_cast<mkw::sim::outlook::Item>(reply->CurrentItem())->to = {{"", "ann@example.org"}};
        bool sent = false;
        try {
            sent = outlook_.send(reply->CurrentItem());
        } catch (const mkw::sim::mail::MailError&) {
        }
        outlook_.closeInspector(reply);
        outlook_.explorer().inbox.clear();
        if (sent) std::filesystem::remove(machine_.mail().lastSent()->file); // a run of many sends fills no disk
        return marked && sent;
    }

private:
    mkw::sim::Machine machine_;
    mkw::sim::ScopedSystem installed_{machine_};
    mkw::sim::outlook::Application outlook_;
    mkw::addin::TAddInModule module_;
};

void RegisterAll()
{
    for (const Sample& sample : Samples()) {
        benchmark::RegisterBenchmark((std::string("road/") + sample.name).c_str(), [&sample](benchmark::State& st) {
            Session session;
            for (auto _ : st)
                if (!session.answer(sample)) st.SkipWithError("the reply was not marked, or not sent");
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("read/") + sample.name).c_str(), [&sample](benchmark::State& st) {
            for (auto _ : st) {
                const auto read = mkw::sim::mail::readMail(sample.bytes);
                if (!read.mail) st.SkipWithError("the mail was not read");
                benchmark::DoNotOptimize(read);
            }
        })->Unit(benchmark::kMillisecond);
    }
}

// The road's peak memory beyond what the process held before, against the mail's size.
void PrintExtraPeak(const Sample& sample)
{
    mkw::bench::InChildProcess([&] {
        Session session;
        const mkw::bench::PeakMeter meter;
        const bool answered = session.answer(sample);
        const auto mailKib = static_cast<long>(sample.bytes.size() >> 10);
        std::printf("PEAK road/%s extra %ld KiB for a mail of %ld KiB (%.1f times)%s\n", sample.name, meter.extraKib(),
                    mailKib, static_cast<double>(meter.extraKib()) / static_cast<double>(mailKib),
                    answered ? "" : ", NOT AS IT SHOULD BE");
    });
}

} // namespace

int main(int argc, char** argv)
{
    mkw::bench::PrintCostlyMail();
    for (const Sample& sample : Samples())
        PrintExtraPeak(sample);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    for (const Sample& sample : Samples())
        recorder.printRatio(std::string("read_vs_road_") + sample.name, std::string("road/") + sample.name,
                            std::string("read/") + sample.name);
    return 0;
}
