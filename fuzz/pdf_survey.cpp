// The layer's own reading of a PDF's structure takes a file from outside before the PDF library does: the
// cross-reference survey (sections, their streams decoded within a budget, entries looked up) and the object scanner.
// Any bytes: never reading outside them, refusing only with PdfLimitError, and the same token counts however often
// the same bytes are scanned.
#include "pdf/decode_budget.hpp"
#include "pdf/object_scan.hpp"
#include "pdf/xref_survey.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::pdf;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    for (std::size_t at : {std::size_t{0}, size / 2}) {
        ObjectScanner first(bytes, at, 10'000);
        const bool read = first.value().has_value();
        ObjectScanner again(bytes, at, 10'000);
        if (again.value().has_value() != read || again.tokens() != first.tokens()) __builtin_trap();
        if (first.position() > size || first.tokens() > 10'000) __builtin_trap();
    }

    const DecodeBudget budget(4u << 20, {1u << 20, "too large"});
    TokenAllowance tokens(10'000);
    try {
        XrefSurvey survey(bytes, tokens);
        if (survey.sections() > kMaxSections || survey.listedObjects() > kMaxListedObjects) __builtin_trap();
        for (std::uint64_t number = 0; number < 8; ++number) {
            const auto entry = survey.find(number, 0);
            if (entry && entry->type == XrefEntry::Type::free) __builtin_trap();
        }
    } catch (const PdfLimitError&) {
    }
    return 0;
}
