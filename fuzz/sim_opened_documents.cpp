// A saved file a user opens is outside input: anyone may send one. Any bytes, taken as a package of each host, either
// open as a document or say why not, never reading outside them; a document the host's objects cannot hold is
// refused by them with their automation error, and nothing else escapes.
#include "platform/com.hpp"
#include "sim/excel_app.hpp"
#include "sim/package_readers.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_document.hpp"

#include <cstdint>
#include <string_view>

namespace {

template <class Read> void readRefusingOnlyAsTheHostDoes(const Read& read)
{
    try {
        read();
    } catch (const mkw::platform::ComError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::sim;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readRefusingOnlyAsTheHostDoes([&] {
        OoxmlPackage package = OoxmlPackage::openBytes(bytes);
        auto document = std::make_shared<word::Document>("fuzz.docx");
        if (package.status() == ReadStatus::read) readWordPackage(package, *document);
    });
    readRefusingOnlyAsTheHostDoes([&] {
        OoxmlPackage package = OoxmlPackage::openBytes(bytes);
        excel::Workbook workbook("fuzz.xlsx");
        if (package.status() == ReadStatus::read) readWorkbookPackage(package, workbook);
    });
    readRefusingOnlyAsTheHostDoes([&] {
        OoxmlPackage package = OoxmlPackage::openBytes(bytes);
        powerpoint::Presentation presentation("fuzz.pptx");
        if (package.status() == ReadStatus::read) readPresentationPackage(package, presentation);
    });
    return 0;
}
