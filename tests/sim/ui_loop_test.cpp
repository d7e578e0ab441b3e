/*
 * Drives the simulated UI loop's timers through a Machine, whose clock only moves when
 * loop().advance is called. Timers come from loop().createTimer and are set up in the order
 * interval, handler, enabled. Handlers read the time from machine.clock(), which is shared by
 * every timer. The cases cover the order of due timers and how enabling or a new interval restarts
 * one. They also cover an advance from inside a handler, which is refused and reported in the
 * transcript as a message box, and a timer destroyed by its own handler.
 */
#include "sim/machine.hpp"

#include <gtest/gtest.h>

namespace {

using mkw::sim::Machine;

// One firing: the timer's name and the clock's milliseconds when its handler ran. The defaulted ==
// lets a whole vector be compared in one expectation.
struct Tick {
    std::string timer;
    std::uint64_t at;
    bool operator==(const Tick&) const = default;
};

TEST(UiLoop, TimersFireInDueOrderAtTheirMomentsAndTiesKeepCreationOrder)
{
    Machine machine;
    std::vector<Tick> ticks;
    // The handler holds the name as a pointer to a string literal, which lives for the whole
    // program. ticks and machine are captured by reference and outlive every timer here.
    auto make = [&](const char* name, std::uint32_t interval) {
        auto timer = machine.loop().createTimer();
        timer->setInterval(interval);
        timer->setHandler([&ticks, &machine, name] { ticks.push_back({name, machine.clock().tickMilliseconds()}); });
        timer->setEnabled(true);
        return timer;
    };
    auto slow = make("slow", 300);
    auto fast = make("fast", 100);
    auto tie = make("tie", 300);
    // Over 650 ms, fast is due at 100, 200 and so on, while slow and tie are due at 300 and 600.
    // At 300 and 600 all three are due together and fire in the order they were created: slow,
    // fast, tie.
    machine.loop().advance(650);
    EXPECT_EQ(ticks, (std::vector<Tick>{{"fast", 100},
                                        {"fast", 200},
                                        {"slow", 300},
                                        {"fast", 300},
                                        {"tie", 300},
                                        {"fast", 400},
                                        {"fast", 500},
                                        {"slow", 600},
                                        {"fast", 600},
                                        {"tie", 600}}));
    // The clock stops at the amount advanced, 650, not at the last firing at 600.
    EXPECT_EQ(machine.clock().tickMilliseconds(), 650u);
}

TEST(UiLoop, AOneShotTimerDisablesItselfAndReEnablingStartsAFullInterval)
{
    Machine machine;
    std::vector<std::uint64_t> ticks;
    auto timer = machine.loop().createTimer();
    timer->setInterval(500);
    // The handler turns its own timer off before recording. After the first firing at 500, nothing
    // more is due in the remaining 1500 ms.
    timer->setHandler([&] {
        timer->setEnabled(false);
        ticks.push_back(machine.clock().tickMilliseconds());
    });
    timer->setEnabled(true);
    machine.loop().advance(2000);
    EXPECT_EQ(ticks, std::vector<std::uint64_t>{500});

    // Enabling at 2000 makes the timer due at 2500.
    timer->setEnabled(true); // at 2000
    timer->setEnabled(true); // already on: no restart
    machine.loop().advance(100);
    // The clock is at 2100, so the new interval makes it due at 2150, not 2050. That one firing
    // then turns it off again.
    timer->setInterval(50); // a new interval restarts at 2100
    machine.loop().advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{500, 2150}));

    auto never = machine.loop().createTimer();
    // An interval of zero never fires even while enabled: the count stays at the two firings
    // above.
    never->setInterval(0);
    never->setHandler([&] { ticks.push_back(0); });
    never->setEnabled(true);
    machine.loop().advance(1000);
    EXPECT_EQ(ticks.size(), 2u);
}

TEST(UiLoop, NeverRunsInsideAHandlerAndAnEscapingExceptionIsShownWhileTheLoopGoesOn)
{
    Machine machine;
    int ticks = 0;
    auto timer = machine.loop().createTimer();
    timer->setInterval(100);
    timer->setHandler([&] {
        ++ticks;
        // The nested advance is refused with an exception that escapes the handler. The loop
        // reports it in a message box and carries on. Within 250 ms the timer fires at 100 and
        // 200, so two boxes appear.
        machine.loop().advance(10); // a handler cannot run the loop
    });
    timer->setEnabled(true);
    machine.loop().advance(250);
    EXPECT_EQ(ticks, 2);
    auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].field("text"), "the UI loop cannot be advanced from inside a handler");
    // The refused call inside the handler leaves the loop not running once the outer advance has
    // returned.
    EXPECT_FALSE(machine.loop().running());
}

TEST(UiLoop, ATimerMayDestroyItselfInItsHandler)
{
    Machine machine;
    std::unique_ptr<mkw::platform::Timer> timer = machine.loop().createTimer();
    int ticks = 0;
    timer->setInterval(10);
    timer->setHandler([&] {
        ++ticks;
        // Resetting the owning pointer destroys the timer while its handler runs. The loop must
        // neither fire it again nor keep it among its enabled timers.
        timer.reset();
    });
    timer->setEnabled(true);
    machine.loop().advance(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(machine.loop().enabledTimerCount(), 0u);
}

} // namespace
