// Excel's header and footer codes as the simulated spreadsheet prints them: any text prints without reading outside
// it, and the printout is never longer than the text with its page, sheet and workbook codes spelt out.
#include "sim/pdf_print_text.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string codes(reinterpret_cast<const char*>(data), size);
    const std::string printed = mkw::sim::printedHeaderText(codes, 12, 34, "Sheet", "Book.xlsx");
    if (printed.size() > codes.size() / 2 * 9 + 1) std::abort(); // "&F" (two bytes) prints nine
    return 0;
}
