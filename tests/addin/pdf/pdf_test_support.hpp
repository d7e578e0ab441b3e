#pragma once
// Independent readers of the PDFs the tests write (poppler's pdfinfo, the qpdf command), and sample PDFs built by
// hand in python3.

#include "support/test_files.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::test {

// The metadata text as pdfinfo prints it (without the line feed it adds after it).
inline std::string pdfinfoMeta(const std::filesystem::path& pdf)
{
    std::string text = run("pdfinfo -meta " + quoted(pdf) + " 2>/dev/null");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// True when the qpdf command finds no syntax or stream-encoding error.
inline bool qpdfChecks(const std::filesystem::path& pdf)
{
    return std::system(("qpdf --check " + quoted(pdf) + " >/dev/null 2>&1").c_str()) == 0;
}

// A one-page PDF without metadata, or with this metadata text (compressed when asked).
inline std::filesystem::path samplePdf(const std::filesystem::path& file, const std::optional<std::string>& metadata,
                                       bool flate = false)
{
    std::string command = "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/pdf/pdf_samples.py " + quoted(file);
    if (metadata) {
        const std::filesystem::path text = file.string() + ".xmp";
        writeFile(text, *metadata);
        command += " " + quoted(text) + (flate ? " flate" : "");
    }
    run(command);
    return file;
}

} // namespace mkw::test
