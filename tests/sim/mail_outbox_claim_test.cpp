// One claim at a time holds a message of the Outbox, whichever process or host holds the other; a killed holder's
// claim ends with it; a message that left under its name is no longer taken by that name.
#include "sim/mail_outbox.hpp"
#include "sim/mail_outbox_claim.hpp"
#include "support/child_at_work.hpp"
#include "support/test_files.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using mkw::sim::mail::OutboxClaim;
using mkw::test::ChildAtWork;
using mkw::test::TempFolder;

TEST(OutboxClaim, OneClaimAtATimeHoldsAMessageAndAKilledHoldersClaimEndsWithIt)
{
    TempFolder folder;
    const auto message = folder.write("20260302-090000-1.eml", "a message");
    ChildAtWork other([&] {
        static std::optional<OutboxClaim> held = OutboxClaim::take(message);
        return held ? "taken" : "not taken";
    });
    ASSERT_EQ(other.answer(), "taken");
    EXPECT_FALSE(OutboxClaim::take(message)) << "another host holds it";
    other.kill();

    std::optional<OutboxClaim> mine = OutboxClaim::take(message);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(OutboxClaim::take(message)) << "a window of this host holds it against its own Send/Receive";
    mine.reset();
    EXPECT_TRUE(OutboxClaim::take(message));
}

TEST(OutboxClaim, AMessageIsClaimedFromWhenItIsWrittenUntilItLeaves)
{
    TempFolder folder;
    const auto outbox = folder / "Outbox";
    std::optional<OutboxClaim> stored =
        mkw::sim::mail::writeToOutbox(outbox, "a message", std::chrono::system_clock::time_point{});
    const auto file = stored->file();
    EXPECT_EQ(file, outbox / "19700101-000000-1.eml");
    EXPECT_EQ(mkw::test::readFile(file), "a message");
    EXPECT_FALSE(OutboxClaim::take(file)) << "no Send/Receive takes what its sender still delivers";

    const auto moved = mkw::sim::mail::moveMessage(file, folder / "Sent");
    stored.reset();
    EXPECT_FALSE(OutboxClaim::take(file)) << "it left under that name";
    EXPECT_TRUE(OutboxClaim::take(moved));

    std::optional<OutboxClaim> replaced = OutboxClaim::take(moved);
    ASSERT_TRUE(replaced);
    replaced->discard();
    EXPECT_FALSE(std::filesystem::exists(moved));
    EXPECT_TRUE(OutboxClaim::take(folder.write("other.eml", "")));
}

} // namespace
