#pragma once
// A marking JSON text that comes from outside (the header of a received mail) taken over as this configuration
// composes it: what is kept is what the visible marking shows, never more.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

class TRelForm;

struct TAdoptedMarking {
    // The marking JSON text of the selection the text makes, as the dialog writes it: the configured class code,
    // the known release codes in list order, the host's "app" value.
    std::string xjson;
    // What of the text that selection does not carry, each as a short description with the text's value quoted:
    // members other than "type", "x-class", "x-rel" and "app", a "type" other than "Normal", an "x-rel" that is no
    // array, release codes that name no entry, an "app" value that names no host.
    std::vector<std::string> dropped;
};

// Selects the text's marking in the form (as setRelFormFromXJSONStr does) and gives it as composed. json::ParseError
// for a damaged text, before any change; MarkingError when the text selects no classification.
TAdoptedMarking adoptMarkingJson(TRelForm& form, std::string_view text);

} // namespace mkw::addin
