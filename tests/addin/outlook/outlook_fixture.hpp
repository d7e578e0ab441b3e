#pragma once
// The add-in started in the simulated mail host with the signed example configuration.

#include "addin/core/add_in_fixture.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/item_props.hpp"

#include <string>

class OutlookTest : public AddInTest {
protected:
    using SimItem = mkw::sim::outlook::Item;

    OutlookTest()
    {
        publishExampleConfiguration();
        module.OnConnection(outlook);
        machine.loop().advance(500);
        startBoxes = boxes().size();
    }
    ~OutlookTest() override { module.OnDisconnection(); }

    static mkw::addin::AddInGlobals& g() { return mkw::addin::globals(); }

    // A marking JSON text as the classification dialog writes it for the mail host.
    static std::string marking(const std::string& xClass, const std::string& rel = "")
    {
        return R"({"type": "Normal",   "x-class": ")" + xClass + R"(",   "x-rel":   [)" + rel +
               R"(],  "app": "email"})";
    }
    // The plain text of a marking, as composition gives it.
    std::string markingText(const std::string& json)
    {
        std::string text, xjson;
        return mkw::addin::buildMarkingFromXJSON(*g().RelForm, json, text, xjson);
    }
    // Opens a compose window on a new item.
    std::shared_ptr<SimItem> compose(const std::string& subject = "", const std::string& body = "",
                                     int itemClass = mkw::platform::outlook::olMail)
    {
        auto item = std::make_shared<SimItem>(itemClass);
        item->setSubject(subject);
        item->setBody(body);
        outlook.openInspector(item);
        return item;
    }
    // A received mail, with the marking header when one is given.
    std::shared_ptr<SimItem> received(const std::string& subject, const std::string& body,
                                      const std::string& header = "")
    {
        auto item = std::make_shared<SimItem>(mkw::platform::outlook::olMail);
        item->setSubject(subject);
        item->setBody(body);
        item->Save();
        if (!header.empty())
            item->mapiProperties.set(mkw::addin::internetHeaderSchemaName("X-Markwarden-Marking"),
                                     mkw::platform::Variant::fromText(header));
        return item;
    }
    static std::string prop(const std::shared_ptr<SimItem>& item, const char* name)
    {
        return item->userProperties.text(name);
    }
    // The body as the editor holds it: paragraphs ended by CR.
    static std::string bodyText(const std::shared_ptr<SimItem>& item) { return item->editor->text(); }
    std::vector<mkw::sim::Transcript::Entry> newBoxes()
    {
        auto all = boxes();
        return {all.begin() + static_cast<std::ptrdiff_t>(startBoxes), all.end()};
    }

    mkw::addin::TAddInModule module;
    std::size_t startBoxes = 0;
};
