#pragma once
// The classification prefix of a mail subject: "[" + name + "] " in front of the subject.

#include <string>

namespace mkw::addin {

class TRelForm;

// The name in the prefix of a marking JSON text: with real names, the caption of the first classification (in
// configuration order) of the marking's level; otherwise, or for a marking without a level, its class code.
// Raises MarkingError when no classification has the level, json::ParseError for a damaged text.
std::string subjectPrefixName(const TRelForm& form, const std::string& marking, bool withRealName);

// The subject with its old prefix replaced: the text from the first "[" through the first "] " after it goes (its
// blank stays, and one leading blank is then dropped), and "[" + name + "] " goes in front.
std::string markedSubject(std::string subject, const std::string& name);

} // namespace mkw::addin
