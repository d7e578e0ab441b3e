/*
 * Simulates the mail host's application object: the explorer with its selection, the inspector
 * windows that hold items, and the sending of mail. Each window opened joins inspectors_, raises
 * NewInspector and becomes active. Closing a window raises the item's Close event, keeps the
 * editor's text in the item and drops any Outbox copy. Sending runs the ItemSend handlers, which
 * may cancel, then hands the item to the mail account when one is set and closes every window
 * showing the item. Collections handed to callers are snapshots taken at call time.
 */
#include "sim/outlook_app.hpp"

#include "platform/com.hpp"
#include "sim/mail_account.hpp"
#include "sim/mail_outbox.hpp"

#include <algorithm>
#include <optional>

namespace mkw::sim::outlook {

namespace {

constexpr platform::HResult DISP_E_BADINDEX = static_cast<platform::HResult>(0x8002000Bu);

template <class T> std::shared_ptr<T> itemAt(const std::vector<std::shared_ptr<T>>& items, int index)
{
    // Indices are 1-based as in the automation model: index 1 is items[0], and 0 or anything past
    // Count raises the bad-index COM error.
    if (index < 1 || index > static_cast<int>(items.size()))
        throw platform::ComError(DISP_E_BADINDEX, "Array index out of bounds.");
    return items[static_cast<std::size_t>(index - 1)];
}

// Both views copy the vector they are given, so later changes to the selection or the open windows
// do not show in a view already handed out.
class SelectionView : public ol::Selection {
public:
    explicit SelectionView(std::vector<std::shared_ptr<ol::Item>> items) : items_(std::move(items)) {}
    int Count() const override { return static_cast<int>(items_.size()); }
    std::shared_ptr<ol::Item> Item(int index) override { return itemAt(items_, index); }

private:
    std::vector<std::shared_ptr<ol::Item>> items_;
};

class InspectorsView : public ol::Inspectors {
public:
    explicit InspectorsView(std::vector<std::shared_ptr<ol::Inspector>> items) : items_(std::move(items)) {}
    int Count() const override { return static_cast<int>(items_.size()); }
    std::shared_ptr<ol::Inspector> Item(int index) override { return itemAt(items_, index); }

private:
    std::vector<std::shared_ptr<ol::Inspector>> items_;
};

} // namespace

std::shared_ptr<ol::Selection> Explorer::Selection()
{
    return std::make_shared<SelectionView>(selected);
}

Application::Application() : explorer_(std::make_shared<Explorer>()) {}

Application::~Application()
{
    // Windows still open at teardown drop the Outbox copies their simulated items hold.
    for (const auto& inspector : inspectors_)
        if (auto* simItem = dynamic_cast<Item*>(inspector->CurrentItem().get())) simItem->outboxCopy.reset();
}

std::shared_ptr<ol::Inspectors> Application::Inspectors()
{
    return std::make_shared<InspectorsView>(
        std::vector<std::shared_ptr<ol::Inspector>>(inspectors_.begin(), inspectors_.end()));
}

std::shared_ptr<Inspector> Application::openInspector(std::shared_ptr<ol::Item> item, Mode mode)
{
    std::shared_ptr<word::Document> editor;
    // A null item opens a window with no editor.
    if (item) {
        editor = std::make_shared<word::Document>("Message");
        // The body is read before the editor is attached and written back with setBody afterwards,
        // so the text carries over into the new editor.
        const std::string body = item->Body();
        if (auto* simItem = dynamic_cast<Item*>(item.get())) {
            simItem->editor = editor;
            simItem->setBody(body);
        } else {
            editor->setText(body);
        }
        if (mode == Mode::read) editor->setProtection(platform::word::wdAllowOnlyReading);
    }
    auto inspector = std::make_shared<Inspector>(std::move(item), editor);
    inspectors_.push_back(inspector);
    // Handlers see NewInspector before InspectorActivate, and the window is already in inspectors_
    // when both are raised.
    sinks_.raise([&](ol::ApplicationEvents& sink) { sink.NewInspector(inspector); });
    activate(inspector);
    return inspector;
}

namespace {

std::shared_ptr<Item> answer(const ol::Item& original, const char* prefix)
{
    // A new mail item whose subject carries the prefix and whose body quotes the original under a
    // fixed header, after two blank lines.
    auto item = std::make_shared<Item>(ol::olMail);
    item->setSubject(prefix + original.Subject());
    item->setBody("\r\n\r\nFrom: Sender\r\nSubject: " + original.Subject() + "\r\n\r\n" + original.Body());
    return item;
}

} // namespace

std::shared_ptr<Inspector> Application::reply(const std::shared_ptr<ol::Item>& item)
{
    return openInspector(answer(*item, "RE: "));
}

std::shared_ptr<Inspector> Application::forward(const std::shared_ptr<ol::Item>& item)
{
    return openInspector(answer(*item, "FW: "));
}

std::shared_ptr<ol::Window> Application::ActiveWindow()
{
    // The explorer is the active window when it was last brought to the front or when no inspector
    // is active.
    if (explorerInFront_ || !active_) return explorer_;
    return active_;
}

void Application::activate(const std::shared_ptr<Inspector>& inspector)
{
    active_ = inspector;
    explorerInFront_ = false;
    sinks_.raise([&](ol::ApplicationEvents& sink) { sink.InspectorActivate(inspector); });
}

void Application::closeInspector(const std::shared_ptr<Inspector>& inspector)
{
    if (auto* simItem = dynamic_cast<Item*>(inspector->CurrentItem().get())) {
        // The item's own Close event, as the host raises it when the item's window closes.
        simItem->attachments->sinks.raise([](ol::ItemEvents& sink) { sink.Close(); });
        // The body is taken while the editor is still attached, and then stored back in the item
        // once the editor is gone, so the item keeps what was typed.
        if (simItem->editor) {
            const std::string body = simItem->Body();
            simItem->editor.reset();
            simItem->setBody(body);
        }
        // An Outbox message the window held for correction waits for the next Send/Receive again.
        simItem->outboxCopy.reset();
    }
    std::erase(inspectors_, inspector);
    // When the active window closes, the most recently opened remaining window becomes active, and
    // no InspectorActivate event is raised for it.
    if (active_ == inspector) active_ = inspectors_.empty() ? nullptr : inspectors_.back();
}

void Application::select(std::vector<std::shared_ptr<ol::Item>> items)
{
    explorer_->selected = std::move(items);
    sinks_.raise([](ol::ApplicationEvents& sink) { sink.ExplorerSelectionChange(); });
}

bool Application::send(const std::shared_ptr<ol::Item>& item)
{
    auto* simItem = dynamic_cast<Item*>(item.get());
    if (simItem) simItem->requireUnsent();
    // Before any add-in sees the send: a mail that cannot reach anyone stays in its window as it is.
    if (simItem && mailAccount_) mailAccount_->requireRecipients(*simItem);
    // The handlers strip the item of their working state before they let it go.
    const auto before = simItem ? std::optional(simItem->sendState()) : std::nullopt;
    // Any handler may set cancel; a cancelled send returns false and leaves the item unsent and
    // its windows open.
    bool cancel = false;
    sinks_.raise([&](ol::ApplicationEvents& sink) { sink.ItemSend(item, cancel); });
    if (cancel) return false;
    // An item that is not the simulation's own is reported sent, with nothing else done.
    if (!simItem) return true;
    if (mailAccount_) {
        try {
            mailAccount_->send(*simItem);
        } catch (const mail::MailError&) {
            // On a mail error the state captured before the handlers ran is restored, and the
            // error propagates with the item still unsent.
            simItem->restore(*before);
            throw;
        }
    }
    simItem->sent = true;
    // Iterates a copy, because closeInspector erases from inspectors_.
    const auto windows = inspectors_;
    for (const auto& inspector : windows)
        if (inspector->CurrentItem() == item) closeInspector(inspector);
    return true;
}

std::vector<mail::MailAccount::SentMail> Application::sendReceive()
{
    if (!mailAccount_) throw mail::MailError("no mail account is set");
    // Without an account this throws. Any item the account passes back through the callback is
    // opened in a new window.
    return mailAccount_->sendOutbox([this](std::shared_ptr<Item> item) { openInspector(std::move(item)); });
}

std::vector<std::pair<std::string, std::string>> Application::openOptions()
{
    PropertyPages pages;
    // Every OptionsPagesAdd handler adds to the same PropertyPages, whose pages are returned.
    sinks_.raise([&](ol::ApplicationEvents& sink) { sink.OptionsPagesAdd(pages); });
    return pages.pages;
}

} // namespace mkw::sim::outlook
