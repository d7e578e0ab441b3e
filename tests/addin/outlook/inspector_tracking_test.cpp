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
    selectInExplorer({received("Hi", "text", confidential)});
    EXPECT_EQ(g().selectedItemMarking, confidential);
    auto mail = compose("", "--\r\nKind regards");
    machine.loop().advance(1050);
    EXPECT_EQ(prop(mail, kLastMarkProp), confidential);
    EXPECT_EQ(prop(mail, kCurrentMarkProp), confidential);

    selectInExplorer({});
    EXPECT_EQ(g().selectedItemMarking, "");
    selectInExplorer({std::make_shared<SimItem>(ol::olPost)});
    EXPECT_EQ(g().selectedItemMarking, "");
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
