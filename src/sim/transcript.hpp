#pragma once

#include "platform/clock.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mkw::sim {

// What happened in a run, in order: every dialog and its answer, host events, ribbon clicks, inspections. Each entry
// has the virtual time, a kind and named fields. It reads as plain text or as one JSON object per line.
class Transcript {
public:
    struct Entry {
        std::uint64_t milliseconds = 0;
        std::string kind;
        std::vector<std::pair<std::string, std::string>> fields;

        // The value of a field, or "" when absent.
        std::string field(const std::string& name) const;
    };

    explicit Transcript(const platform::Clock& clock) : clock_(clock) {}

    void add(std::string kind, std::vector<std::pair<std::string, std::string>> fields = {});
    const std::vector<Entry>& entries() const { return entries_; }
    // Entries of one kind.
    std::vector<Entry> entries(const std::string& kind) const;
    void clear() { entries_.clear(); }

    // Called with every new entry, e.g. to print as the run goes.
    void setListener(std::function<void(const Entry&)> listener) { listener_ = std::move(listener); }

    //   [   0.500] message-box caption="Markwarden_class" text="..." answer=OK
    static std::string formatText(const Entry& entry);
    //   {"t":500,"kind":"message-box","caption":"Markwarden_class","text":"...","answer":"OK"}
    static std::string formatJson(const Entry& entry);

private:
    const platform::Clock& clock_;
    std::vector<Entry> entries_;
    std::function<void(const Entry&)> listener_;
};

// A JSON string literal of UTF-8 text: control characters escaped, each byte that is not part of valid UTF-8
// replaced by U+FFFD.
std::string jsonQuoted(const std::string& text);

} // namespace mkw::sim
