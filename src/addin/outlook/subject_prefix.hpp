#pragma once
// The classification prefix of a mail subject: "[" + name + "] " in front of the subject.

#include <string>
#include <vector>

namespace mkw::addin {

class TRelForm;

// The name in the prefix of a marking JSON text: with real names, the caption of the first classification (in
// configuration order) of the marking's level; otherwise, or for a marking without a level, its class code.
// Raises MarkingError when no classification has the level, json::ParseError for a damaged text.
std::string subjectPrefixName(const TRelForm& form, const std::string& marking, bool withRealName);

// Every name a prefix written by the add-in can hold: the prefix name of each configured classification, and the
// empty name of a marking without a class. A classification whose level no caption answers to is left out.
std::vector<std::string> subjectPrefixNames(const TRelForm& form, bool withRealName);

// The subject with its old prefix replaced: the first "[" + n + "] " in it whose n is one of `ownNames` goes (its
// blank stays, and one leading blank is then dropped), and "[" + name + "] " goes in front. Brackets of the user's
// own ("[1234] ") are kept.
std::string markedSubject(std::string subject, const std::string& name, const std::vector<std::string>& ownNames);

} // namespace mkw::addin
