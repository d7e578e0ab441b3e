/*
 * Starts GMime once per process and moves bytes between std::string and GMime memory streams,
 * including writing a MIME object out with CR LF line ends.
 */
#include "sim/gmime_support.hpp"

#include <mutex>

namespace mkw::sim::mail {

void ensureGMime()
{
    static std::once_flag once;
    // call_once makes the start thread-safe and runs it just once, even when several threads reach
    // it first.
    std::call_once(once, [] { g_mime_init(); });
}

GPtr<GMimeStream> memoryStream(std::string_view bytes)
{
    ensureGMime();
    return GPtr<GMimeStream>(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
}

std::string memoryBytes(GMimeStream* stream)
{
    // The stream must be a memory stream, because its byte array is read directly.
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    return {reinterpret_cast<const char*>(array->data), array->len};
}

std::string wireBytes(GMimeObject* object)
{
    ensureGMime();
    // Cloning null options yields a copy of the defaults, which is changed to CR LF and freed
    // after writing.
    GMimeFormatOptions* options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    GPtr<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, options, stream.get());
    g_mime_format_options_free(options);
    return memoryBytes(stream.get());
}

} // namespace mkw::sim::mail
