#pragma once
// The PDF library's decoders of the filters that expand or transcribe their data (Flate, LZW, run length, ASCIIHex,
// ASCII85), replaced by decoders that take every decoded byte from the decode budget in force (decode_budget.hpp),
// each stage of a stream's filters counted, so that a stream stops as soon as it decodes to more than it may, before
// its bytes are held. Flate and LZW undo their predictors (predictor.hpp) after the budget has counted the bytes.
//
// The library keeps its filters for the whole process: installing the bounded ones replaces them for every reader of
// PDFs in the process, and each reading installs them again before it starts, so that the filters in place are
// always those of the code that reads (a program and a library it loads may both carry this code).

#include "pdf/predictor.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace mkw::pdf {

void installBoundedFilters();

// Data compressed with Flate, inflated and its predictor undone by the same bounded decoders, for the streams this
// layer reads itself before the library does. Raises PdfLimitError beyond the budget in force; none when the data
// cannot be inflated.
std::optional<std::string> decodeFlate(std::string_view data, const PredictorParams& predictor);

} // namespace mkw::pdf
