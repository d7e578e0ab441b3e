#pragma once
// A PDF file from outside read within limits, on the PDF library (qpdf). Before the library reads the file, the
// objects its cross-reference sections claim are counted (claimed_objects.hpp): beyond kMaxClaimedObjects the file is
// refused, since the library would build a table entry for each. While the PDF is open, every stream the library
// decodes takes its bytes from the PDF's decode budget (decode_budget.hpp): a cross-reference stream, read while the
// file loads, up to kMaxLoadStreamBytes; any other stream the library decodes on its own (an object stream holding an
// object asked for) up to kMaxObjectStreamBytes, as its objects are parsed whole and cost many times their bytes; the
// metadata text up to kMaxMetadataText; and all of them together up to kMaxDecodedBytes.
//
// Use the PDF on the thread that opened it, one open PDF at a time, and only while its LimitedPdf lives.

#include "pdf/decode_budget.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPDF;

namespace mkw::pdf {

inline constexpr std::uint64_t kMaxClaimedObjects = 2'000'000;
inline constexpr std::uint64_t kMaxLoadStreamBytes = 16u << 20;
inline constexpr std::uint64_t kMaxObjectStreamBytes = 1u << 20;
inline constexpr std::uint64_t kMaxMetadataText = 8u << 20;
inline constexpr std::uint64_t kMaxDecodedBytes = 64u << 20;

class LimitedPdf {
public:
    // Loads the PDF; the library's warnings are not shown. Raises PdfLimitError for a file beyond a limit, and the
    // library's exception (a std::exception) for one it cannot load.
    explicit LimitedPdf(const std::filesystem::path& file);
    // The same over bytes in memory, which must outlive the object; `description` names them in messages.
    LimitedPdf(std::string_view bytes, const std::string& description);
    ~LimitedPdf();
    LimitedPdf(const LimitedPdf&) = delete;
    LimitedPdf& operator=(const LimitedPdf&) = delete;

    QPDF& document() { return *document_; }

    // The text of the stream the catalog's /Metadata refers to, decoded; empty when there is none. Raises
    // PdfLimitError beyond a limit, and std::runtime_error when the stream cannot be decoded.
    std::string metadataText();

    // Raises PdfLimitError when the budget refused a byte since the PDF was opened: the library turns some failures
    // of its own reading into warnings, so a caller that worked on document() asks here before it trusts the result.
    void checkLimits() const;

    // Runs a step that works on document(): raises PdfLimitError when a limit was reached meanwhile, in place of
    // whatever the library made of it.
    void withinLimits(const std::function<void()>& step);

private:
    void load(const std::function<void()>& process);

    DecodeBudget budget_;
    std::unique_ptr<QPDF> document_;
};

} // namespace mkw::pdf
