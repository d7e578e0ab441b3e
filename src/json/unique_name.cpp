#include "json/unique_name.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>

namespace mkw::json {

namespace {

// Five bits a character.
constexpr std::string_view alphabet = "0123456789abcdefghijklmnopqrstuv";
constexpr std::size_t random_length = 12;
constexpr std::size_t check_length = unique_part_length - random_length;
constexpr std::size_t earlier_length = 6;

// The check characters of the random part: a hash of it (FNV-1a), five bits a character. It tells the program's
// names from chosen ones, not from forged ones: a name is only ever swept when it is the user's own anyway.
std::string check_of(std::string_view random)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : std::string_view("markwarden:"))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    for (const char c : random)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::string check(check_length, ' ');
    for (char& c : check) {
        c = alphabet[hash % alphabet.size()];
        hash /= alphabet.size();
    }
    return check;
}

} // namespace

std::string unique_part()
{
    std::random_device random;
    std::string part(random_length, ' ');
    for (char& c : part)
        c = alphabet[random() % alphabet.size()];
    return part + check_of(part);
}

bool is_unique_part(std::string_view text)
{
    return text.size() == unique_part_length &&
           std::all_of(text.begin(), text.end(), [](char c) { return alphabet.find(c) != std::string_view::npos; }) &&
           text.substr(random_length) == check_of(text.substr(0, random_length));
}

bool is_earlier_unique_part(std::string_view text)
{
    return text.size() == earlier_length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

} // namespace mkw::json
