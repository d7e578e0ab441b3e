/*
 * Tests the handler guard around add-in event handlers. When a ribbon, item-send or timer handler
 * throws, the host sees no exception and one OK message box with addInErrorText's text is recorded
 * per throw. The handler also stays bound and callable. GuardModule counts each call before it
 * throws, so each test compares those counts with the boxes taken from the fixture's transcript.
 */
#include "framework/handler_guard.hpp"
#include "framework/module.hpp"
#include "framework_fixture.hpp"
#include "sim/outlook_app.hpp"
#include "sim/word_app.hpp"

namespace {

using namespace mkw::framework;
namespace ol = mkw::platform::outlook;

class GuardModule : public TadxCOMAddInModule {
public:
    GuardModule()
    {
        AddInName = "Markwarden_class";
        auto& events = addOutlookAppEvents("adxOutlookAppEvents1");
        // Cancel is assigned before the optional throw, which lets a test check that a Cancel set
        // by a failing handler still reaches the host.
        events.OnItemSend = [this](TComponent*, const std::shared_ptr<ol::Item>&, bool& Cancel) {
            ++sends;
            Cancel = cancelBeforeThrow;
            if (throwOnSend) throw std::runtime_error("send failed");
        };
        auto& tab = addComponent<TadxRibbonTab>("rtTest");
        auto& button = tab.add<TadxRibbonGroup>("Group").add<TadxRibbonButton>("Go");
        button.OnClick = [this](TadxRibbonCustomControl*, const mkw::platform::RibbonControlRef&, bool) {
            ++clicks;
            throw std::runtime_error("List index out of bounds (0)");
        };
        // With an interval of 100 on the machine's loop, advancing by 250 fires the timer twice,
        // at 100 and 200.
        timer = &addTimer("Timer1", 100, true);
        timer->OnTimer = [this](TComponent*) {
            ++ticks;
            throw 42; // not even a std::exception
        };
    }
    int sends = 0, clicks = 0, ticks = 0;
    bool cancelBeforeThrow = false, throwOnSend = false;
    TTimer* timer = nullptr;
};

using HandlerGuard = FrameworkTest;

TEST_F(HandlerGuard, GivesTheErrorTextOfTheAddIn)
{
    EXPECT_EQ(addInErrorText("Markwarden_class", "boom"),
              "Markwarden_class error: the add-in has fired an exception.\r\nboom");
}

TEST_F(HandlerGuard, AThrowingRibbonHandlerShowsExactlyOneOkBoxAndTheHostGoesOn)
{
    mkw::sim::outlook::Application outlook;
    GuardModule module;
    module.OnConnection(outlook);
    // The id names the tab rtTest, its first group and that group's first button. The false is the
    // pressed state passed to the handler.
    module.ribbonAction({"rtTestControls0Controls0"}, false);
    ASSERT_EQ(module.clicks, 1);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("text"),
              "Markwarden_class error: the add-in has fired an exception.\r\nList index out of bounds (0)");
    EXPECT_EQ(shown[0].field("buttons"), "OK");
    EXPECT_EQ(shown[0].field("caption"), "Markwarden_class");

    module.ribbonAction({"rtTestControls0Controls0"}, false); // still there and working
    EXPECT_EQ(module.clicks, 2);
    EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(HandlerGuard, ACancelSetBeforeTheThrowStaysSetAndTheSendIsStopped)
{
    mkw::sim::outlook::Application outlook;
    GuardModule module;
    module.OnConnection(outlook);
    auto mail = std::make_shared<mkw::sim::outlook::Item>();

    module.cancelBeforeThrow = true;
    module.throwOnSend = true;
    // send returns false and the mail stays unsent because the handler had set Cancel before it
    // threw.
    EXPECT_FALSE(outlook.send(mail));
    EXPECT_FALSE(mail->sent);
    EXPECT_EQ(boxes().size(), 1u);

    module.cancelBeforeThrow = false; // throwing without Cancel: the host sends
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(boxes().size(), 2u);

    module.throwOnSend = false;
    EXPECT_TRUE(outlook.send(std::make_shared<mkw::sim::outlook::Item>())); // the first mail has left
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(module.sends, 3);
}

TEST_F(HandlerGuard, ATimerHandlerThatThrowsIsReportedOncePerTickAndKeepsRunning)
{
    mkw::sim::word::Application word;
    GuardModule module;
    module.OnConnection(word);
    machine.loop().advance(250);
    EXPECT_EQ(module.ticks, 2);
    auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    // A throw of something other than a std::exception is reported with the text unknown exception
    // after the error line.
    EXPECT_EQ(shown[0].field("text"),
              "Markwarden_class error: the add-in has fired an exception.\r\nunknown exception");
    EXPECT_TRUE(module.timer->Enabled());
}

} // namespace
