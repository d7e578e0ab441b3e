/*
 * Buffers an output stream for a temporary file and commits it by renaming it over the target. The
 * stream of AtomicOutputFile writes into Buffer, a streambuf over a fixed 64 KiB array. Buffer
 * writes to the temporary file's descriptor when the array fills, on sync and on close, and wipes
 * each part it has written. Buffer keeps the first system error, starting from the temporary
 * file's own. Commit flushes, optionally fsyncs, closes and renames, in that order, and runs each
 * step only when the steps before it succeeded.
 */
#include "crypto/atomic_output_file.hpp"

#include "crypto/secret_bytes.hpp"

#include "json/file_writer.hpp"
#include <array>
#include <cerrno>
#include <streambuf>
#include <unistd.h>

namespace mkw {

// The bytes go through one buffer that is wiped when the file is done: they may be plain text.
class AtomicOutputFile::Buffer : public std::streambuf {
public:
    explicit Buffer(json::TemporaryFile& file) : file_(file), error_(file.error())
    {
        setp(bytes_.data(), bytes_.data() + bytes_.size());
    }
    ~Buffer() override
    {
        Close();
        WipeMemory(bytes_.data(), bytes_.size());
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    int Fd() const { return file_.fd(); }
    int Error() const { return error_; }
    void Fail(int error)
    {
        if (error_ == 0) error_ = error;
    }
    // Closes the file; false (the error kept) when it was not written whole.
    bool Close()
    {
        if (file_.fd() < 0) return false;
        const bool written = Drain();
        // When draining failed, its error is already kept; a close failure is recorded only after
        // a complete write, and Fail keeps the first error in any case.
        if (!file_.close() && written) Fail(errno);
        return written && error_ == 0;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    // Writes what is buffered.
    bool Drain()
    {
        if (file_.fd() < 0 || error_ != 0) return false;
        const char* at = pbase();
        while (at < pptr()) {
            // write may take fewer bytes than asked, so the loop resumes at the first unwritten
            // byte; a call interrupted by a signal is retried.
            const ssize_t written = ::write(file_.fd(), at, static_cast<size_t>(pptr() - at));
            if (written < 0) {
                if (errno == EINTR) continue;
                Fail(errno);
                return false;
            }
            at += written;
        }
        // Only the bytes just written are wiped, and then the put area is reset to the whole
        // array.
        WipeMemory(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(bytes_.data(), bytes_.data() + bytes_.size());
        return true;
    }

    json::TemporaryFile& file_;
    int error_;
    std::array<char, 65536> bytes_{};
};

AtomicOutputFile::AtomicOutputFile(const std::filesystem::path& target)
    : target_(target), temporary_(target.parent_path()), buffer_(std::make_unique<Buffer>(temporary_)),
      stream_(buffer_.get())
{
    // A bad stream makes every insertion fail at once instead of filling the buffer.
    if (temporary_.fd() < 0) stream_.setstate(std::ios::badbit);
}

AtomicOutputFile::~AtomicOutputFile()
{
    buffer_->Close();
}

std::ostream& AtomicOutputFile::Stream()
{
    return stream_;
}

bool AtomicOutputFile::Commit(bool durable)
{
    // flush drives sync, which drains the buffer; a failed drain sets badbit and makes this false.
    bool ok = stream_.flush() && buffer_->Fd() >= 0;
    if (ok && durable && ::fsync(buffer_->Fd()) != 0) {
        buffer_->Fail(errno);
        ok = false;
    }
    // Close runs even after a failed flush or fsync, so an open descriptor is released; the rename
    // needs a closed, fully written file.
    ok = buffer_->Close() && ok;
    if (ok && !temporary_.renameOver(target_)) {
        buffer_->Fail(errno);
        ok = false;
    }
    // The new content is complete either way; this makes the rename itself durable.
    if (ok && durable) json::sync_folder(target_.parent_path());
    return ok;
}

int AtomicOutputFile::Error() const
{
    return buffer_->Error();
}

bool AtomicOutputFile::DiskFull() const
{
    return Error() == ENOSPC || Error() == EDQUOT;
}

} // namespace mkw
