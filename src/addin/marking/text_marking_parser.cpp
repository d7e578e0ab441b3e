#include "addin/marking/text_marking_parser.hpp"

#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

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
    result.classLabel = std::string(blank == std::string_view::npos ? head : head.substr(blank + 1));
    result.found = true;

    std::string_view rest = after(line, "REL TO ");
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = comma == std::string_view::npos ? rest : rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        result.releaseLabels.emplace_back(trimControls(piece));
    }
    return result;
}

std::string getXJSONFromIISMC(TRelForm& form, std::string_view text)
{
    const TTextMarking marking = parseTextMarking(text);
    // An empty label names nothing, whatever the configuration holds.
    if (!marking.found || marking.classLabel.empty()) return {};
    const auto& classes = form.classifications();
    std::size_t k = 0;
    while (k < classes.size() && !equalsIgnoreCase(classes[k].transClasStr, marking.classLabel))
        ++k;
    if (k == classes.size()) return {};

    std::vector<std::string> codes;
    const auto& releases = form.releaseMarkings();
    for (const auto& label : marking.releaseLabels) {
        if (label.empty()) continue;
        for (const auto& r : releases) {
            if (equalsIgnoreCase(r.transRelStr, label)) {
                codes.push_back(r.xHeaderRelStr);
                break;
            }
        }
    }
    form.setRelForm(classes[k].xHeaderClassStr, codes);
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
