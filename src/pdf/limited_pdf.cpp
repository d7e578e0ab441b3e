#include "pdf/limited_pdf.hpp"

#include "pdf/claimed_objects.hpp"
#include "pdf/object_gate.hpp"
#include "pdf/stream_filters.hpp"

#include "json/regular_file.hpp"
#include <fcntl.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace mkw::pdf {

// A file's bytes mapped into memory for the reading: the survey and the library read the same bytes, and only the
// pages they read are held.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& file)
    {
        // Opened without blocking and checked first: the library would block on a FIFO.
        const json::RegularFile regular(file);
        size_ = static_cast<std::size_t>(regular.size());
        if (size_ == 0) return;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) throw std::runtime_error("cannot read " + file.string());
        void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (at == MAP_FAILED) throw std::runtime_error("cannot read " + file.string());
        data_ = static_cast<const char*>(at);
    }
    ~MappedFile()
    {
        if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return data_ == nullptr ? std::string_view() : std::string_view(data_, size_); }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

namespace {

// How deep the library follows the references of the encryption dictionary while it loads the file.
constexpr int kEncryptionDepth = 3;

// The claims of a file the library repairs, counted over the whole file: it reads the cross-reference streams it
// finds there.
void checkClaims(std::string_view bytes)
{
    ClaimedObjects claims;
    claims.feed(bytes);
    claims.finish();
    if (claims.uncountable())
        throw PdfLimitError("its cross-reference sections give the number of their objects by reference");
    if (claims.total() > kMaxClaimedObjects)
        throw PdfLimitError("its cross-reference sections claim more than " + std::to_string(kMaxClaimedObjects) +
                            " objects");
}

std::string mebibytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

// What one stream may decode to: while the file loads (its cross-reference streams), afterwards (the object streams
// the gate decodes to find an object asked for), and for the metadata text.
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

// Counts the tokens of the objects a value refers to, as the library reads them while it loads the file.
void countReferred(const PdfValue& value, std::string_view bytes, XrefSurvey& survey, TokenAllowance& tokens, int depth)
{
    for (const PdfValue& item : value.items)
        countReferred(item, bytes, survey, tokens, depth);
    for (const PdfEntry& entry : value.entries)
        countReferred(entry.value, bytes, survey, tokens, depth);
    if (value.kind != PdfValue::Kind::reference) return;
    const auto where =
        survey.find(static_cast<std::uint64_t>(value.number), static_cast<std::uint64_t>(value.generation));
    if (!where) return;
    // The format keeps the encryption dictionary out of object streams: the library would decode one and parse all
    // it holds before it knows how to decrypt anything.
    if (where->type == XrefEntry::Type::inStream)
        throw PdfLimitError("its encryption dictionary is in an object stream");
    if (depth >= kEncryptionDepth) throw PdfLimitError("its encryption dictionary refers to objects too deeply");
    ObjectScanner scan(bytes, where->offsetOrStream, tokens.left());
    const auto referred = scan.objectHeader(value.number) ? scan.value() : std::nullopt;
    tokens.take(scan.overAllowance() ? tokens.left() + 1 : scan.tokens());
    if (referred) countReferred(*referred, bytes, survey, tokens, depth + 1);
}

} // namespace

LimitedPdf::LimitedPdf(const std::filesystem::path& file)
    : mapped_(std::make_unique<MappedFile>(file)), bytes_(mapped_->bytes()), budget_(kMaxDecodedBytes, kWhileLoading)
{
    load(file.string());
}

LimitedPdf::LimitedPdf(std::string_view bytes, const std::string& description)
    : bytes_(bytes), budget_(kMaxDecodedBytes, kWhileLoading)
{
    load(description);
}

LimitedPdf::~LimitedPdf() = default;

void LimitedPdf::load(const std::string& description)
{
    installBoundedFilters();
    survey_ = std::make_unique<XrefSurvey>(bytes_, tokens_);
    if (survey_->rebuilt()) checkClaims(bytes_);
    admitEncryption();
    document_ = std::make_unique<QPDF>();
    document_->setSuppressWarnings(true);
    withinLimits([&] { document_->processMemoryFile(description.c_str(), bytes_.data(), bytes_.size()); });
    budget_.setStreamAllowance(kObjectStreams);
    // The table the library rebuilt is the one it reads objects by.
    if (survey_->rebuilt()) {
        std::vector<std::pair<std::uint64_t, XrefEntry>> table;
        for (const auto& [id, entry] : document_->getXRefTable()) {
            const bool inStream = entry.getType() == 2;
            const auto where = inStream ? entry.getObjStreamNumber() : entry.getOffset();
            table.push_back({static_cast<std::uint64_t>(id.getObj()),
                             {inStream ? XrefEntry::Type::inStream : XrefEntry::Type::inFile,
                              static_cast<std::uint64_t>(where), static_cast<std::uint64_t>(id.getGen())}});
        }
        survey_->adopt(std::move(table));
    }
    gate_ = std::make_unique<ObjectGate>(*document_, bytes_, *survey_, tokens_, kMaxObjectStreamTotal);
}

void LimitedPdf::admitEncryption()
{
    if (const PdfValue* encryption = survey_->trailer().find("Encrypt"))
        countReferred(*encryption, bytes_, *survey_, tokens_, 0);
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
        QPDFObjectHandle root = document_->getTrailer().getKey("/Root");
        gate_->admit(root);
        if (!root.isDictionary()) throw std::runtime_error("it has no catalog");
        metadata = root.getKey("/Metadata");
        gate_->admit(metadata);
        isStream = metadata.isStream();
        if (isStream) gate_->admitDecoding(metadata);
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

std::uint64_t LimitedPdf::listedObjects() const
{
    return survey_->listedObjects();
}

void LimitedPdf::checkLimits() const
{
    if (!budget_.exceeded().empty()) throw PdfLimitError(budget_.exceeded());
}

} // namespace mkw::pdf
