#include "host/scenario.hpp"
#include "host/scenario_runner.hpp"
#include "host_fixture.hpp"

namespace {

using namespace mkw::host;

using BalloonScenario = HostTest;

// Without a configuration the start-up shows its notices in the balloon at 0.5 s; the balloon fades out five
// seconds after its fade starts, unless the mouse holds it or a click pins it.
TEST_F(BalloonScenario, TheMouseHoldsTheBalloonAndAClickPinsItPastItsFadeTime)
{
    ScenarioRunner runner(machine, library);
    int failures = runner.run(parseScenario(R"(
register
start outlook
answer message Abort
answer message OK
advance 600ms
hover balloon
advance 10s
leave balloon
advance 4s
click balloon
leave balloon
advance 20s
quit
start outlook
answer message Abort
answer message OK
advance 600ms
hover balloon
leave balloon
advance 5100ms
hover balloon
)"));
    EXPECT_EQ(failures, 1); // the last hover: the balloon is no longer shown
    const auto errors = machine.transcript().entries("scenario-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("message"), "no window Balloon is shown");

    std::vector<std::uint64_t> hidden;
    for (const auto& entry : machine.transcript().entries("window-hidden"))
        hidden.push_back(entry.milliseconds);
    // Held for ten seconds, faded for four, pinned for twenty: the balloon left the screen only with its host. The
    // second one, left at once, faded out five seconds later.
    EXPECT_EQ(hidden, (std::vector<std::uint64_t>{34'600, 34'600 + 600 + 5'000}));
    EXPECT_EQ(machine.transcript().entries("host-quit").front().milliseconds, 34'600u);
    EXPECT_EQ(machine.transcript().entries("form-mouse-enter").size(), 2u);
    EXPECT_EQ(machine.transcript().entries("form-mouse-leave").size(), 3u);
    EXPECT_EQ(machine.transcript().entries("form-press").size(), 1u);
}

} // namespace
