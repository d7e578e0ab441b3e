#include "addin/marking/text_marking_parser.hpp"

#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace mkw::addin {

namespace {

std::string_view trimControls(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// The text after the first occurrence of `marker`, or empty when there is none.
std::string_view after(std::string_view s, std::string_view marker)
{
    const std::size_t at = s.find(marker);
    return at == std::string_view::npos ? std::string_view() : s.substr(at + marker.size());
}

// Configured labels by their case folding: the first entry equal to a text ignoring case, in one lookup.
class LabelIndex {
public:
    template <class Entry> LabelIndex(const std::vector<Entry>& entries, std::string Entry::*label)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::u16string folded = foldCase(entries[i].*label);
            longest_ = std::max(longest_, folded.size());
            byFolding_.emplace(std::move(folded), i);
        }
    }

    std::optional<std::size_t> find(std::string_view text) const
    {
        // Every code point (four bytes at most) folds to one UTF-16 unit or more, so a text far longer than the
        // longest label equals none and is not folded.
        if (text.size() / 4 > longest_) return std::nullopt;
        const auto it = byFolding_.find(foldCase(text));
        return it == byFolding_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }

private:
    std::unordered_map<std::u16string, std::size_t> byFolding_;
    std::size_t longest_ = 0;
};

// The entries the release list names, each once however often it is named. An empty label names nothing.
std::vector<bool> namedReleases(const std::vector<TReleaseMarking>& releases, std::string_view list)
{
    const LabelIndex index(releases, &TReleaseMarking::transRelStr);
    std::vector<bool> named(releases.size(), false);
    std::optional<std::string_view> previous;
    std::optional<std::size_t> entry;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view label = trimControls(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (label.empty()) continue;
        // A label repeated at once is looked up once.
        if (previous != label) entry = index.find(label);
        previous = label;
        if (entry) named[*entry] = true;
    }
    return named;
}

} // namespace

TTextMarking parseTextMarking(std::string_view text)
{
    TTextMarking result;
    std::string_view marker = "IISMC: //";
    std::size_t p = text.find(marker);
    if (p == std::string_view::npos) {
        marker = "IISMC://";
        p = text.find(marker);
    }
    if (p == std::string_view::npos) return result;
    const std::size_t q = text.find('\r', p);
    // The carriage return must lie at the tenth character or later, counted from 1.
    if (q == std::string_view::npos || q < 9) return result;
    const std::string_view line = text.substr(p + marker.size(), q - p - marker.size());

    const std::size_t slashes = line.find("//");
    const std::string_view head = slashes == std::string_view::npos ? std::string_view() : line.substr(0, slashes);
    const std::size_t blank = head.find(' ');
    result.classLabel = blank == std::string_view::npos ? head : head.substr(blank + 1);
    result.releaseList = after(line, "REL TO ");
    result.found = true;
    return result;
}

std::string getXJSONFromIISMC(TRelForm& form, std::string_view text)
{
    const TTextMarking marking = parseTextMarking(text);
    // An empty label names nothing, whatever the configuration holds.
    if (!marking.found || marking.classLabel.empty()) return {};
    const auto& classes = form.classifications();
    const auto k = LabelIndex(classes, &TClassification::transClasStr).find(marking.classLabel);
    if (!k) return {};

    // The form checks entries by their codes, whatever their order.
    const auto& releases = form.releaseMarkings();
    const std::vector<bool> named = namedReleases(releases, marking.releaseList);
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < releases.size(); ++i)
        if (named[i]) codes.push_back(releases[i].xHeaderRelStr);
    form.setRelForm(classes[*k].xHeaderClassStr, codes);
    return form.getXJSONStrFromRelForm();
}

std::string iismcTestSample()
{
    return "Hello,\r\n"
           "IISMC: //ORIGINATOR RESTRICTED// REL TO NATO, UNKNOWN,\r\n"
           "please find the minutes attached.\r\n"
           "IISMC://ORIGINATOR SECRET//\r\n";
}

std::string iismcTestMessage(TRelForm& form)
{
    const std::string sample = iismcTestSample();
    return sample + "\r\n" + "iismc: " + getXJSONFromIISMC(form, sample);
}

} // namespace mkw::addin
