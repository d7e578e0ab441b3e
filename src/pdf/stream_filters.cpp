/*
 * Stands in for the library's Flate, LZW, run-length, ASCIIHex and ASCII85 decoders once
 * installBoundedFilters() has registered them. Each filter builds its chain in getDecodePipeline.
 * The decoder writes into BudgetedBytes, which charges every write to DecodeBudget::current(), or
 * to a default allowance when no budget is in force, before passing it on. For Flate and LZW, a
 * PredictorStage may follow to undo the predictor before the caller's pipeline. The filters own
 * their stages, and decodeFlate() builds the same Flate chain on the stack for bytes already in
 * memory.
 */
#include "pdf/stream_filters.hpp"

#include "pdf/ascii_decoders.hpp"
#include "pdf/decode_budget.hpp"
#include "pdf/lzw_decoder.hpp"
#include "pdf/predictor.hpp"

#include <memory>
#include <optional>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_RunLength.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFStreamFilter.hh>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace mkw::pdf {

namespace {

std::string_view bytesOf(const unsigned char* data, size_t length)
{
    return {reinterpret_cast<const char*>(data), length};
}

void writeTo(Pipeline* next, std::string_view bytes)
{
    next->write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Counts the bytes a decoder hands on against the budget in force, or against the default allowance when none is.
class BudgetedBytes final : public Pipeline {
public:
    // The budget in force when the stage is built is the one this stage charges for its whole
    // life.
    explicit BudgetedBytes(Pipeline* next)
        : Pipeline("decode budget", next), budget_(DecodeBudget::current()),
          allowance_(budget_ ? budget_->streamAllowance()
                             : StreamAllowance{kDefaultStreamAllowance, "a stream decodes to more than it may"})
    {
    }
    void write(const unsigned char* data, size_t length) override
    {
        if (budget_) {
            budget_->take(decoded_, length, allowance_);
        } else if (length > allowance_.bytes - decoded_) {
            throw PdfLimitError(allowance_.refusal);
        }
        decoded_ += length;
        getNext()->write(data, length);
    }
    void finish() override { getNext()->finish(); }

private:
    DecodeBudget* budget_;
    StreamAllowance allowance_;
    std::uint64_t decoded_ = 0;
};

class PredictorStage final : public Pipeline {
public:
    PredictorStage(const PredictorParams& params, Pipeline* next) : Pipeline("predictor", next), decoder_(params) {}
    void write(const unsigned char* data, size_t length) override
    {
        // feed() gives false only when a PNG row has a filter type above 4; once that happens,
        // every later write throws too.
        if (!decoder_.feed(bytesOf(data, length), [this](std::string_view row) { writeTo(getNext(), row); }))
            throw std::runtime_error("a row of the predicted data has an unknown filter type");
    }
    void finish() override
    {
        // The short last row is flushed before the next stage finishes, so it is not lost.
        decoder_.finish([this](std::string_view row) { writeTo(getNext(), row); });
        getNext()->finish();
    }

private:
    PredictorDecoder decoder_;
};

class LzwStage final : public Pipeline {
public:
    LzwStage(bool earlyChange, Pipeline* next) : Pipeline("LZW", next), decoder_(earlyChange) {}
    void write(const unsigned char* data, size_t length) override
    {
        if (!decoder_.feed(bytesOf(data, length), [this](std::string_view bytes) { writeTo(getNext(), bytes); }))
            throw std::runtime_error("the LZW data holds a code its table cannot have");
    }
    void finish() override { getNext()->finish(); }

private:
    LzwDecoder decoder_;
};

// An integer entry of the decoding parameters, its default when absent; none when it is there but no integer.
std::optional<std::int64_t> parameter(QPDFObjectHandle parms, const char* key, std::int64_t otherwise)
{
    // An absent key gives the default, so a parameters dictionary without /Predictor decodes with
    // predictor 1. A key that is present but is not an integer, such as 12.0, gives none, and
    // setDecodeParms() then refuses the stream.
    if (!parms.hasKey(key)) return otherwise;
    QPDFObjectHandle value = parms.getKey(key);
    if (!value.isInteger()) return std::nullopt;
    return value.getIntValue();
}

// Flate and LZW: the decoder, the budget, then the predictor when there is one.
class BoundedFlateOrLzw final : public QPDFStreamFilter {
public:
    explicit BoundedFlateOrLzw(bool lzw) : lzw_(lzw) {}

    bool setDecodeParms(QPDFObjectHandle parms) override
    {
        // Null parameters keep the defaults: no predictor, and EarlyChange on.
        if (parms.isNull()) return true;
        if (!parms.isDictionary()) return false;
        const auto predictor = parameter(parms, "/Predictor", 1);
        const auto colors = parameter(parms, "/Colors", 1);
        const auto bits = parameter(parms, "/BitsPerComponent", 8);
        const auto columns = parameter(parms, "/Columns", 1);
        const auto early = parameter(parms, "/EarlyChange", 1);
        if (!predictor || !colors || !bits || !columns || !early) return false;
        const auto params = predictorParams(*predictor, *colors, *bits, *columns);
        if (!params) return false;
        predictor_ = *params;
        // Any nonzero /EarlyChange counts as 1.
        earlyChange_ = *early != 0;
        return true;
    }

    Pipeline* getDecodePipeline(Pipeline* next) override
    {
        // The chain is built from its tail backwards. Data then runs from the decoder through the
        // budget into the predictor, if one is set, and on to `next`. The budget therefore counts
        // what the decoder produces before any predictor, and predictor 1 adds no stage.
        Pipeline* tail = next;
        if (predictor_.predictor != 1) tail = keep(std::make_unique<PredictorStage>(predictor_, tail));
        tail = keep(std::make_unique<BudgetedBytes>(tail));
        if (lzw_) return keep(std::make_unique<LzwStage>(earlyChange_, tail));
        return keep(std::make_unique<Pl_Flate>("inflate", tail, Pl_Flate::a_inflate));
    }

private:
    // The stages stay in stages_, so the raw pointers handed to the library remain valid for as
    // long as the filter lives; each call adds a new chain rather than replacing the old one.
    Pipeline* keep(std::unique_ptr<Pipeline> stage)
    {
        stages_.push_back(std::move(stage));
        return stages_.back().get();
    }

    bool lzw_;
    PredictorParams predictor_;
    bool earlyChange_ = true;
    std::vector<std::unique_ptr<Pipeline>> stages_;
};

class AsciiStage final : public Pipeline {
public:
    AsciiStage(AsciiDecoder::Kind kind, Pipeline* next) : Pipeline("ASCII", next), decoder_(kind) {}
    void write(const unsigned char* data, size_t length) override
    {
        if (!decoder_.feed(bytesOf(data, length), [this](std::string_view bytes) { writeTo(getNext(), bytes); }))
            throw std::runtime_error("the ASCII-encoded data holds a character it cannot have");
    }
    void finish() override
    {
        // finish() fails when the encoded data stops partway through a group; otherwise the tail
        // is flushed before the next stage finishes.
        if (!decoder_.finish([this](std::string_view bytes) { writeTo(getNext(), bytes); }))
            throw std::runtime_error("the ASCII-encoded data ends within a group");
        getNext()->finish();
    }

private:
    AsciiDecoder decoder_;
};

// ASCIIHex and ASCII85, whose bytes are counted too: ASCII85 gives four bytes for each "z".
class BoundedAscii final : public QPDFStreamFilter {
public:
    explicit BoundedAscii(AsciiDecoder::Kind kind) : kind_(kind) {}
    Pipeline* getDecodePipeline(Pipeline* next) override
    {
        // The budget is built first because the decoder writes into it; the decoder is the head
        // that the library writes to.
        budget_ = std::make_unique<BudgetedBytes>(next);
        decoder_ = std::make_unique<AsciiStage>(kind_, budget_.get());
        return decoder_.get();
    }

private:
    AsciiDecoder::Kind kind_;
    std::unique_ptr<BudgetedBytes> budget_;
    std::unique_ptr<AsciiStage> decoder_;
};

// Run length, which the library counts among the specialised filters, as before.
class BoundedRunLength final : public QPDFStreamFilter {
public:
    Pipeline* getDecodePipeline(Pipeline* next) override
    {
        budget_ = std::make_unique<BudgetedBytes>(next);
        decoder_ = std::make_unique<Pl_RunLength>("run length", budget_.get(), Pl_RunLength::a_decode);
        return decoder_.get();
    }
    // The library weighs this against the decode level a caller asks for, so a decoding at the
    // generalized level, as in the object streams' reading, leaves run-length data encoded.
    bool isSpecializedCompression() override { return true; }

private:
    std::unique_ptr<BudgetedBytes> budget_;
    std::unique_ptr<Pl_RunLength> decoder_;
};

} // namespace

// The chain runs from inflate through the budget and an optional predictor into a string. A limit
// error passes through; any other failure, such as corrupt deflate data or an unknown PNG filter
// type, gives none.
std::optional<std::string> decodeFlate(std::string_view data, const PredictorParams& predictor)
{
    std::string decoded;
    Pl_String collected("decoded", nullptr, decoded);
    std::optional<PredictorStage> rows;
    // Kept in an optional on the stack so that the predictor lives as long as the stages that
    // write to it.
    if (predictor.predictor != 1) rows.emplace(predictor, &collected);
    BudgetedBytes budget(rows ? static_cast<Pipeline*>(&*rows) : &collected);
    Pl_Flate inflate("inflate", &budget, Pl_Flate::a_inflate);
    try {
        inflate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        // finish() flushes the inflater's last output and any short final predictor row.
        inflate.finish();
    } catch (const PdfLimitError&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return decoded;
}

// Registering these names puts the bounded chains in place of the library's own decoders; streams
// decoded before this call went through the library's decoders instead.
void installBoundedFilters()
{
    QPDF::registerStreamFilter("/FlateDecode", [] { return std::make_shared<BoundedFlateOrLzw>(false); });
    QPDF::registerStreamFilter("/LZWDecode", [] { return std::make_shared<BoundedFlateOrLzw>(true); });
    QPDF::registerStreamFilter("/RunLengthDecode", [] { return std::make_shared<BoundedRunLength>(); });
    QPDF::registerStreamFilter("/ASCIIHexDecode",
                               [] { return std::make_shared<BoundedAscii>(AsciiDecoder::Kind::hex); });
    QPDF::registerStreamFilter("/ASCII85Decode",
                               [] { return std::make_shared<BoundedAscii>(AsciiDecoder::Kind::base85); });
}

} // namespace mkw::pdf
