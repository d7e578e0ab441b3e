#pragma once
// Word document marking: the texts and names the word processor's marking writes and checks.

namespace mkw::addin {

// The marking content control in a header or footer story, found by its tag (compared exactly).
inline constexpr const char* kWordMarkingTag = "Markwarden_Class";
inline constexpr const char* kWordMarkingTitle = "Classification";

inline constexpr const char* kWordNotPrintedMessage =
    "ERROR: Document has not been printed.\r(classify the document and print it afterwards.)";
inline constexpr const char* kWordNotClassifiedMessage =
    "ERROR: Document has not been classified.\r(classify the document and save it afterwards.)";

} // namespace mkw::addin
