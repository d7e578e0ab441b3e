/*
 * Turns off composing in the mail host's reading pane by writing a registry switch.
 */
#include "addin/outlook/reading_pane.hpp"

namespace mkw::addin {

void disableReadingPaneCompose(platform::Registry& registry)
{
    for (const char* path : {kOutlook16MessageKey, kOutlook15MessageKey}) {
        // A key that does not exist is skipped.
        if (auto key = registry.openKey(platform::RootKey::CurrentUser, path, false))
            key->writeDword(kDisableReadingPaneCompose, 1);
    }
}

} // namespace mkw::addin
