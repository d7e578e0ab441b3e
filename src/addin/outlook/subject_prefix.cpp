/*
 * Builds and replaces the bracketed classification prefix of a mail subject. subjectPrefixName
 * gives the name for one marking, and subjectPrefixNames lists every name the add-in may have
 * written. markedSubject uses that list to remove the old prefix before putting the new one in
 * front.
 */
#include "addin/outlook/subject_prefix.hpp"

#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"

#include <algorithm>
#include <string_view>

namespace mkw::addin {

namespace {

// The prefix name of a class code: see subjectPrefixName.
std::string prefixNameOfCode(const TRelForm& form, const std::string& xClass, bool withRealName)
{
    const int level = classLevelOfCode(form, xClass);
    // Without real names, or for a code with a negative level, the class code itself is the name.
    if (!withRealName || level < 0) return xClass;
    // Levels are held as decimal text, so level 3 is matched as "3", and the first classification
    // in configuration order wins.
    const std::string wanted = std::to_string(level);
    for (const TClassification& c : form.classifications())
        if (c.classLevel == wanted) return c.name;
    throw MarkingError("no classification has the level " + wanted);
}

} // namespace

std::string subjectPrefixName(const TRelForm& form, const std::string& marking, bool withRealName)
{
    return prefixNameOfCode(form, xClassFromXJSONStr(marking), withRealName);
}

std::vector<std::string> subjectPrefixNames(const TRelForm& form, bool withRealName)
{
    // The empty name lets the "[] " prefix of a classless marking be found and replaced too.
    std::vector<std::string> names{""};
    for (const TClassification& c : form.classifications()) {
        try {
            names.push_back(prefixNameOfCode(form, c.xHeaderClassStr, withRealName));
        } catch (const MarkingError&) {
            // No mail can carry a prefix for it: marking with it fails.
        }
    }
    return names;
}

std::string markedSubject(std::string subject, const std::string& name, const std::vector<std::string>& ownNames)
{
    for (std::size_t open = subject.find('['); open != std::string::npos; open = subject.find('[', open + 1)) {
        const std::string_view rest = std::string_view(subject).substr(open + 1);
        const auto own = [&](const std::string& n) {
            return rest.starts_with(n) && rest.substr(n.size()).starts_with("] ");
        };
        const auto found = std::find_if(ownNames.begin(), ownNames.end(), own);
        if (found == ownNames.end()) continue;
        // This removes "[", the name and "]", and keeps the blank that follows. For example, "Re:
        // [C] Hi" with own name "C" becomes "Re:  Hi".
        subject.erase(open, found->size() + 2);
        break;
    }
    // For "[C] Hi" the erase leaves " Hi", this step gives "Hi", and the result is "[X] Hi".
    if (subject.starts_with(' ')) subject.erase(0, 1);
    return "[" + name + "] " + subject;
}

} // namespace mkw::addin
