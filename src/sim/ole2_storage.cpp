/*
 * Opens a compound (OLE2) file from disk or memory with libgsf and hands out the bytes of its
 * top-level streams by name. Opening checks the size against kMaxFileBytes and the eight-byte
 * signature before libgsf parses the directory, and reports the outcome as a ReadStatus. A storage
 * that did not open holds no File, so every later query gives nothing. Each streamSize or read
 * looks its stream up again by name, ignoring ASCII case. read refuses any range that runs past
 * the stream's end or is larger than kMaxReadBytes.
 */
#include "sim/ole2_storage.hpp"

#include "text/ascii_case.hpp"

#include <algorithm>
#include <gsf/gsf.h>
#include <mutex>

namespace mkw::sim {

namespace {

constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// libgsf reports the damage it meets as log warnings, some of them without a log domain; here damage is a result,
// not output. Nothing else in the process logs through GLib without a domain.
void ignoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void initialiseLibrary()
{
    static std::once_flag once;
    // call_once makes libgsf initialisation and the log handlers run once per process, however
    // many threads open files at the same time.
    std::call_once(once, [] {
        gsf_init();
        // Every level except ERROR is routed to the no-op handler.
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR);
        // The null domain catches the warnings libgsf emits without any domain.
        for (const char* domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, ignoreLog, nullptr);
    });
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Stream = std::unique_ptr<GsfInput, ObjectUnref>;

} // namespace

// Members are destroyed in reverse order, so the storage is released before the input it parses.
struct Ole2Storage::File {
    std::unique_ptr<GsfInput, ObjectUnref> input;
    std::unique_ptr<GsfInfile, ObjectUnref> storage;

    // A stream (not a storage) at the top of the file.
    Stream stream(const std::string& name) const
    {
        const int count = gsf_infile_num_children(storage.get());
        for (int i = 0; i < count; ++i) {
            const char* childName = gsf_infile_name_by_index(storage.get(), i);
            if (!childName || !text::equalsIgnoringAsciiCase(childName, name)) continue;
            Stream child(gsf_infile_child_by_index(storage.get(), i));
            // A child that is an infile reporting a child count of zero or more is a storage and
            // is skipped. The search then goes on, so the first matching child that is a stream
            // wins.
            if (child && !(GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0))
                return child;
        }
        return nullptr;
    }
};

Ole2Storage::Ole2Storage(ReadStatus status, std::unique_ptr<File> file) : status_(status), file_(std::move(file)) {}
Ole2Storage::~Ole2Storage() = default;
Ole2Storage::Ole2Storage(Ole2Storage&&) noexcept = default;
Ole2Storage& Ole2Storage::operator=(Ole2Storage&&) noexcept = default;

Ole2Storage Ole2Storage::openFile(const std::filesystem::path& file)
{
    initialiseLibrary();
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return Ole2Storage(ReadStatus::cannotOpen);
    // The size is checked before libgsf opens or parses anything.
    if (size > kMaxFileBytes) return Ole2Storage(ReadStatus::tooLarge);
    auto opened = std::make_unique<File>();
    opened->input.reset(gsf_input_stdio_new(file.c_str(), nullptr));
    if (!opened->input) return Ole2Storage(ReadStatus::cannotOpen);
    char head[8] = {};
    if (gsf_input_size(opened->input.get()) < 8 ||
        !gsf_input_read(opened->input.get(), 8, reinterpret_cast<guint8*>(head)) ||
        std::string_view(head, 8) != std::string_view(kSignature, 8))
        return Ole2Storage(ReadStatus::notThatKind);
    // Reading the signature moved the input's position, so it is rewound before libgsf parses the
    // file from the start.
    gsf_input_seek(opened->input.get(), 0, G_SEEK_SET);
    opened->storage.reset(gsf_infile_msole_new(opened->input.get(), nullptr));
    if (!opened->storage) return Ole2Storage(ReadStatus::damaged);
    return Ole2Storage(ReadStatus::read, std::move(opened));
}

Ole2Storage Ole2Storage::openBytes(std::string_view bytes)
{
    initialiseLibrary();
    if (bytes.size() > kMaxFileBytes) return Ole2Storage(ReadStatus::tooLarge);
    if (bytes.substr(0, 8) != std::string_view(kSignature, 8)) return Ole2Storage(ReadStatus::notThatKind);
    auto opened = std::make_unique<File>();
    // FALSE means libgsf neither copies nor frees the buffer. The caller's bytes must therefore
    // outlive the returned storage.
    opened->input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                             static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (opened->input) opened->storage.reset(gsf_infile_msole_new(opened->input.get(), nullptr));
    if (!opened->storage) return Ole2Storage(ReadStatus::damaged);
    return Ole2Storage(ReadStatus::read, std::move(opened));
}

std::optional<std::uint64_t> Ole2Storage::streamSize(const std::string& name) const
{
    if (!file_) return std::nullopt;
    const Stream stream = file_->stream(name);
    if (!stream) return std::nullopt;
    return static_cast<std::uint64_t>(gsf_input_size(stream.get()));
}

std::optional<std::string> Ole2Storage::read(const std::string& name, std::uint64_t offset, std::uint64_t length) const
{
    // The cap on length is checked before any lookup, so an oversized request costs nothing.
    if (!file_ || length > kMaxReadBytes) return std::nullopt;
    const Stream stream = file_->stream(name);
    if (!stream) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(gsf_input_size(stream.get()));
    // Comparing against size - offset avoids overflow in offset + length. With a stream of 100
    // bytes, offset 90 and length 20 is refused because 20 exceeds 10.
    if (offset > size || length > size - offset) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (gsf_input_seek(stream.get(), static_cast<gsf_off_t>(offset), G_SEEK_SET)) return std::nullopt; // true: failed
    // A length of 0 skips the read and returns an empty string.
    if (length > 0 && !gsf_input_read(stream.get(), bytes.size(), reinterpret_cast<guint8*>(bytes.data())))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> Ole2Storage::readStart(const std::string& name, std::uint64_t length) const
{
    const auto size = streamSize(name);
    if (!size) return std::nullopt;
    // The length is clamped to the stream's size, so asking for 4096 bytes of a 100-byte stream
    // gives all 100. A clamped length above kMaxReadBytes is still refused by read.
    return read(name, 0, std::min(*size, length));
}

} // namespace mkw::sim
