// The release list's filter field: entries that do not contain the filter text are disabled, and the highlight
// moves to the next entry that begins with it.

#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "text/ascii_case.hpp"

#include "json/unicode.hpp"

namespace mkw::addin {

namespace {

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    // Compare code point by code point, so that a prefix never ends inside a character.
    std::size_t t = 0;
    std::size_t p = 0;
    while (p < prefix.size()) {
        if (t >= text.size()) return false;
        const std::size_t t0 = t;
        const std::size_t p0 = p;
        json::next_code_point(text, t);
        json::next_code_point(prefix, p);
        if (!equalsIgnoreCase(text.substr(t0, t - t0), prefix.substr(p0, p - p0))) return false;
    }
    return true;
}

} // namespace

void TRelForm::setFilterText(std::string text)
{
    if (text == filterText_) return;
    filterText_ = std::move(text);
    eSelectRelToChange();
}

void TRelForm::eSelectRelToChange()
{
    const std::string filter = text::asciiUpperCase(filterText_);
    const auto count = static_cast<int>(releaseMarkings_.size());
    for (int i = 0; i < count; ++i) {
        relEnabled_[static_cast<std::size_t>(i)] =
            filter.empty() ||
            text::asciiUpperCase(releaseMarkings_[static_cast<std::size_t>(i)].name).find(filter) != std::string::npos;
    }
    // Search after the item at searchIndexRelTo, wrapping to the top and ending with that item.
    relItemIndex_ = -1;
    const int start = (searchIndexRelTo >= 0 && searchIndexRelTo < count) ? searchIndexRelTo : -1;
    for (int step = 1; step <= count; ++step) {
        const int i = (start + step) % count;
        if (startsWithIgnoreCase(releaseMarkings_[static_cast<std::size_t>(i)].name, filterText_)) {
            relItemIndex_ = i;
            break;
        }
    }
    searchIndexRelTo = relItemIndex_;
}

} // namespace mkw::addin
