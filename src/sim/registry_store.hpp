#pragma once

#include "platform/registry.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim {

// The registry as a tree in memory, with its text form. Names compare ignoring ASCII letter case and keep their
// first spelling; the text form lists keys and values sorted by that comparison, so it is canonical: parsing a file
// and formatting it again gives the same bytes.
//
//   MKW-REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Example]
//   @="the default value"
//   "Name"="text with \\ \" \r \n \t and \x01 escaped"
//   "Count"=dword:0000002a
class RegistryStore {
public:
    struct Value {
        std::string name;
        platform::RegistryValueKind kind = platform::RegistryValueKind::String;
        std::string text;
        std::uint32_t dword = 0;
    };
    struct Node {
        std::string name;
        std::map<std::string, Value> values;               // by folded name
        std::map<std::string, std::unique_ptr<Node>> keys; // by folded name
    };

    RegistryStore();

    Node& root(platform::RootKey root);
    const Node& root(platform::RootKey root) const;
    // The key at the path, or null. With create, missing keys are made. A name with control characters, an empty
    // segment, a name longer than 255 characters or a path more than 512 keys deep raises RegistryError, as Windows
    // refuses them.
    Node* find(platform::RootKey root, std::string_view path, bool create);
    const Node* find(platform::RootKey root, std::string_view path) const;
    bool remove(platform::RootKey root, std::string_view path);

    std::string format() const;
    // Raises RegistryError naming the line of the first fault.
    static RegistryStore parse(std::string_view text);

    static std::string fold(std::string_view name);

private:
    Node localMachine_;
    Node currentUser_;
};

} // namespace mkw::sim
