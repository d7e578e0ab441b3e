#pragma once
// The configuration file's format as a table: its sections, their members, what each member holds and whether it must
// be there. The format check walks it; docs/configuration.md and docs/markwarden.schema.json describe the same.

#include <span>
#include <string_view>

namespace mkw::addin {

enum class ValueRule {
    text,        // a string; anything else is read as its compact JSON text
    name,        // a string that is not empty: a name or code the dialog and the markings tell entries by
    headerName,  // a mail header's name: printable ASCII without blanks or ":", or empty for the default
    flag,        // true or false
    level,       // a whole number from 0 to 2147483647 in plain decimal, or a text holding one
    sensitivity, // a whole number from 0 to 3 (Outlook's sensitivity), or a text holding one
    number,      // a whole number from -2^63 to 2^63 - 1; a fraction is rounded, a number beyond the range clamped
    fontSize,    // a whole number from -2147483648 to 2147483647, the range a font size is held in
    colour,      // a colour name, or a number from 0 to 0xFFFFFF
    fontColour,  // a colour name, or a number from 0 to 0xFFFFFF; empty reads as black
    marking,     // a marking JSON text
    textList,    // an array of texts, read up to the first empty one
    fontStyles,  // an array of the words "bold", "italic", "underline" and "strikeout"
    alignment,   // "left", "right" or "center"
    font,        // an object of the font members
};

enum class Presence {
    optional,
    required,
    releaseAs, // required when classification_formatting.requiresRelAs is true, ignored otherwise
};

struct MemberRule {
    std::string_view name;
    ValueRule rule;
    Presence presence;
};

enum class SectionShape {
    object,
    list, // an array of objects
};

struct SectionRule {
    std::string_view name;
    SectionShape shape;
    std::span<const MemberRule> members; // of the object, or of each element of the list
};

// The thirteen sections, in the order the add-in loads them. Every one is required.
std::span<const SectionRule> configSections();

// The members of the four font objects of classification_formatting.
std::span<const MemberRule> fontMembers();

} // namespace mkw::addin
