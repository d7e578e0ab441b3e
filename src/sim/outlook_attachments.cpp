/*
 * Keeps a simulated item's attachments in memory and serves them through the host's attachment
 * interfaces. AttachmentList owns the attachments as shared pointers, while each Attachment keeps
 * a raw back pointer to its list so that Delete can remove it. The list sets or clears that
 * pointer whenever it inserts, removes, restores or is destroyed. Add reads the file at once, and
 * AttachmentAdd is raised only once the attachment is in place. One fifo per step, shared by the
 * whole process, lets a test pause the host while it saves or adds an attachment file.
 */
#include "sim/outlook_attachments.hpp"

#include "platform/com.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mkw::sim::outlook {

namespace {

constexpr platform::HResult DISP_E_BADINDEX = static_cast<platform::HResult>(0x8002000Bu);

std::filesystem::path& attachmentFileHold(AttachmentFileStep step)
{
    // Holds one path per AttachmentFileStep, indexed by the enum's value. The paths are shared by
    // every list and attachment in the process, and an empty path means no pause.
    static std::filesystem::path fifos[2];
    return fifos[static_cast<int>(step)];
}

// Opening a fifo for reading waits for a writer; then a byte, or the writer's end, lets the host go on.
void waitAtTheHold(AttachmentFileStep step)
{
    const std::filesystem::path& fifo = attachmentFileHold(step);
    if (fifo.empty()) return;
    // The open blocks until some writer opens the fifo. When the open fails, the host goes on
    // without pausing.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char byte = 0;
    // Only an interrupted read is retried. A byte (result 1) or the writer closing (result 0) ends
    // the wait.
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

// An attachment's MAPI properties: its file name.
class AttachmentAccessor : public ol::PropertyAccessor {
public:
    explicit AttachmentAccessor(std::shared_ptr<Attachment> attachment) : attachment_(std::move(attachment)) {}
    platform::Variant GetProperty(const std::string& schemaName) override
    {
        requireFileName(schemaName);
        return platform::Variant::fromText(attachment_->FileName());
    }
    void SetProperty(const std::string& schemaName, const platform::Variant& value) override
    {
        requireFileName(schemaName);
        // Only the file name changes; the display name keeps what Add or attach gave it.
        attachment_->rename(platform::variantText(value));
    }

private:
    static void requireFileName(const std::string& schemaName)
    {
        if (schemaName != std::string(ol::kMapiSchemaPrefix) + ol::PR_ATTACH_LONG_FILENAME_PROPTAG)
            throw platform::ComError(platform::E_FAIL,
                                     "The property \"" + schemaName + "\" is unknown or cannot be found.");
    }
    std::shared_ptr<Attachment> attachment_;
};

} // namespace

void holdAttachmentFiles(AttachmentFileStep step, std::filesystem::path fifo)
{
    attachmentFileHold(step) = std::move(fifo);
}

void Attachment::SaveAsFile(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content_.data(), static_cast<std::streamsize>(content_.size()));
    out.close();
    // The stream state is checked after close, so a failure to create, write or flush the file
    // raises here.
    if (!out) throw platform::ComError(platform::E_FAIL, "Cannot save the attachment. Cannot create file: " + path);
    // The pause comes after the file is complete, so a test that ends the host here finds the file
    // on disk.
    waitAtTheHold(AttachmentFileStep::save);
}

void Attachment::Delete()
{
    // The back pointer is null once the attachment was removed or its list was destroyed, so a
    // second Delete raises.
    if (owner_ == nullptr) throw platform::ComError(platform::E_FAIL, "The attachment was deleted.");
    owner_->remove(this);
}

std::shared_ptr<ol::PropertyAccessor> Attachment::PropertyAccessor()
{
    // Needs the attachment to be held by a shared pointer, as Add and attach make it.
    return std::make_shared<AttachmentAccessor>(shared_from_this());
}

AttachmentList::~AttachmentList()
{
    // Attachments a caller still holds outlive the list. Clearing their back pointer makes their
    // Delete raise instead of reaching the freed list.
    for (const auto& item : items_)
        item->owner_ = nullptr;
}

std::shared_ptr<ol::Attachment> AttachmentList::Item(int index)
{
    // The index is 1-based: with two attachments, only 1 and 2 are valid.
    if (index < 1 || index > Count()) throw platform::ComError(DISP_E_BADINDEX, "Array index out of bounds.");
    return items_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<ol::Attachment> AttachmentList::Add(const std::string& Source, int /*Type*/, int Position,
                                                    const std::string& DisplayName)
{
    // The pause comes before the file is checked or read, so a test can still change or remove the
    // file.
    waitAtTheHold(AttachmentFileStep::add);
    std::error_code error;
    // The error_code overload keeps a failing check from throwing; such a file then counts as
    // missing.
    if (!std::filesystem::exists(Source, error))
        throw platform::ComError(platform::E_FAIL, "Cannot find this file. Verify the path and file name: " + Source);
    std::string content;
    try {
        content = json::read_file_bytes(Source, kMaxAttachmentBytes);
    } catch (const json::FileError& e) {
        throw platform::ComError(platform::E_FAIL, std::string("Cannot attach the file: ") + e.what());
    }
    // Content longer than the limit raises with the host's size message.
    if (content.size() > kMaxAttachmentBytes)
        throw platform::ComError(platform::E_FAIL, "The attachment size exceeds the allowable limit.");
    const auto cut = Source.find_last_of("/\\");
    // For "C:\docs\a.txt" or "/tmp/a.txt" the file name is "a.txt"; a source with no separator is
    // its own file name.
    std::string fileName = cut == std::string::npos ? Source : Source.substr(cut + 1);
    std::string shown = DisplayName.empty() ? fileName : DisplayName;
    auto attachment = std::make_shared<Attachment>(std::move(fileName), std::move(shown), std::move(content));
    // Type is ignored, and insert clamps Position.
    insert(attachment, Position);
    sinks.raise([&](ol::ItemEvents& sink) { sink.AttachmentAdd(attachment); });
    return attachment;
}

std::shared_ptr<Attachment> AttachmentList::attach(std::string fileName, std::string content)
{
    std::string shown = fileName;
    auto attachment = std::make_shared<Attachment>(std::move(fileName), std::move(shown), std::move(content));
    // Appends without reading a file or pausing, and shows the file name as the display name.
    insert(attachment, Count() + 1);
    sinks.raise([&](ol::ItemEvents& sink) { sink.AttachmentAdd(attachment); });
    return attachment;
}

void AttachmentList::restore(std::vector<std::shared_ptr<Attachment>> items)
{
    // The current attachments are unhooked first, then the given ones adopt this list, so an
    // attachment deleted during the send can be deleted again once it is restored.
    for (const auto& item : items_)
        item->owner_ = nullptr;
    items_ = std::move(items);
    for (const auto& item : items_)
        item->owner_ = this;
}

void AttachmentList::insert(std::shared_ptr<Attachment> attachment, int position)
{
    attachment->owner_ = this;
    // An out-of-range position is clamped: with two attachments, 0 puts the new one first and 9
    // puts it last (at 3).
    const int at = std::clamp(position, 1, Count() + 1);
    items_.insert(items_.begin() + (at - 1), std::move(attachment));
}

void AttachmentList::remove(const Attachment* attachment)
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == attachment; });
    // An attachment that is not in the list is ignored.
    if (it == items_.end()) return;
    (*it)->owner_ = nullptr;
    items_.erase(it);
}

std::shared_ptr<ol::Attachment> SelectedAttachments::Item(int index)
{
    // The index is 1-based like AttachmentList::Item, but here an out-of-range index raises
    // E_FAIL.
    if (index < 1 || index > Count()) throw platform::ComError(platform::E_FAIL, "Array index out of bounds.");
    return selected[static_cast<std::size_t>(index - 1)];
}

} // namespace mkw::sim::outlook
