#pragma once
// What every user of the mail library needs: the library started once per process, owning pointers that release its
// objects, and the bytes of a memory stream or of a written object.

#include <gmime/gmime.h>
#include <memory>
#include <string>
#include <string_view>

namespace mkw::sim::mail {

// Starts the library on first use; every function of this folder that touches it calls this first.
void ensureGMime();

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
// Owns one reference to a library object.
template <class T> using GPtr = std::unique_ptr<T, GObjectRelease>;

struct GFreeRelease {
    void operator()(void* memory) const { g_free(memory); }
};
// Owns a string the library allocated.
using GText = std::unique_ptr<char, GFreeRelease>;

// A memory stream over a copy of the bytes.
GPtr<GMimeStream> memoryStream(std::string_view bytes);
// Everything a memory stream holds.
std::string memoryBytes(GMimeStream* stream);
// The object as it goes on the wire: CR LF line ends.
std::string wireBytes(GMimeObject* object);

} // namespace mkw::sim::mail
