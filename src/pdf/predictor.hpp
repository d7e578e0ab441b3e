#pragma once
// Undoing the predictors of PDF streams compressed with Flate or LZW: the TIFF predictor (2: each sample relative to
// the same sample of the pixel before it) and the PNG predictors (10 to 15: a filter type before every row, relative
// to the byte before it, above it, their average or the Paeth choice).
//
// The parameters are outside input: a combination that cannot be decoded, or a row longer than kMaxRowBytes, is
// refused before any byte is taken, so a row never costs more memory than that. A PNG row of an unknown filter type
// makes the data damaged; a last row cut short is decoded as far as it goes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::pdf {

struct PredictorParams {
    int predictor = 1; // 1: none
    int colors = 1;
    int bitsPerComponent = 8;
    int columns = 1;
};

inline constexpr std::size_t kMaxRowBytes = 1u << 20;

// The parameters when they can be decoded: predictor 1, 2 or 10 to 15, at least one color and one column, 1, 2, 4,
// 8 or 16 bits per component, rows of at most kMaxRowBytes.
std::optional<PredictorParams> predictorParams(std::int64_t predictor, std::int64_t colors,
                                               std::int64_t bitsPerComponent, std::int64_t columns);

class PredictorDecoder {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit PredictorDecoder(const PredictorParams& params);

    // Decodes the next bytes; each complete row goes to `sink`. False once the data is damaged.
    bool feed(std::string_view bytes, const Sink& sink);
    // After the last bytes: a row cut short goes to `sink` as far as it is decoded.
    void finish(const Sink& sink);

private:
    bool png() const { return params_.predictor >= 10; }
    bool decodeRow(std::size_t length);
    void decodeTiffRow(std::size_t length);

    PredictorParams params_;
    std::size_t rowBytes_;   // the decoded row
    std::size_t pixelBytes_; // the bytes of one pixel, at least one
    std::string row_;        // the row being read, with its PNG filter type first
    std::string previous_;   // the row decoded before it (zeros at first)
    bool damaged_ = false;
};

} // namespace mkw::pdf
