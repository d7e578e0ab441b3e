// Costly received messages beside clean ones of the same size, for the "COST" lines of bench_large_mail: the message
// of the attachment fixtures whose 5,000 parts have no header line, and one of that kind at the size limit (3.3
// million parts in 32 MiB), each refused before the parser builds a part, beside plain-text mails of their sizes.
#pragma once

#include "cost_ratio.hpp"
#include "sim/mail_reader.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace mkw::bench {

namespace costly_mail {

inline std::string PlainMailOfSize(std::size_t size)
{
    std::string mail = "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: clean\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    while (mail.size() + 80 <= size)
        mail += "The quick brown fox jumps over the lazy dog, and then some more words follow.\r\n";
    return mail;
}

inline Cost ReadCost(const std::string& bytes, bool read)
{
    return MeasureInChild([&] {
        if (sim::mail::readMail(bytes).mail.has_value() != read) std::abort();
    });
}

inline void PrintCost(const std::string& name, const std::string& hostile)
{
    std::printf("SIZE %s %zu bytes\n", name.c_str(), hostile.size());
    bench::PrintCost(name, ReadCost(hostile, false), ReadCost(PlainMailOfSize(hostile.size()), true));
}

} // namespace costly_mail

inline void PrintCostlyMail()
{
    using namespace costly_mail;
    std::ifstream in(MKW_SOURCE_DIR "/tests/data/attachments/parts_without_headers.eml", std::ios::binary);
    PrintCost("parts_without_headers", {std::istreambuf_iterator<char>(in), {}});
    std::string full = "From: ann@example.org\r\nTo: bob@example.org\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
    while (full.size() + 16 <= sim::mail::kMaxMailBytes)
        full += "--b\r\n\r\nx\r\n";
    PrintCost("parts_without_headers_32MiB", full + "--b--\r\n");
}

} // namespace mkw::bench
