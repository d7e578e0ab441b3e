/*
 * Builds the simulated presentation host's object model: tags, shapes, slides, windows and the
 * application that holds presentations. adopt wires each presentation's SavedFile to the host, so
 * a save first raises PresentationBeforeSave through save() and then writes the presentation
 * package. newPresentation and openFile both go through adopt, which makes the presentation active
 * in a new window. Indexed accessors count from 1 and raise ComError out of range, and selections
 * and slide lists wrap copies of the slide vectors taken at the call.
 */
#include "sim/powerpoint_app.hpp"

#include "platform/com.hpp"
#include "sim/host_packages.hpp"
#include "sim/package_readers.hpp"
#include "text/ascii_case.hpp"

namespace mkw::sim::powerpoint {

namespace {

// For three items, index 1 gives items[0] and 3 gives items[2]; 0 or 4 raise ComError naming the
// index.
template <class Item> std::shared_ptr<Item> itemAt(const std::vector<std::shared_ptr<Item>>& items, int index)
{
    if (index < 1 || index > static_cast<int>(items.size()))
        throw platform::ComError(platform::E_FAIL, "Index out of bounds (" + std::to_string(index) + ").");
    return items[static_cast<std::size_t>(index - 1)];
}

class Selection : public pp::Selection {
public:
    explicit Selection(std::vector<std::shared_ptr<Slide>> slides) : slides_(std::move(slides)) {}
    // Each call wraps a copy of the slides, so a range already handed out does not follow later
    // selection changes.
    std::shared_ptr<pp::SlideRange> SlideRange() override { return std::make_shared<SlideList>(slides_); }

private:
    std::vector<std::shared_ptr<Slide>> slides_;
};

class View : public pp::View {
public:
    explicit View(std::shared_ptr<powerpoint::Slide> slide) : slide_(std::move(slide)) {}
    std::shared_ptr<pp::Slide> Slide() override
    {
        // A window with nothing in view, such as one for a presentation with no slides yet, raises
        // here rather than giving null.
        if (!slide_) throw platform::ComError(platform::E_FAIL, "The window shows no slide.");
        return slide_;
    }

private:
    std::shared_ptr<powerpoint::Slide> slide_;
};

} // namespace

void Tags::Add(const std::string& name, const std::string& value)
{
    if (name.empty()) throw platform::ComError(platform::E_FAIL, "A tag needs a name.");
    // Names are matched upper-cased in ASCII, so "owner" and "Owner" share one entry; a repeated
    // Add replaces the value and keeps the first position.
    const std::string key = text::asciiUpperCase(name);
    for (auto& [existing, stored] : entries) {
        if (existing == key) {
            stored = value;
            return;
        }
    }
    entries.emplace_back(key, value);
}

std::string Tags::Item(const std::string& name) const
{
    // An unknown name gives an empty string, not an error.
    const std::string key = text::asciiUpperCase(name);
    for (const auto& [existing, stored] : entries)
        if (existing == key) return stored;
    return {};
}

Shape::Shape(std::string name, float left, float top, float width, float height, bool withTextFrame)
    : left(left), top(top), width(width), height(height),
      textFrame(withTextFrame ? std::make_shared<powerpoint::TextFrame>() : nullptr), name_(std::move(name))
{
}

std::shared_ptr<pp::TextFrame> Shape::TextFrame()
{
    // Shapes made without a text frame, such as pictures, raise instead of giving null.
    if (!textFrame) throw platform::ComError(platform::E_FAIL, "This shape does not have a text frame.");
    return textFrame;
}

std::shared_ptr<pp::Shape> Shapes::Item(int index)
{
    return itemAt(items, index);
}

std::shared_ptr<pp::Shape> Shapes::AddTextbox(int orientation, float left, float top, float width, float height)
{
    if (orientation < 1 || orientation > 6)
        throw platform::ComError(platform::E_FAIL, "The text orientation is out of range.");
    // Written as !(x >= 0) so a NaN size is refused as well as a negative one; zero is allowed.
    if (!(width >= 0) || !(height >= 0)) throw platform::ComError(platform::E_FAIL, "The size is out of range.");
    // The default name counts every shape on the slide: with two shapes already, the new one is
    // "TextBox 3" whatever the others are.
    auto shape = std::make_shared<Shape>("TextBox " + std::to_string(items.size() + 1), left, top, width, height);
    shape->orientation = orientation;
    items.push_back(shape);
    return shape;
}

std::shared_ptr<pp::Slide> SlideList::Item(int index)
{
    return itemAt(slides_, index);
}

std::shared_ptr<Slide> Presentation::addSlide()
{
    // The index is the slide's position, counted from 1, at the time it is appended, and is stored
    // in the slide.
    slides.push_back(std::make_shared<Slide>(static_cast<int>(slides.size()) + 1));
    return slides.back();
}

std::shared_ptr<pp::Selection> DocumentWindow::Selection()
{
    if (selected.empty()) throw platform::ComError(platform::E_FAIL, "Nothing appropriate is currently selected.");
    return std::make_shared<powerpoint::Selection>(selected);
}

std::shared_ptr<pp::View> DocumentWindow::View()
{
    // The view captures the slide in view now; a null one raises only when its Slide is asked for.
    return std::make_shared<powerpoint::View>(viewed);
}

void Application::adopt(const std::shared_ptr<Presentation>& presentation)
{
    // Both callbacks hold the presentation weakly, so its own SavedFile does not keep it alive;
    // beforeSave also captures this, so the Application has to outlive any save of its
    // presentations.
    presentation->file.beforeSave = [this, weak = std::weak_ptr<Presentation>(presentation)] {
        return save(weak.lock());
    };
    presentation->file.extension = ".pptx";
    presentation->file.formatName = "PowerPoint Presentation";
    presentation->file.write = [weak = std::weak_ptr<Presentation>(presentation)](const std::filesystem::path& file) {
        // Once the presentation is gone, the writer writes nothing.
        if (auto saved = weak.lock()) writePackageFile(file, presentationPackage(*saved));
    };
    presentations_.push_back(presentation);
    active_ = presentation;
    // The window is replaced, so its selection and view start empty until a slide is added or a
    // file opened.
    window_ = std::make_shared<DocumentWindow>(presentation);
}

std::shared_ptr<Presentation> Application::newPresentation(std::string name)
{
    auto presentation = std::make_shared<Presentation>(std::move(name));
    adopt(presentation);
    return presentation;
}

std::shared_ptr<Presentation> Application::openFile(const std::filesystem::path& file)
{
    auto presentation = std::make_shared<Presentation>(file.filename().string());
    // The package is read before adopt, so a file that fails to read raises before anything is
    // added to the application.
    readPackageFile(file, [&](OoxmlPackage& package) { return readPresentationPackage(package, *presentation); });
    adopt(presentation);
    // After adopt, takeFile gives the presentation its folder and name and counts it as saved
    // without writing.
    presentation->file.takeFile(file);
    if (!presentation->slides.empty()) {
        window_->selected = {presentation->slides.front()};
        window_->viewed = presentation->slides.front();
    }
    return presentation;
}

std::shared_ptr<Slide> Application::newSlide(const std::shared_ptr<Presentation>& presentation)
{
    auto slide = presentation->addSlide();
    // Only the window of this presentation follows the new slide; the event is raised either way.
    if (window_ && window_->Presentation() == presentation) {
        window_->selected = {slide};
        window_->viewed = slide;
    }
    sinks_.raise([&](pp::ApplicationEvents& sink) { sink.PresentationNewSlide(slide); });
    return slide;
}

bool Application::save(const std::shared_ptr<Presentation>& presentation)
{
    bool cancel = false;
    sinks_.raise([&](pp::ApplicationEvents& sink) { sink.PresentationBeforeSave(presentation, cancel); });
    // The save is counted and allowed only when cancel is still false after every sink was raised.
    if (!cancel) ++presentation->saves;
    return !cancel;
}

void Application::print(const std::shared_ptr<Presentation>& presentation)
{
    sinks_.raise([&](pp::ApplicationEvents& sink) { sink.PresentationPrint(presentation); });
    // The print is counted whatever the sinks do.
    ++presentation->prints;
}

} // namespace mkw::sim::powerpoint
