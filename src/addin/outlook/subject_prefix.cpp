#include "addin/outlook/subject_prefix.hpp"

#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"

namespace mkw::addin {

std::string subjectPrefixName(const TRelForm& form, const std::string& marking, bool withRealName)
{
    const int level = getClassLevel(form, marking);
    if (!withRealName || level < 0) return xClassFromXJSONStr(marking);
    const std::string wanted = std::to_string(level);
    for (const TClassification& c : form.classifications())
        if (c.classLevel == wanted) return c.name;
    throw MarkingError("no classification has the level " + wanted);
}

std::string markedSubject(std::string subject, const std::string& name)
{
    const std::size_t open = subject.find('[');
    const std::size_t close = subject.find("] ");
    if (open != std::string::npos && close != std::string::npos && close > open) subject.erase(open, close - open + 1);
    if (subject.starts_with(' ')) subject.erase(0, 1);
    return "[" + name + "] " + subject;
}

} // namespace mkw::addin
