/*
 * Names a RootKey's hive; any value but LocalMachine gives HKEY_CURRENT_USER.
 */
#include "platform/registry.hpp"

namespace mkw::platform {

const char* rootKeyName(RootKey root)
{
    return root == RootKey::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

} // namespace mkw::platform
