#pragma once
// The attachments of a simulated item: each keeps its file name, display name and content in memory.

#include "platform/office/outlook.hpp"
#include "sim/event_sinks.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mkw::sim::outlook {

namespace ol = platform::outlook;

// The largest file Attachments.Add takes: the host's default limit on an attachment's size.
inline constexpr std::size_t kMaxAttachmentBytes = 20u << 20;

class AttachmentList;

class Attachment : public ol::Attachment, public std::enable_shared_from_this<Attachment> {
public:
    Attachment(std::string fileName, std::string displayName, std::string content)
        : fileName_(std::move(fileName)), displayName_(std::move(displayName)), content_(std::move(content))
    {
    }
    std::string FileName() const override { return fileName_; }
    std::string DisplayName() const override { return displayName_; }
    // Raises platform::ComError when the file cannot be written, as the host does.
    void SaveAsFile(const std::string& path) override;
    // Raises platform::ComError when the attachment was removed already.
    void Delete() override;
    // Reads and writes the attachment's file name (PR_ATTACH_LONG_FILENAME); any other property raises
    // platform::ComError.
    std::shared_ptr<ol::PropertyAccessor> PropertyAccessor() override;

    const std::string& content() const { return content_; }
    // The attachment carries another file name from now on.
    void rename(std::string fileName) { fileName_ = std::move(fileName); }

private:
    friend class AttachmentList;
    std::string fileName_;
    std::string displayName_;
    std::string content_;
    AttachmentList* owner_ = nullptr;
};

class AttachmentList : public ol::Attachments {
public:
    AttachmentList() = default;
    AttachmentList(const AttachmentList&) = delete;
    AttachmentList& operator=(const AttachmentList&) = delete;
    ~AttachmentList() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    std::shared_ptr<ol::Attachment> Item(int index) override;
    // Reads the file now, as the host does; raises platform::ComError when it cannot: a file that is missing, is no
    // regular file (a folder, a FIFO, a device) or is larger than kMaxAttachmentBytes. The file name is the
    // source's last path part; an empty display name shows the file name.
    std::shared_ptr<ol::Attachment> Add(const std::string& Source, int Type, int Position,
                                        const std::string& DisplayName) override;

    // What the outside world attaches: a file name as a sender's mail may carry it, and the content.
    std::shared_ptr<Attachment> attach(std::string fileName, std::string content);
    const std::vector<std::shared_ptr<Attachment>>& items() const { return items_; }
    // Puts back the attachments the list held before: no event is raised, nothing was added.
    void restore(std::vector<std::shared_ptr<Attachment>> items);

    // The sinks of the owning item's events: every attachment added, by Add or by attach, raises AttachmentAdd once
    // it is in place, as the host does.
    EventSinks<ol::ItemEvents> sinks;

private:
    friend class Attachment;
    void insert(std::shared_ptr<Attachment> attachment, int position);
    void remove(const Attachment* attachment);
    std::vector<std::shared_ptr<Attachment>> items_;
};

// A pause the scripted user puts into the host's work with attachment files, so that a test can end the host at a
// known point: once a fifo is named for a step, every save of an attachment to a file (after the file is written),
// or every attachment added from a file (before the file is read), waits until the fifo gives a byte or its end. An
// empty path lifts the pause.
enum class AttachmentFileStep { save, add };
void holdAttachmentFiles(AttachmentFileStep step, std::filesystem::path fifo);

// The attachments selected in a window.
class SelectedAttachments : public ol::AttachmentSelection {
public:
    int Count() const override { return static_cast<int>(selected.size()); }
    // Raises platform::ComError outside 1..Count.
    std::shared_ptr<ol::Attachment> Item(int index) override;
    std::vector<std::shared_ptr<ol::Attachment>> selected;
};

} // namespace mkw::sim::outlook
