#pragma once
// The documents the simulated hosts open from their package files (.docx, .xlsx, .pptx), as a user opens a saved
// file: what host_packages.hpp writes comes back as it was saved, the marking where the hosts keep it included (the
// word processor's content controls and variables, the spreadsheet's centre headers and footers and custom
// properties, the presentation's slide tags, marker boxes, custom properties and master headers and footers), and the
// built-in properties the package has a place for. A package another program wrote is read for the same things.
//
// A file is outside input: it is read within the limits of ooxml_package.hpp and xml_part_parser.hpp, and within
// PackageLimits, far above what the office programs' documents hold, so that what a file makes of a few bytes (a
// section, a slide, a shape, a control, each an object of the host) stays in proportion to its size. Each reader
// fills a document made empty for it and says how reading went: notThatKind for a package of another kind, damaged
// for a missing or broken part, tooLarge beyond a limit, and so on; a document the host cannot hold (more character
// formats than a story keeps, a header longer than the spreadsheet keeps) is refused by the host's own objects with
// platform::ComError.

#include "sim/named_values.hpp"
#include "sim/ooxml_package.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>

namespace mkw::sim {

namespace word {
class Document;
}
namespace excel {
class Workbook;
}
namespace powerpoint {
class Presentation;
}

// Each is counted over the whole document.
struct PackageLimits {
    static constexpr std::size_t kMaxSections = 10'000;
    static constexpr std::size_t kMaxControls = 100'000;
    static constexpr std::size_t kMaxSheets = 10'000;
    static constexpr std::size_t kMaxSlides = 10'000;
    static constexpr std::size_t kMaxShapes = 100'000;
    // The characters of a presentation's text frames, each of which keeps its own format.
    static constexpr std::size_t kMaxTextUnits = 512u << 10;
    // The variables, the custom properties, the tags of all slides: each is looked for among the others when added.
    static constexpr std::size_t kMaxNamedValues = 4'096;
};

ReadStatus readWordPackage(OoxmlPackage& package, word::Document& document);
ReadStatus readWorkbookPackage(OoxmlPackage& package, excel::Workbook& workbook);
ReadStatus readPresentationPackage(OoxmlPackage& package, powerpoint::Presentation& presentation);

// Opens the file as a package and reads it with `read`; raises platform::ComError, naming the file and why, when it
// is no package or `read` could not read it ("\"report.docx\" cannot be opened: it is damaged.").
void readPackageFile(const std::filesystem::path& file, const std::function<ReadStatus(OoxmlPackage&)>& read);

} // namespace mkw::sim
