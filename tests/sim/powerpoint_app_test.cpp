/*
 * Exercises the simulated presentation host through its COM-style interface. A new presentation
 * opens a window at once, and each new slide is selected and shown before listeners registered
 * with advise receive PresentationNewSlide. The collections reject out-of-range indexes with
 * ComError, tags ignore letter case, and text boxes edit their text through a TextFrame.
 * Before-save listeners can cancel a save but have no way to stop a print. Each test unadvises its
 * stack-allocated sink before the sink is destroyed.
 */
#include "platform/com.hpp"
#include "sim/powerpoint_app.hpp"

#include <gtest/gtest.h>

namespace mkw::sim::powerpoint {
namespace {

// Records the SlideIndex of each slide the event reports, in event order.
class RecordingSink : public pp::ApplicationEvents {
public:
    void PresentationNewSlide(const std::shared_ptr<pp::Slide>& slide) override
    {
        newSlides.push_back(slide->SlideIndex());
    }
    std::vector<int> newSlides;
};

TEST(PowerPointApp, ANewSlideIsSelectedAndShownBeforeItsEventIsRaised)
{
    Application app;
    EXPECT_EQ(app.ActiveWindow(), nullptr);
    EXPECT_EQ(app.ActivePresentation(), nullptr);
    auto deck = app.newPresentation("Deck");
    auto window = app.ActiveWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Presentation(), deck);
    // With no slide yet, the selection and the view's slide throw ComError rather than returning
    // null.
    EXPECT_THROW(window->Selection(), platform::ComError);
    EXPECT_THROW(window->View()->Slide(), platform::ComError);

    // Reads the selection inside the handler, proving the new slide is already selected when the
    // event fires; -1 marks a selection that is not exactly one slide.
    struct SelectionSeen : RecordingSink {
        Application* app = nullptr;
        std::vector<int> selected;
        void PresentationNewSlide(const std::shared_ptr<pp::Slide>& slide) override
        {
            RecordingSink::PresentationNewSlide(slide);
            auto range = app->ActiveWindow()->Selection()->SlideRange();
            selected.push_back(range->Count() == 1 ? range->Item(1)->SlideIndex() : -1);
        }
    } sink;
    sink.app = &app;
    app.advise(&sink);
    app.newSlide(deck);
    app.newSlide(deck);
    EXPECT_EQ(sink.newSlides, (std::vector<int>{1, 2}));
    EXPECT_EQ(sink.selected, (std::vector<int>{1, 2}));
    EXPECT_EQ(window->View()->Slide()->SlideIndex(), 2);
    auto slides = deck->Slides();
    EXPECT_EQ(slides->Count(), 2);
    // Item accepts only 1 through Count; 0, Count + 1 and negatives throw.
    for (int bad : {0, 3, -1})
        EXPECT_THROW(slides->Item(bad), platform::ComError) << bad;
    app.unadvise(&sink);
}

TEST(PowerPointApp, TagsIgnoreLetterCaseAndReplaceTheirValue)
{
    Tags tags;
    // A missing name reads as an empty string rather than throwing.
    EXPECT_EQ(tags.Item("xMarkingName"), "");
    tags.Add("xMarkingName", "one");
    tags.Add("XMARKINGNAME", "two");
    tags.Add("other", "three");
    EXPECT_EQ(tags.Item("xmarkingname"), "two");
    // Names are stored upper-cased, and a second Add under any casing replaces the value in place,
    // so there is one entry per name in first-added order.
    EXPECT_EQ(tags.entries,
              (std::vector<std::pair<std::string, std::string>>{{"XMARKINGNAME", "two"}, {"OTHER", "three"}}));
    // An empty name is refused.
    EXPECT_THROW(tags.Add("", "x"), platform::ComError);
}

TEST(PowerPointApp, ShapesAddTextBoxesAndRefuseWhatTheHostRefuses)
{
    Shapes shapes;
    auto box = shapes.AddTextbox(pp::msoTextOrientationHorizontal, 10.5f, 20, 300, 40);
    EXPECT_EQ(shapes.Count(), 1);
    EXPECT_EQ(shapes.Item(1), box);
    EXPECT_EQ(box->Name(), "TextBox 1");
    EXPECT_EQ(shapes.items[0]->left, 10.5f);
    EXPECT_EQ(shapes.items[0]->height, 40.0f);
    box->TextFrame()->TextRange()->InsertAfter("text");
    EXPECT_EQ(shapes.items[0]->textFrame->store->text(), "text");
    box->TextFrame()->DeleteText();
    EXPECT_EQ(shapes.items[0]->textFrame->store->text(), "");

    EXPECT_THROW(shapes.Item(2), platform::ComError);
    // Orientation 0 and a negative width both throw.
    EXPECT_THROW(shapes.AddTextbox(0, 0, 0, 1, 1), platform::ComError);
    EXPECT_THROW(shapes.AddTextbox(1, 0, 0, -1, 1), platform::ComError);
    // The last constructor argument false builds a shape without a text frame, so TextFrame
    // throws.
    Shape picture("Markwarden", 0, 0, 10, 10, false);
    EXPECT_THROW(picture.TextFrame(), platform::ComError);
}

TEST(PowerPointApp, SaveAndPrintRaiseTheirEventsAndOnlyTheSaveCanBeCancelled)
{
    struct Canceller : pp::ApplicationEvents {
        int saves = 0, prints = 0;
        void PresentationBeforeSave(const std::shared_ptr<pp::Presentation>&, bool& cancel) override
        {
            ++saves;
            cancel = true;
        }
        void PresentationPrint(const std::shared_ptr<pp::Presentation>&) override { ++prints; }
    } sink;
    Application app;
    auto deck = app.newPresentation("Deck");
    app.advise(&sink);
    // save returns false once a sink cancels, and the deck's save count stays 0; print offers no
    // cancel flag, so it always counts.
    EXPECT_FALSE(app.save(deck));
    app.print(deck);
    EXPECT_EQ(deck->saves, 0);
    EXPECT_EQ(deck->prints, 1);
    EXPECT_EQ(sink.saves, 1);
    EXPECT_EQ(sink.prints, 1);
    app.unadvise(&sink);
}

} // namespace
} // namespace mkw::sim::powerpoint
