#pragma once
// The presentation host's Save As dialog, as its FileDialog object: shown to the scripted user, carried out by
// saving the presentation as the confirmed file.

#include "platform/office/powerpoint.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace mkw::sim {

class SaveAsDialog final : public platform::powerpoint::FileDialog {
public:
    explicit SaveAsDialog(std::function<void(const std::filesystem::path&)> saveAs) : saveAs_(std::move(saveAs)) {}

    std::string InitialFileName() const override { return initialFileName_; }
    void setInitialFileName(const std::string& name) override { initialFileName_ = name; }
    int Show() override;
    void Execute() override;

private:
    std::function<void(const std::filesystem::path&)> saveAs_;
    std::string initialFileName_;
    std::optional<std::filesystem::path> chosen_;
};

} // namespace mkw::sim
