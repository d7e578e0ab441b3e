/*
 * While a StandardOutput lives, std::cout's output goes into an 8 KiB put area that Buffer writes
 * to descriptor 1 with write(). Buffer keeps the errno of the first failed write and discards
 * everything after it. The constructor swaps the buffer in and keeps the old one. failure()
 * flushes and then reads the kept errno, and the destructor flushes and restores the old buffer.
 */
#include "text/standard_output.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace mkw::text {

class StandardOutput::Buffer : public std::streambuf {
public:
    Buffer() { empty(); }

    // The reason of the first write that failed; 0 while none did.
    int error() const { return error_; }

protected:
    // The stream calls this when the put area is full. Draining empties the area so c can be
    // stored. After a failure, eof makes the stream set badbit.
    int_type overflow(int_type c) override
    {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return drain() ? 0 : -1; }

private:
    void empty() { setp(space_.data(), space_.data() + space_.size()); }

    // Writes what the buffer holds. After a failure nothing more is written: what follows a lost part would mislead.
    bool drain()
    {
        for (const char* at = pbase(); error_ == 0 && at < pptr();) {
            const ssize_t count = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(pptr() - at));
            if (count < 0 && errno == EINTR) continue;
            // A write that returns 0 sets no errno, so EIO stands in; EINTR retries the same
            // bytes.
            if (count <= 0) error_ = count < 0 ? errno : EIO;
            if (count > 0) at += count;
        }
        empty();
        return error_ == 0;
    }

    std::array<char, 8192> space_{};
    int error_ = 0;
};

StandardOutput::StandardOutput() : buffer_(std::make_unique<Buffer>()), previous_(std::cout.rdbuf(buffer_.get())) {}

StandardOutput::~StandardOutput()
{
    std::cout.flush();
    std::cout.rdbuf(previous_);
}

std::optional<std::string> StandardOutput::failure() const
{
    std::cout.flush();
    if (buffer_->error() == 0) return std::nullopt;
    return std::string("cannot write the output: ") + std::strerror(buffer_->error());
}

} // namespace mkw::text
