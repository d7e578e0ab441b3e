// Preparing compose windows: default marking, carried-over marking of the answered mail, appointments and meetings.

#include "addin/core/log.hpp"
#include "addin/outlook/outlook_fixture.hpp"

namespace {

using namespace mkw::addin;
namespace ol = mkw::platform::outlook;

class InspectorTracking : public OutlookTest {
protected:
    std::string defaultMarking() { return marking("INTERNAL"); }
    // The selected item's header of the example configuration's marking name.
    void selectInExplorer(std::vector<std::shared_ptr<ol::Item>> items) { outlook.select(std::move(items)); }
};

TEST_F(InspectorTracking, ANewMailIsMarkedAtTheCheckTimersTickNotAtTheEvent)
{
    ASSERT_TRUE(g().useDefaultMarking);
    auto mail = compose();
    machine.loop().advance(50);
    EXPECT_EQ(prop(mail, kEmailHandledProp), "") << "the new-inspector run waits for the check timer";
    EXPECT_EQ(bodyText(mail), "\r");
    // The check timer ticks every second since the module was created: next at 1000 ms.
    machine.loop().advance(450);
    EXPECT_EQ(prop(mail, kEmailHandledProp), "no") << "found by the check timer, preparation pending";
    machine.loop().advance(50);
    EXPECT_EQ(prop(mail, kEmailHandledProp), "yes");
    EXPECT_EQ(prop(mail, kCurrentMarkProp), defaultMarking());
    EXPECT_EQ(prop(mail, kNextMarkProp), "");
    EXPECT_EQ(prop(mail, kLastMarkProp), "");
    EXPECT_EQ(bodyText(mail), markingText(defaultMarking()) + "\r\r");
    EXPECT_EQ(mail->Subject(), "[INTERNAL] ");

    // Prepared once: later ticks, and reopening the window, change nothing.
    const std::string body = mail->Body();
    outlook.closeInspector(outlook.inspectors().back());
    outlook.openInspector(mail);
    machine.loop().advance(3000);
    EXPECT_EQ(mail->Body(), body);
    EXPECT_EQ(mail->Subject(), "[INTERNAL] ");
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(InspectorTracking, TheWindowFoundIsPreparedThoughTheUserWentBackToAnother)
{
    ASSERT_TRUE(g().useDefaultMarking);
    const std::string secret = marking("SECRET");
    auto first = compose("First", "x");
    machine.loop().advance(550); // prepared at the check timer's tick, then classified higher by the user
    setEmailUserProp(first, kNextMarkProp, secret);
    module.AddMarker();
    const std::string firstBody = bodyText(first);
    ASSERT_EQ(first->Subject(), "[SECRET] First");

    // A second window opens, and the user clicks back into the first before the check timer finds the second.
    auto second = compose("Second", "y");
    outlook.activate(outlook.inspectors().front());
    machine.loop().advance(1000);

    EXPECT_EQ(prop(second, kEmailHandledProp), "yes");
    EXPECT_EQ(prop(second, kCurrentMarkProp), defaultMarking());
    EXPECT_EQ(bodyText(second).find(markingText(defaultMarking())), 0u);
    EXPECT_EQ(second->Subject(), "[INTERNAL] Second");
    // The first window keeps what the user chose.
    EXPECT_EQ(prop(first, kCurrentMarkProp), secret);
    EXPECT_EQ(bodyText(first), firstBody);
    EXPECT_EQ(first->Subject(), "[SECRET] First");
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(InspectorTracking, AnAnswerCarriesTheMarkingOfTheAnsweredMailOver)
{
    const std::string secret = marking("SECRET", R"("FRA")");
    const std::string confidential = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":["DEU"],"app":"email"})";
    // The header is stored as the dialog writes the marking it composes.
    const std::string confidentialComposed = marking("CONFIDENTIAL", R"("DEU")");
    const std::string quotedMarking = "IISMC: //MWD GEHEIM// REL TO FRANKREICH\r\n";
    struct Case {
        const char* what;
        std::shared_ptr<SimItem> original;
        int selected; // how many items the explorer shows selected
        bool useDefault;
        std::string carried; // empty: nothing carried over
    };
    const Case cases[] = {
        {"marking header", received("Hi", "text", confidential), 1, false, confidentialComposed},
        {"marking header, applied at once", received("Hi", "text", confidential), 1, true, confidentialComposed},
        {"text marking in the quoted body", received("Hi", quotedMarking), 1, false, secret},
        {"header preferred over the text marking", received("Hi", quotedMarking, confidential), 1, false,
         confidentialComposed},
        {"unreadable header: the text marking", received("Hi", quotedMarking, "{damaged"), 1, false, secret},
        {"neither", received("Hi", "text"), 1, false, ""},
        {"two items selected", received("Hi", "text", confidential), 2, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g().useDefaultMarking = c.useDefault;
        if (c.selected == 2)
            selectInExplorer({c.original, received("Other", "x", confidential)});
        else
            selectInExplorer({c.original});
        // A forward carries the marking over as a reply does.
        auto inspector = c.useDefault ? outlook.forward(c.original) : outlook.reply(c.original);
        auto answer = std::dynamic_pointer_cast<SimItem>(inspector->CurrentItem());
        machine.loop().advance(1050);
        EXPECT_EQ(prop(answer, kEmailHandledProp), "yes");
        EXPECT_EQ(prop(answer, kLastMarkProp), c.carried);
        const std::string expectedNext = c.carried.empty() ? defaultMarking() : c.carried;
        if (c.useDefault) {
            EXPECT_EQ(prop(answer, kCurrentMarkProp), expectedNext);
            EXPECT_EQ(bodyText(answer).find(markingText(expectedNext)), 0u);
        } else {
            EXPECT_EQ(prop(answer, kNextMarkProp), expectedNext);
            EXPECT_EQ(prop(answer, kCurrentMarkProp), "");
        }
        outlook.closeInspector(outlook.inspectors().back());
    }
    EXPECT_TRUE(newBoxes().empty());
}

// Replies, forwards and new mails opened in every order, the user selecting another mail after each, the timers
// running at different points between: each window carries the marking of the mail selected when it opened, the
// mail it answers, and no other.
TEST_F(InspectorTracking, EachWindowCarriesTheMarkingOfTheMailSelectedWhenItOpened)
{
    ASSERT_TRUE(g().useDefaultMarking);
    auto secret = received("Secret1", "s", marking("SECRET"));
    auto confidential = received("Conf1", "c", marking("CONFIDENTIAL"));
    auto pub = received("Pub1", "p", marking("PUBLIC"));
    const std::shared_ptr<SimItem> answered[] = {secret, confidential, pub};
    // After opening a window the user selects another mail: a lower one, or a higher one after the lowest.
    const auto otherThan = [&](const std::shared_ptr<SimItem>& mail) { return mail == pub ? secret : pub; };
    enum class Kind { reply, forward, newMailWithText, emptyNewMail };
    std::vector<Kind> order = {Kind::reply, Kind::forward, Kind::newMailWithText, Kind::emptyNewMail};
    struct Opened {
        std::shared_ptr<SimItem> item;
        std::string carried; // the answered mail's marking; empty for an empty new mail
    };
    do {
        for (const int gap : {0, 30, 200, 480, 960}) {
            SCOPED_TRACE(::testing::Message()
                         << "order " << static_cast<int>(order[0]) << static_cast<int>(order[1])
                         << static_cast<int>(order[2]) << static_cast<int>(order[3]) << ", gap " << gap << " ms");
            std::vector<Opened> opened;
            for (std::size_t step = 0; step < order.size(); ++step) {
                const auto& mail = answered[step % 3];
                selectInExplorer({mail});
                std::shared_ptr<SimItem> item;
                switch (order[step]) {
                case Kind::reply:
                    item = std::dynamic_pointer_cast<SimItem>(outlook.reply(mail)->CurrentItem());
                    break;
                case Kind::forward:
                    item = std::dynamic_pointer_cast<SimItem>(outlook.forward(mail)->CurrentItem());
                    break;
                case Kind::newMailWithText:
                    item = compose("", "--\r\nKind regards");
                    break;
                case Kind::emptyNewMail:
                    item = compose();
                    break;
                }
                // A new mail with text is answered as a reply is: by the selected mail.
                opened.push_back({item, order[step] == Kind::emptyNewMail
                                            ? std::string()
                                            : GetEmailProp(mail, "X-Markwarden-Marking")});
                machine.loop().advance(gap / 2);
                selectInExplorer({otherThan(mail)});
                machine.loop().advance(gap - gap / 2);
            }
            machine.loop().advance(2100);
            for (const Opened& o : opened) {
                SCOPED_TRACE(o.item->Subject());
                EXPECT_EQ(prop(o.item, kEmailHandledProp), "yes");
                EXPECT_EQ(prop(o.item, kLastMarkProp), o.carried);
                const std::string shown = o.carried.empty() ? defaultMarking() : o.carried;
                EXPECT_EQ(prop(o.item, kCurrentMarkProp), shown);
                EXPECT_EQ(bodyText(o.item).find(markingText(shown)), 0u);
            }
            while (!outlook.inspectors().empty())
                outlook.closeInspector(outlook.inspectors().back());
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_TRUE(newBoxes().empty());
}

// Windows opened at these moments, in milliseconds from a tick of the check timer (negative: before it), whatever
// falls between the two timers' runs: none is left unprepared, each gets the default marking.
TEST_F(InspectorTracking, NoWindowIsLeftUnpreparedWhateverTheTimersDoBetweenNewWindows)
{
    ASSERT_TRUE(g().useDefaultMarking);
    const std::vector<std::vector<int>> cases = {
        {-500, -480},         // both found at one tick, the later one last in the collection
        {-500, 0},            // the second window opens at the tick
        {-500, 1},            // ... while the first one's run waits
        {-500, 20},           //
        {-500, 49},           //
        {-500, 50},           // at the run
        {-500, 51},           // after it
        {-10, 10, 30},        // three windows about one tick
        {-30, -20, -10},      // three windows before it
        {-500, 10, 1010},     // the third about the next tick
        {-900, -100, 25, 40}, // four windows
        {0, 25},              //
        {-60, -40, 5, 1005, 1045},
    };
    // The check timer ticks at every whole second of the clock: it was made with the module, and each tick starts the
    // next second.
    const auto now = [&] { return static_cast<long>(machine.clock().tickMilliseconds()); };
    for (const auto& moments : cases) {
        SCOPED_TRACE(::testing::PrintToString(moments));
        long tick = (now() - moments.front()) / 1000 * 1000 + 1000;
        std::vector<std::shared_ptr<SimItem>> mails;
        for (const int moment : moments) {
            machine.loop().advance(static_cast<std::uint64_t>(tick + moment - now()));
            mails.push_back(compose("M" + std::to_string(mails.size()), "x"));
        }
        machine.loop().advance(3000);
        for (const auto& mail : mails) {
            SCOPED_TRACE(mail->Subject());
            EXPECT_EQ(prop(mail, kEmailHandledProp), "yes");
            EXPECT_EQ(prop(mail, kCurrentMarkProp), defaultMarking());
            EXPECT_TRUE(mail->Subject().starts_with("[INTERNAL] M"));
        }
        while (!outlook.inspectors().empty())
            outlook.closeInspector(outlook.inspectors().back());
    }
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(InspectorTracking, ACarriedHeaderIsStoredAsTheMarkingTheAnswerShowsAndWhatItLosesIsLogged)
{
    const auto logFile = logFilePath(*machine.profile().folderPath(mkw::platform::CSIDL_APPDATA));
    const auto logText = [&] {
        return std::filesystem::exists(logFile) ? mkw::sim::readFileBytes(logFile) : std::string();
    };
    // A forged header may hold any number of codes of any length: the log line names the first and counts the rest.
    std::string forged = R"({"x-class":"SECRET","x-rel":[")" + std::string(10'000, 'L') + "\"";
    for (int i = 1; i < 20'000; ++i)
        forged += ",\"C" + std::to_string(i) + "\"";
    forged += "]}";
    struct Case {
        const char* what;
        std::string header;
        std::string stored; // empty: nothing carried over, the default marking applies
        std::string logged; // what the log line says was dropped; empty: no line
    };
    const Case cases[] = {
        {"foreign member and unknown release code",
         R"({"x-class":"secret","x-rel":["DEU","BOGUS"],"app":"email","extra":"injected"})",
         marking("SECRET", R"("DEU")"), R"(carried over without member "extra", release code "BOGUS")"},
        {"letter case of the codes", R"({"x-class":"Confidential","x-rel":["nld","Deu"],"app":"email"})",
         marking("CONFIDENTIAL", R"("DEU", "NLD")"), ""},
        {"duplicate codes", R"({"x-class":"SECRET","x-rel":["FRA","DEU","FRA"]})", marking("SECRET", R"("DEU", "FRA")"),
         ""},
        {"codes that are not strings", R"({"x-class":"SECRET","x-rel":["DEU",7,{"c":"FRA"}]})",
         marking("SECRET", R"("DEU")"), R"(without release code "7", release code "{\"c\":\"FRA\"}")"},
        {"a release list that is no array, another type and host",
         R"({"type":"Special","x-class":"PUBLIC","x-rel":"DEU","app":"telex"})", marking("PUBLIC"),
         R"(without "type" "Special", "x-rel" "DEU", "app" "telex")"},
        {"damaged JSON", R"({"x-class":"SECRET","x-rel":["DEU")", "", "names no configured classification"},
        {"unknown classification", R"({"x-class":"COSMIC","x-rel":["DEU"]})", "", "names no configured classification"},
        // Each entry is cut to 100 bytes: "release code \"" and 83 letters, then "...".
        {"a forged header of many long codes", forged, marking("SECRET"),
         "without release code \"" + std::string(83, 'L') +
             R"(..., release code "C1", release code "C2", release code "C3", release code "C4", release code "C5", )"
             R"(release code "C6", release code "C7", release code "C8", release code "C9" and 19990 more)"},
    };
    g().useDefaultMarking = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto original = received("Budget", "text", c.header);
        selectInExplorer({original});
        const std::size_t logBefore = logText().size();
        auto answer = std::dynamic_pointer_cast<SimItem>(outlook.reply(original)->CurrentItem());
        machine.loop().advance(1050);

        const std::string shown = c.stored.empty() ? defaultMarking() : c.stored;
        EXPECT_EQ(prop(answer, kLastMarkProp), c.stored);
        EXPECT_EQ(prop(answer, kCurrentMarkProp), shown);
        EXPECT_EQ(bodyText(answer).find(markingText(shown)), 0u);
        const std::string logged = logText().substr(logBefore);
        EXPECT_LT(logged.size(), 2'000u) << "one event, one bounded line";
        if (!c.logged.empty()) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged.substr(0, 2'000);
        } else {
            EXPECT_EQ(logged, "");
        }
        outlook.closeInspector(outlook.inspectors().back());
    }
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(InspectorTracking, ANewMailWithASignatureTakesTheSelectedItemsMarking)
{
    const std::string confidential = marking("CONFIDENTIAL");
    auto selected = received("Hi", "text", confidential);
    selectInExplorer({selected});
    EXPECT_EQ(g().selectedItem, selected);
    auto mail = compose("", "--\r\nKind regards");
    machine.loop().advance(1050);
    EXPECT_EQ(prop(mail, kLastMarkProp), confidential);
    EXPECT_EQ(prop(mail, kCurrentMarkProp), confidential);

    selectInExplorer({});
    EXPECT_EQ(g().selectedItem, nullptr);
    selectInExplorer({std::make_shared<SimItem>(ol::olPost)});
    EXPECT_EQ(g().selectedItem, nullptr);
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(InspectorTracking, AMailOpenedForReadingIsNeverFlagged)
{
    auto mail = received("Hi", "text");
    outlook.openInspector(mail, mkw::sim::outlook::Application::Mode::read);
    machine.loop().advance(3000);
    EXPECT_TRUE(mail->userProperties.all().empty());
    EXPECT_EQ(bodyText(mail), "text\r");
}

TEST_F(InspectorTracking, AppointmentsAndMeetingItemsGetTheDefaultWithoutAFlag)
{
    struct Case {
        const char* what;
        int itemClass;
        bool saved;
        bool useDefault;
        bool marked;
    };
    for (const Case& c : {Case{"new appointment", ol::olAppointment, false, true, true},
                          Case{"saved appointment", ol::olAppointment, true, true, false},
                          Case{"meeting request", ol::olMeetingRequest, true, true, true},
                          Case{"meeting response", ol::olMeetingResponsePositive, false, true, true},
                          Case{"meeting without default marking", ol::olMeetingRequest, false, false, false}}) {
        SCOPED_TRACE(c.what);
        g().useDefaultMarking = c.useDefault;
        auto item = std::make_shared<SimItem>(c.itemClass);
        item->setSubject("Planning");
        if (c.saved) item->Save();
        auto inspector = outlook.openInspector(item);
        machine.loop().advance(50);
        EXPECT_EQ(prop(item, kEmailHandledProp), "");
        if (!c.marked) {
            EXPECT_TRUE(item->userProperties.all().empty());
        } else {
            EXPECT_EQ(prop(item, kCurrentMarkProp), defaultMarking());
            EXPECT_EQ(item->Subject(), "[INTERNAL] Planning");
            // Every new-inspector run applies it again, in place of the one there.
            module.adxOutlookAppEvents1NewInspector(nullptr, inspector);
            machine.loop().advance(50);
            EXPECT_EQ(bodyText(item).find(markingText(defaultMarking())), 0u);
            EXPECT_EQ(bodyText(item).find("Classification", 1), std::string::npos);
        }
        machine.loop().advance(2000);
        EXPECT_EQ(prop(item, kEmailHandledProp), "") << "the check timer handles mails only";
        outlook.closeInspector(inspector);
    }
}

TEST_F(InspectorTracking, AnInspectorWithoutAWordEditorIsLogged)
{
    auto item = std::make_shared<SimItem>(ol::olMail);
    module.adxOutlookAppEvents1NewInspector(nullptr, std::make_shared<mkw::sim::outlook::Inspector>(item));
    machine.loop().advance(50);
    const auto appData = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA);
    EXPECT_NE(mkw::sim::readFileBytes(logFilePath(appData)).find(" - Event:NewInspector: objDoc = nil\r\n"),
              std::string::npos);
    EXPECT_TRUE(item->userProperties.all().empty());
    EXPECT_TRUE(newBoxes().empty());
}

using CheckTimer = AddInTest;

// The add-in switched off and on again in one host process: the library stays loaded, but the window the first
// module was tracking and the mail selected then belong to that module's session. The later module prepares
// every window when its own check timer finds it, without an error for a window that opened before its
// configuration was loaded, and carries over nothing it did not see selected.
TEST_F(CheckTimer, ALaterModuleOfTheLibraryStartsAfresh)
{
    publishExampleConfiguration();
    auto confidential = std::make_shared<mkw::sim::outlook::Item>();
    confidential->Save();
    confidential->mapiProperties.set(
        internetHeaderSchemaName("X-Markwarden-Marking"),
        mkw::platform::Variant::fromText(R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":[],"app":"email"})"));
    auto earlier = std::make_shared<mkw::sim::outlook::Item>();
    {
        TAddInModule previous;
        previous.OnConnection(outlook);
        machine.loop().advance(500);
        outlook.select({confidential});
        outlook.openInspector(earlier);
        previous.OnDisconnection();
    }
    TAddInModule module;
    module.OnConnection(outlook);
    auto mail = std::make_shared<mkw::sim::outlook::Item>();
    mail->setBody("Dear all");
    outlook.openInspector(mail);
    machine.loop().advance(1100);
    EXPECT_TRUE(boxes().empty());
    for (const auto& item : {earlier, mail}) {
        EXPECT_EQ(item->userProperties.text(kEmailHandledProp), "yes");
        EXPECT_EQ(item->userProperties.text(kLastMarkProp), "");
        EXPECT_EQ(item->Subject(), "[INTERNAL] ");
    }
    module.OnDisconnection();
}

TEST_F(CheckTimer, StopsForGoodOutsideTheMailHost)
{
    TAddInModule module;
    module.OnConnection(word);
    EXPECT_TRUE(module.TimerCheckInspectors.Enabled());
    machine.loop().advance(1000);
    EXPECT_FALSE(module.TimerCheckInspectors.Enabled());
    module.OnDisconnection();
}

} // namespace
