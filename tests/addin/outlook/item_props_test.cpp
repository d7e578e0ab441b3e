/*
 * Checks the add-in's Outlook item accessors against simulated items. Headers are read and written
 * in the item's MAPI property store under a fixed schema prefix, and user properties in its
 * user-property collection. Each test builds an item of a chosen class through the fixture helper,
 * calls the accessors, then inspects the simulated stores and the message boxes the fixture
 * records. Unsupported item classes, print flags that resist clearing, and closed or null items
 * show how each accessor reports a failure or passes it on.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/outlook/item_props.hpp"

namespace {

using namespace mkw::addin;
namespace ol = mkw::platform::outlook;
using SimItem = mkw::sim::outlook::Item;

// A header name is appended to this prefix to form the MAPI property name, so the tests can read
// the raw store and compare it with what the accessor wrote.
const std::string kHeaderSchemaPrefix =
    "http://schemas.microsoft.com/mapi/string/{00020386-0000-0000-C000-000000000046}/";

class OutlookItemProps : public AddInTest {
protected:
    // Gives a fresh simulated item on each call; with no argument the item is a mail.
    std::shared_ptr<SimItem> item(int itemClass = ol::olMail) { return std::make_shared<SimItem>(itemClass); }
};

TEST_F(OutlookItemProps, EachKindCarriesAHeaderThroughTheAccessorOfItsOwnKind)
{
    // The eight classes that getOutlookItem hands back unchanged; each must also take a header
    // write and read it back.
    for (int itemClass :
         {ol::olMail, ol::olAppointment, ol::olMeetingRequest, ol::olMeetingCancellation, ol::olMeetingResponseNegative,
          ol::olMeetingResponsePositive, ol::olMeetingResponseTentative, ol::olMeetingForwardNotification}) {
        SCOPED_TRACE(itemClass);
        auto it = item(itemClass);
        EXPECT_EQ(getOutlookItem(it), it);
        SetEmailProp(it, "x-marking", R"({"x-class":"S"})");
        EXPECT_EQ(GetEmailProp(it, "x-marking"), R"({"x-class":"S"})");
        // The value lands in the MAPI store as a text variant under prefix plus header name, which
        // is where GetEmailProp reads it from.
        EXPECT_EQ(it->mapiProperties.get(kHeaderSchemaPrefix + "x-marking"),
                  mkw::platform::Variant::fromText(R"({"x-class":"S"})"));
        EXPECT_EQ(GetEmailProp(it, "x-other"), "") << "a header the item lacks reads as empty";
    }
    // No supported class may raise a message box on any of these calls.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(OutlookItemProps, AnItemOfAnotherKindIsReportedAndLeftAlone)
{
    // A post is outside the accepted classes, so getOutlookItem yields null instead of the item.
    auto post = item(ol::olPost);
    EXPECT_EQ(getOutlookItem(post), nullptr);
    EXPECT_EQ(GetEmailProp(post, "x-marking"), "");
    // The header read does not throw: it reports the problem in a single OK box and returns empty.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(
        boxes().back().field("text").starts_with("Markwarden encountered a problem in GetEmailProp. ItemID = 45"));
    EXPECT_EQ(boxes().back().field("buttons"), "OK");

    SetEmailProp(post, "x-marking", "v");
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(
        boxes().back().field("text").starts_with("Markwarden encountered a problem in SetEmailProp. ItemID = 45"));
    // The refused header write leaves the MAPI store without any entry.
    EXPECT_TRUE(post->mapiProperties.all().empty());

    // The user-property pair treats the same item unevenly: the read returns empty, but the write
    // throws, and the user-property store stays empty.
    EXPECT_EQ(getEmailUserProp(post, kNextMarkProp), "");
    EXPECT_THROW(setEmailUserProp(post, kNextMarkProp, "v"), std::exception);
    EXPECT_TRUE(post->userProperties.all().empty());
}

TEST_F(OutlookItemProps, UserPropertiesAreRewrittenInPlaceAndEmptyReadsAsAbsent)
{
    auto mail = item();
    EXPECT_EQ(getEmailUserProp(mail, kNextMarkProp), "");
    // The second write rewrites the existing property instead of adding another, so the collection
    // holds one text property with the later value.
    setEmailUserProp(mail, kNextMarkProp, "first");
    setEmailUserProp(mail, kNextMarkProp, "second");
    ASSERT_EQ(mail->userProperties.all().size(), 1u);
    EXPECT_EQ(getEmailUserProp(mail, kNextMarkProp), "second");
    EXPECT_EQ(mail->userProperties.all().front()->type(), ol::olText);

    // An empty value is still written as empty text, so the property reads the same as the
    // never-written last-mark property.
    setEmailUserProp(mail, kNextMarkProp, "");
    ASSERT_EQ(mail->userProperties.all().size(), 1u) << "an empty value keeps the property";
    EXPECT_EQ(mail->userProperties.all().front()->Value(), mkw::platform::Variant::fromText(""));
    EXPECT_EQ(getEmailUserProp(mail, kNextMarkProp), getEmailUserProp(mail, kLastMarkProp));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(OutlookItemProps, WrittenPropertiesAreNotPrintedAndKeepTheirOtherFlags)
{
    auto mail = item();
    mail->setSubject("Hello");
    setEmailUserProp(mail, kCurrentMarkProp, "marking-json");
    const auto& property = *mail->userProperties.all().front();
    EXPECT_EQ(property.flags, 0x10);
    // The written value must not show up in the item's printed text, while the subject still does.
    EXPECT_EQ(mail->printedText().find("marking-json"), std::string::npos);
    EXPECT_NE(mail->printedText().find("Hello"), std::string::npos);
}

TEST_F(OutlookItemProps, APrintFlagThatCannotBeClearedIsReportedAndTheValueStays)
{
    // Three ways the simulated property can resist having its print flag cleared: its flags read
    // back as a 16-bit integer, or as text, or the flags write is refused.
    struct Case {
        const char* what;
        mkw::platform::VarType readType;
        bool refuseWrite;
    };
    for (const Case& c : {Case{"flags read as a 16-bit integer", mkw::platform::VarType::I2, false},
                          Case{"flags read as text", mkw::platform::VarType::Bstr, false},
                          Case{"flags write refused", mkw::platform::VarType::I4, true}}) {
        SCOPED_TRACE(c.what);
        auto mail = item();
        auto property = mail->userProperties.add(kNextMarkProp, ol::olText);
        property->flagsType = c.readType;
        property->refuseFlagsWrite = c.refuseWrite;
        const std::size_t before = boxes().size();
        setEmailUserProp(mail, kNextMarkProp, "kept");
        // Each case raises exactly one box naming the property, yet the value write still takes
        // effect and the property stays printed.
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_EQ(boxes().back().field("text"),
                  "SetEmailProp: Property Print Flag not changed for: X-MarkwardenNextMark");
        EXPECT_EQ(getEmailUserProp(mail, kNextMarkProp), "kept");
        EXPECT_TRUE(property->printed());
    }
}

TEST_F(OutlookItemProps, TheActiveInspectorItemIsFoundOrNull)
{
    // Null application, no inspector, a post item and an inspector holding no item all yield null;
    // only the appointment, an accepted class, comes back.
    EXPECT_EQ(getActiveInspectorItem(nullptr), nullptr);
    EXPECT_EQ(getActiveInspectorItem(&outlook), nullptr) << "no inspector";
    outlook.openInspector(item(ol::olPost));
    EXPECT_EQ(getActiveInspectorItem(&outlook), nullptr) << "an item of another kind";
    outlook.openInspector(nullptr);
    EXPECT_EQ(getActiveInspectorItem(&outlook), nullptr) << "an inspector without an item";
    auto appointment = item(ol::olAppointment);
    outlook.openInspector(appointment);
    EXPECT_EQ(getActiveInspectorItem(&outlook), appointment);
}

TEST_F(OutlookItemProps, AFailingItemReachesTheCallerOfTheUserPropertyOperations)
{
    auto mail = item();
    // A closed simulated item throws ComError from its calls. The user-property accessors pass it
    // on to the caller, as they do for a null item, and so does GetEmailProp, which fails reading
    // the item's Class. None of these paths shows a box.
    mail->closed = true;
    EXPECT_THROW(getEmailUserProp(mail, kNextMarkProp), mkw::platform::ComError);
    EXPECT_THROW(setEmailUserProp(mail, kNextMarkProp, "v"), mkw::platform::ComError);
    EXPECT_THROW(getEmailUserProp(nullptr, kNextMarkProp), mkw::platform::ComError);
    EXPECT_THROW(GetEmailProp(mail, "x"), mkw::platform::ComError) << "the Class cannot be read";
    EXPECT_TRUE(boxes().empty());
}

} // namespace
