/*
 * Undoes the TIFF and PNG predictors one row at a time. predictorParams checks the outside
 * parameters and bounds the row size. PredictorDecoder gathers fed bytes in row_ until a whole
 * row, plus the PNG filter-type byte, is present, decodes the row in place against previous_, and
 * passes it to the sink without the type byte. Because previous_ starts as zeros, the first PNG
 * row is predicted from a zero row above it.
 */
#include "pdf/predictor.hpp"

#include <algorithm>
#include <cstdlib>

namespace mkw::pdf {

namespace {

// The PNG Paeth choice: the neighbour nearest to a + b - c, with ties going to the left, then to
// the one above. With a 10, b 20 and c 15, p is 15 and the distances are 5, 5 and 0, so c is
// chosen.
std::uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Samples of fewer than eight bits, packed from the most significant bit.
unsigned sampleAt(const std::string& row, std::size_t index, int bits)
{
    // Since bits is 1, 2 or 4, no sample crosses a byte. With 2 bits, sample 5 starts at bit 10,
    // which is in byte 1 with a shift of 8 - 2 - 2 = 4.
    const std::size_t bit = index * static_cast<std::size_t>(bits);
    const unsigned byte = static_cast<std::uint8_t>(row[bit / 8]);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return byte >> shift & ((1u << bits) - 1);
}

// The value is masked to the sample's width, so a TIFF sum that exceeds it wraps modulo 2^bits.
void setSampleAt(std::string& row, std::size_t index, int bits, unsigned value)
{
    const std::size_t bit = index * static_cast<std::size_t>(bits);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    const unsigned mask = ((1u << bits) - 1) << shift;
    auto& byte = reinterpret_cast<unsigned char&>(row[bit / 8]);
    byte = static_cast<unsigned char>((byte & ~mask) | (value << shift & mask));
}

} // namespace

std::optional<PredictorParams> predictorParams(std::int64_t predictor, std::int64_t colors,
                                               std::int64_t bitsPerComponent, std::int64_t columns)
{
    const bool known = predictor == 1 || predictor == 2 || (predictor >= 10 && predictor <= 15);
    const bool bits = bitsPerComponent == 1 || bitsPerComponent == 2 || bitsPerComponent == 4 ||
                      bitsPerComponent == 8 || bitsPerComponent == 16;
    if (!known || !bits || colors < 1 || columns < 1) return std::nullopt;
    // Bounded one factor at a time, so that the product cannot overflow.
    const auto maxBits = static_cast<std::int64_t>(kMaxRowBytes) * 8;
    if (colors > maxBits || columns > maxBits || colors * bitsPerComponent > maxBits ||
        colors * bitsPerComponent * columns > maxBits)
        return std::nullopt;
    return PredictorParams{static_cast<int>(predictor), static_cast<int>(colors), static_cast<int>(bitsPerComponent),
                           static_cast<int>(columns)};
}

// Both sizes round up. Three colors of 4 bits over 5 columns make 60 bits, so the row is 8 bytes.
// A 1-bit gray pixel still counts as 1 byte, which is the left distance PNG rows use.
PredictorDecoder::PredictorDecoder(const PredictorParams& params)
    : params_(params),
      rowBytes_((static_cast<std::size_t>(params.colors) * static_cast<std::size_t>(params.bitsPerComponent) *
                     static_cast<std::size_t>(params.columns) +
                 7) /
                8),
      pixelBytes_((static_cast<std::size_t>(params.colors) * static_cast<std::size_t>(params.bitsPerComponent) + 7) /
                  8),
      previous_(rowBytes_, '\0')
{
}

bool PredictorDecoder::feed(std::string_view bytes, const Sink& sink)
{
    const std::size_t whole = rowBytes_ + (png() ? 1 : 0);
    while (!bytes.empty() && !damaged_) {
        // Takes only what completes the current row, so rows split across calls join up. With a
        // whole row of 9 bytes and 4 held, a 20-byte write completes the row with 5 and starts the
        // next with the remaining 15.
        const std::size_t take = std::min(bytes.size(), whole - row_.size());
        row_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (row_.size() < whole) break;
        if (!decodeRow(rowBytes_)) return false;
        sink(std::string_view(row_).substr(png() ? 1 : 0));
        row_.clear();
    }
    return !damaged_;
}

void PredictorDecoder::finish(const Sink& sink)
{
    const std::size_t tag = png() ? 1 : 0;
    // A PNG row that holds only its type byte has no data and is dropped.
    if (damaged_ || row_.size() <= tag) return;
    if (decodeRow(row_.size() - tag)) sink(std::string_view(row_).substr(tag));
    row_.clear();
}

// Decodes the first `length` bytes of the row in place and keeps them as the row above the next.
bool PredictorDecoder::decodeRow(std::size_t length)
{
    if (!png()) {
        decodeTiffRow(length);
        return true;
    }
    // Type 0 predicts nothing: predicted stays 0 and the bytes pass unchanged.
    const auto type = static_cast<std::uint8_t>(row_[0]);
    if (type > 4) {
        damaged_ = true;
        return false;
    }
    auto* cur = reinterpret_cast<std::uint8_t*>(row_.data() + 1);
    const auto* up = reinterpret_cast<const std::uint8_t*>(previous_.data());
    for (std::size_t x = 0; x < length; ++x) {
        // x runs left to right, so cur[x - pixelBytes_] is already decoded. Within the first
        // pixel, the left and upper-left neighbours count as 0.
        const int a = x >= pixelBytes_ ? cur[x - pixelBytes_] : 0;
        const int b = up[x];
        const int c = x >= pixelBytes_ ? up[x - pixelBytes_] : 0;
        int predicted = 0;
        switch (type) {
        case 1:
            predicted = a;
            break;
        case 2:
            predicted = b;
            break;
        case 3:
            predicted = (a + b) / 2;
            break;
        case 4:
            predicted = paeth(a, b, c);
            break;
        default:
            break;
        }
        cur[x] = static_cast<std::uint8_t>(cur[x] + predicted);
    }
    // Only the first length bytes change; after a full row that is all of previous_.
    previous_.replace(0, length, row_, 1, length);
    return true;
}

// Each sample is added to the same sample of the pixel before it, modulo its width.
void PredictorDecoder::decodeTiffRow(std::size_t length)
{
    const auto colors = static_cast<std::size_t>(params_.colors);
    const int bits = params_.bitsPerComponent;
    // The addition wraps modulo 256 through the char cast. The samples of the first pixel have no
    // pixel before them and stay as read.
    if (bits == 8) {
        for (std::size_t i = colors; i < length; ++i)
            row_[i] = static_cast<char>(row_[i] + row_[i - colors]);
    } else if (bits == 16) {
        // Samples are big-endian pairs. The sum keeps only its low 16 bits, and a trailing odd
        // byte of a short row is left alone.
        for (std::size_t i = 2 * colors; i + 1 < length; i += 2) {
            const unsigned value = (static_cast<std::uint8_t>(row_[i]) << 8 | static_cast<std::uint8_t>(row_[i + 1])) +
                                   (static_cast<std::uint8_t>(row_[i - 2 * colors]) << 8 |
                                    static_cast<std::uint8_t>(row_[i + 1 - 2 * colors]));
            row_[i] = static_cast<char>(value >> 8 & 0xFF);
            row_[i + 1] = static_cast<char>(value & 0xFF);
        }
    } else {
        // Bounded by columns times colors so the padding bits at the end of a row are never
        // touched. With 1 color, 1 bit and 5 columns, the row is 1 byte and the limit is min(8, 5)
        // = 5 samples.
        const std::size_t samples =
            std::min(length * 8 / static_cast<std::size_t>(bits), colors * static_cast<std::size_t>(params_.columns));
        for (std::size_t i = colors; i < samples; ++i)
            setSampleAt(row_, i, bits, sampleAt(row_, i, bits) + sampleAt(row_, i - colors, bits));
    }
}

} // namespace mkw::pdf
