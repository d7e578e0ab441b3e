#pragma once
// What the PDF library may decode while one PDF is read: each stream up to an allowance, and all streams together up
// to a total, so that a few kilobytes of compressed data never become more than that in memory. A budget is in
// force on its thread from its making to its end; the stream filters of stream_filters.hpp take every decoded byte
// from the budget in force, and a stream decoded while none is stops at kDefaultStreamAllowance.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mkw::pdf {

// A PDF beyond one of the limits of its reading.
class PdfLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint64_t kDefaultStreamAllowance = 8u << 20;

// How much one stream may decode to, and the reason given for a stream that decodes to more.
struct StreamAllowance {
    std::uint64_t bytes;
    std::string refusal;
};

class DecodeBudget {
public:
    DecodeBudget(std::uint64_t total, StreamAllowance streamAllowance);
    ~DecodeBudget();
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // The budget in force on this thread, or none.
    static DecodeBudget* current();

    // The allowance of each stream whose decoding starts from now on.
    void setStreamAllowance(StreamAllowance allowance) { streamAllowance_ = std::move(allowance); }
    const StreamAllowance& streamAllowance() const { return streamAllowance_; }

    // Takes `bytes` more decoded bytes of a stream that had decoded `before` bytes and started under `allowance`.
    // Raises PdfLimitError beyond the allowance or the total, and for every byte asked once one was refused.
    void take(std::uint64_t before, std::uint64_t bytes, const StreamAllowance& allowance);

    // Why the budget refused a byte; empty while it has not.
    const std::string& exceeded() const { return exceeded_; }

private:
    [[noreturn]] void refuse(std::string why);

    std::uint64_t total_;
    std::uint64_t spent_ = 0;
    StreamAllowance streamAllowance_;
    std::string exceeded_;
    DecodeBudget* previous_;
};

} // namespace mkw::pdf
