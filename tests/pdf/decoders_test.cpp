// The bounded decoders (LZW, the TIFF and PNG predictors) over streams encoded every way they undo, with the PDF
// library's own decoders in the qpdf command as the peer; and the same streams read as a PDF's metadata through the
// filters a limited reading installs.

#include "pdf/limited_pdf.hpp"
#include "pdf/lzw_decoder.hpp"
#include "pdf/predictor.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace mkw::pdf {
namespace {

using test::quoted;
using test::readFile;

const test::TempFolder& samples()
{
    static const test::TempFolder folder;
    static const bool written = [] {
        test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/pdf/stream_samples.py " + quoted(folder.path()));
        return true;
    }();
    (void)written;
    return folder;
}

// Decodes a sample with the decoders alone, fed in chunks of the given size.
std::string decode(const std::string& name, std::size_t chunk)
{
    std::istringstream params(readFile(samples() / (name + ".txt")));
    std::string coding;
    int early, predictor, colors, bits, columns;
    params >> coding >> early >> predictor >> colors >> bits >> columns;
    std::string data = readFile(samples() / (name + ".bin"));
    if (coding == "lzw") {
        LzwDecoder lzw(early != 0);
        std::string plain;
        for (std::size_t at = 0; at < data.size(); at += chunk)
            EXPECT_TRUE(lzw.feed(std::string_view(data).substr(at, chunk), [&](std::string_view b) { plain += b; }));
        EXPECT_TRUE(lzw.ended());
        data = plain;
    }
    const auto parameters = predictorParams(predictor, colors, bits, columns);
    if (!parameters) throw std::runtime_error("parameters refused");
    if (parameters->predictor == 1) return data;
    PredictorDecoder rows(*parameters);
    std::string plain;
    const auto sink = [&](std::string_view row) { plain += row; };
    for (std::size_t at = 0; at < data.size(); at += chunk)
        EXPECT_TRUE(rows.feed(std::string_view(data).substr(at, chunk), sink));
    rows.finish(sink);
    return plain;
}

const char* const kSamples[] = {"lzw_text", "lzw_noise", "lzw_late",      "lzw_png", "png_types",
                                "png_wide", "png_bits",  "tiff_1",        "tiff_2",  "tiff_4",
                                "tiff_8",   "tiff_16",   "tiff_short_row"};

TEST(BoundedDecoders, DecodeWhatThePdfLibraryDecodes)
{
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const std::string peer = test::run("qpdf --show-object=4 --filtered-stream-data " +
                                           quoted(samples() / (std::string(name) + ".pdf")));
        ASSERT_GT(peer.size(), 900u);
        for (std::size_t chunk : {std::size_t{1}, std::size_t{333}, std::size_t{1} << 20})
            EXPECT_EQ(decode(name, chunk), peer) << chunk;
        // Read through the filters a limited reading installs.
        LimitedPdf document(samples() / (std::string(name) + ".pdf"));
        EXPECT_EQ(document.metadataText(), peer);
    }
}

TEST(BoundedDecoders, DamagedDataStopsTheDecoding)
{
    const auto sink = [](std::string_view) {};
    // A first code that is no byte, and a code beyond the next free one.
    EXPECT_FALSE(LzwDecoder().feed(std::string("\x80\x40\x80", 3), sink)); // 256 (clear), 258
    EXPECT_FALSE(LzwDecoder().feed(std::string("\x81\x00\x00", 3), sink)); // 258 at once
    // An unknown PNG filter type.
    PredictorDecoder png(*predictorParams(12, 1, 8, 4));
    EXPECT_FALSE(png.feed(std::string("\x05"
                                      "abcd",
                                      5),
                          sink));
}

TEST(BoundedDecoders, ParametersThatCannotBeDecodedAreRefused)
{
    struct Case {
        std::int64_t predictor, colors, bits, columns;
        bool accepted;
    } cases[] = {
        {1, 1, 8, 1, true},
        {2, 3, 16, 100, true},
        {15, 4, 8, 1000, true},
        {3, 1, 8, 1, false},
        {9, 1, 8, 1, false},
        {16, 1, 8, 1, false},
        {12, 0, 8, 1, false},
        {12, 1, 3, 1, false},
        {12, 1, 8, 0, false},
        {12, 1, 8, -5, false},
        {12, 1, 8, 1 << 20, true},
        {12, 1, 16, 1 << 20, false}, // a row of two MiB
        {12, std::int64_t{1} << 40, 16, std::int64_t{1} << 40, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(predictorParams(c.predictor, c.colors, c.bits, c.columns).has_value(), c.accepted)
            << c.predictor << " " << c.colors << " " << c.bits << " " << c.columns;
}

} // namespace
} // namespace mkw::pdf
