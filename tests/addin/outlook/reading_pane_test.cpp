/*
 * Checks that disableReadingPaneCompose sets disablereadingpanecompose to 1 under each of the 16.0
 * and 15.0 message keys that already exists under the current user, and creates neither key when
 * it is absent. The test runs all four presence combinations. With both keys absent, the registry
 * file must stay byte for byte as it was, and nothing may appear under the local machine root.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/outlook/reading_pane.hpp"

namespace {

using namespace mkw::addin;
using mkw::platform::RootKey;

using ReadingPane = AddInTest;

TEST_F(ReadingPane, TheValueIsWrittenUnderEachMessageKeyThatExistsAndNoKeyIsCreated)
{
    struct Case {
        bool with16;
        bool with15;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string("16.0 ") + (c.with16 ? "present" : "absent") + ", 15.0 " +
                     (c.with15 ? "present" : "absent"));
        auto& registry = machine.registry();
        // Deleting Software clears what the previous case created, so each case starts from a tree
        // that goes down only to the Office key.
        registry.deleteKey(RootKey::CurrentUser, "Software");
        registry.openKey(RootKey::CurrentUser, "Software\\Microsoft\\Office", true);
        if (c.with16) registry.openKey(RootKey::CurrentUser, kOutlook16MessageKey, true);
        if (c.with15) registry.openKey(RootKey::CurrentUser, kOutlook15MessageKey, true);
        // This snapshot is compared only when both keys are absent, to prove the call wrote
        // nothing at all.
        const std::string before = registryFile();

        disableReadingPaneCompose(registry);
        for (auto [present, path] : {std::pair{c.with16, kOutlook16MessageKey}, {c.with15, kOutlook15MessageKey}}) {
            auto key = registry.openKey(RootKey::CurrentUser, path, false);
            EXPECT_EQ(key != nullptr, present) << path;
            if (key) {
                EXPECT_EQ(key->readDword("disablereadingpanecompose"), 1u);
                // The written value must be the key's only value, so the call adds no other value.
                EXPECT_EQ(key->valueNames(), std::vector<std::string>{"disablereadingpanecompose"});
            }
        }
        if (!c.with16 && !c.with15) {
            EXPECT_EQ(registryFile(), before);
        }
        EXPECT_FALSE(registry.keyExists(RootKey::LocalMachine, "Software"));
    }
}

} // namespace
