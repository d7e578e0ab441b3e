#pragma once
// A message of the Outbox that one host has taken: to deliver it, or to keep it while the user corrects it in a
// window. Hosts that share a profile pass a taken message by, so that none delivers what another delivers. A claim is
// a lock on the open message file: it ends with the claim, or with its host however that ends, so the message of a
// host that was killed waits in the Outbox for the next Send/Receive.

#include <filesystem>
#include <optional>

namespace mkw::sim::mail {

class OutboxClaim {
public:
    // Takes the message file; nullopt when another claim holds it, or it is no longer there under that name (another
    // host moved it). Raises MailError when it cannot be opened for another reason.
    static std::optional<OutboxClaim> take(const std::filesystem::path& file);
    // The claim of a message whose writer holds its lock already: the claim keeps that lock through a duplicate of
    // the writer's descriptor. Raises MailError when it cannot be duplicated.
    static OutboxClaim holding(int lockedFd, std::filesystem::path file);
    ~OutboxClaim();
    OutboxClaim(OutboxClaim&& other) noexcept;
    OutboxClaim& operator=(OutboxClaim&& other) noexcept;

    // Where the message is.
    const std::filesystem::path& file() const { return file_; }
    // The message now has this name (a link made while the claim holds it).
    void moved(std::filesystem::path file) { file_ = std::move(file); }
    // Removes the message, whose newer version took its place, and ends the claim. Raises MailError when it cannot:
    // the message then stays, and the claim ends all the same.
    void discard();

private:
    OutboxClaim(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
    void release();

    int fd_ = -1;
    std::filesystem::path file_;
};

} // namespace mkw::sim::mail
