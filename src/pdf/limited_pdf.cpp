#include "pdf/limited_pdf.hpp"

#include "pdf/claimed_objects.hpp"
#include "pdf/stream_filters.hpp"

#include "json/regular_file.hpp"
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <stdexcept>

namespace mkw::pdf {

namespace {

void checkClaims(const ClaimedObjects& claims)
{
    if (claims.uncountable())
        throw PdfLimitError("its cross-reference sections give the number of their objects by reference");
    if (claims.total() > kMaxClaimedObjects)
        throw PdfLimitError("its cross-reference sections claim more than " + std::to_string(kMaxClaimedObjects) +
                            " objects");
}

// The claims of a file, read a chunk at a time. Raises json::FileError when it cannot be read or is no regular file:
// the library would block on a FIFO.
void checkFileClaims(const std::filesystem::path& file)
{
    const json::RegularFile regular(file);
    ClaimedObjects claims;
    for (std::uint64_t offset = 0;;) {
        const std::string chunk = regular.readAt(offset, 1u << 16);
        if (chunk.empty()) break;
        claims.feed(chunk);
        offset += chunk.size();
    }
    claims.finish();
    checkClaims(claims);
}

std::string mebibytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

// What one stream may decode to: while the file loads (its cross-reference streams), afterwards (the object streams
// the library decodes to find an object asked for), and for the metadata text.
const StreamAllowance kWhileLoading{kMaxLoadStreamBytes,
                                    "a stream decodes to more than " + mebibytes(kMaxLoadStreamBytes)};
const StreamAllowance kObjectStreams{kMaxObjectStreamBytes,
                                     "an object stream decodes to more than " + mebibytes(kMaxObjectStreamBytes)};
const StreamAllowance kMetadataText{kMaxMetadataText,
                                    "its metadata text is larger than " + mebibytes(kMaxMetadataText)};

// Collects the metadata text up to its cap, which also holds for a stream stored without compression.
class CappedText final : public Pipeline {
public:
    CappedText() : Pipeline("metadata text", nullptr) {}
    void write(const unsigned char* data, size_t length) override
    {
        if (length > kMaxMetadataText - text.size()) {
            tooLarge = true;
            throw PdfLimitError("too large");
        }
        text.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}
    std::string text;
    bool tooLarge = false;
};

} // namespace

LimitedPdf::LimitedPdf(const std::filesystem::path& file)
    : budget_(kMaxDecodedBytes, kWhileLoading), document_(std::make_unique<QPDF>())
{
    checkFileClaims(file);
    load([&] { document_->processFile(file.c_str()); });
}

LimitedPdf::LimitedPdf(std::string_view bytes, const std::string& description)
    : budget_(kMaxDecodedBytes, kWhileLoading), document_(std::make_unique<QPDF>())
{
    ClaimedObjects claims;
    claims.feed(bytes);
    claims.finish();
    checkClaims(claims);
    load([&] { document_->processMemoryFile(description.c_str(), bytes.data(), bytes.size()); });
}

LimitedPdf::~LimitedPdf() = default;

void LimitedPdf::load(const std::function<void()>& process)
{
    installBoundedFilters();
    document_->setSuppressWarnings(true);
    withinLimits(process);
    budget_.setStreamAllowance(kObjectStreams);
}

// A limit reached is the reason a step failed, whatever the library made of it; and a step the library completed
// after a limit stopped a decoding of its own has no sound result either.
void LimitedPdf::withinLimits(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        checkLimits();
        throw;
    }
    checkLimits();
}

std::string LimitedPdf::metadataText()
{
    QPDFObjectHandle metadata;
    bool isStream = false;
    withinLimits([&] {
        metadata = document_->getRoot().getKey("/Metadata");
        isStream = metadata.isStream();
    });
    if (!isStream) return {};
    budget_.setStreamAllowance(kMetadataText);
    CappedText text;
    bool decoded = false;
    // The library reports a decoding that failed, a limit's included, as a stream it could not decode.
    withinLimits([&] {
        bool filtered = false;
        decoded = metadata.pipeStreamData(&text, &filtered, 0, qpdf_dl_generalized, true);
    });
    budget_.setStreamAllowance(kObjectStreams);
    if (text.tooLarge) throw PdfLimitError(kMetadataText.refusal);
    if (!decoded) throw std::runtime_error("its metadata stream cannot be decoded");
    return std::move(text.text);
}

void LimitedPdf::checkLimits() const
{
    if (!budget_.exceeded().empty()) throw PdfLimitError(budget_.exceeded());
}

} // namespace mkw::pdf
