#pragma once
// A PDF file from outside read within limits, on the PDF library (qpdf). The library builds a table entry for each
// object its cross-reference sections list, parses every object of an object stream to find one of them, and parses
// a plain object whatever it holds; so this layer reads the file's structure first and lets the library build only
// what was counted:
// - before the library loads the file, its sections are surveyed (xref_survey.hpp): too many sections, entries or
//   distinct object numbers refuse it, and the tokens of their trailers and of the encryption dictionary are taken
//   from the PDF's token allowance (kMaxParsedTokens); an encryption dictionary kept in an object stream is refused;
// - while the metadata text is read, every object on its way comes through the object gate (object_gate.hpp), its
//   tokens counted from the same allowance before the library builds it;
// - every stream the library decodes takes its bytes from the PDF's decode budget (decode_budget.hpp): a
//   cross-reference stream, read while the file loads, up to kMaxLoadStreamBytes; an object stream up to
//   kMaxObjectStreamBytes, and all the object streams a reading decodes up to kMaxObjectStreamTotal; the metadata
//   text up to kMaxMetadataText; and all of them together up to kMaxDecodedBytes.
//
// Use the PDF on the thread that opened it, one open PDF at a time, and only while its LimitedPdf lives.

#include "pdf/decode_budget.hpp"
#include "pdf/xref_survey.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QPDF;

namespace mkw::pdf {

inline constexpr std::uint64_t kMaxClaimedObjects = kMaxListedObjects;
inline constexpr std::uint64_t kMaxParsedTokens = 100'000;
inline constexpr std::uint64_t kMaxLoadStreamBytes = 16u << 20;
inline constexpr std::uint64_t kMaxObjectStreamBytes = 4u << 20;
inline constexpr std::uint64_t kMaxObjectStreamTotal = 8u << 20;
inline constexpr std::uint64_t kMaxMetadataText = 8u << 20;
inline constexpr std::uint64_t kMaxDecodedBytes = 64u << 20;

class ObjectGate;
class MappedFile;

class LimitedPdf {
public:
    // Loads the PDF; the library's warnings are not shown. Raises PdfLimitError for a file beyond a limit, and the
    // library's exception (a std::exception) for one it cannot load or a file that is no regular file.
    explicit LimitedPdf(const std::filesystem::path& file);
    // The same over bytes in memory, which must outlive the object; `description` names them in messages.
    LimitedPdf(std::string_view bytes, const std::string& description);
    ~LimitedPdf();
    LimitedPdf(const LimitedPdf&) = delete;
    LimitedPdf& operator=(const LimitedPdf&) = delete;

    QPDF& document() { return *document_; }

    // The text of the stream the catalog's /Metadata refers to, decoded; empty when there is none. Every object on
    // the way comes through the object gate. Raises PdfLimitError beyond a limit, and std::runtime_error when the
    // stream cannot be decoded.
    std::string metadataText();

    // What the reading has let the library build: the tokens of the objects and dictionaries it parsed, and the
    // distinct object numbers its cross-reference sections list.
    std::uint64_t parsedTokens() const { return kMaxParsedTokens - tokens_.left(); }
    std::uint64_t listedObjects() const;

    // Raises PdfLimitError when the budget refused a byte since the PDF was opened: the library turns some failures
    // of its own reading into warnings, so a caller that worked on document() asks here before it trusts the result.
    void checkLimits() const;

    // Runs a step that works on document(): raises PdfLimitError when a limit was reached meanwhile, in place of
    // whatever the library made of it.
    void withinLimits(const std::function<void()>& step);

private:
    void load(const std::string& description);
    void admitEncryption();

    std::unique_ptr<MappedFile> mapped_;
    std::string_view bytes_;
    DecodeBudget budget_;
    TokenAllowance tokens_{kMaxParsedTokens};
    std::unique_ptr<XrefSurvey> survey_;
    std::unique_ptr<QPDF> document_;
    std::unique_ptr<ObjectGate> gate_;
};

} // namespace mkw::pdf
