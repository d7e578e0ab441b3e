/*
 * Declares one event component for each Office host, each a TComponent that is also that host's
 * ApplicationEvents sink. The form binds the public std::function handlers, and the host calls the
 * override methods. Each override passes its event to the matching handler through the guard given
 * at construction. connectToHost and disconnectFromHost attach and detach the sink and keep the
 * typed application in connected_. Flags such as SaveAsUI and Cancel reach the handlers by
 * reference, so writing them changes what the host does.
 */
#pragma once

#include "framework/component.hpp"
#include "platform/office/excel.hpp"
#include "platform/office/outlook.hpp"
#include "platform/office/powerpoint.hpp"
#include "platform/office/word.hpp"

#include <functional>
#include <memory>

namespace mkw::framework {

// The guard every event handler runs inside (the module's handler guard).
using THandlerGuard = std::function<void(const std::function<void()>&)>;

// Event components deliver a host's application events to the handlers the form binds. They connect when a host of
// their kind connects the module. A handler that sets Cancel stops the host's send, save or print, even when it
// throws afterwards.
class TadxOutlookAppEvents : public TComponent, public platform::outlook::ApplicationEvents {
public:
    // The guard is fixed at construction, and each component keeps its own copy.
    TadxOutlookAppEvents(std::string name, THandlerGuard guard) : TComponent(std::move(name)), guard_(std::move(guard))
    {
    }
    ~TadxOutlookAppEvents() override;

    // If this is left empty, the send proceeds with Cancel as the host passed it.
    std::function<void(TComponent* Sender, const std::shared_ptr<platform::outlook::Item>& Item, bool& Cancel)>
        OnItemSend;
    std::function<void(TComponent* Sender, const std::shared_ptr<platform::outlook::Inspector>& Inspector)>
        OnNewInspector;
    std::function<void(TComponent* Sender, const std::shared_ptr<platform::outlook::Inspector>& Inspector)>
        OnInspectorActivate;
    std::function<void(TComponent* Sender)> OnExplorerSelectionChange;
    std::function<void(TComponent* Sender)> OnExplorerAttachmentSelectionChange;
    std::function<void(TComponent* Sender)> OnInspectorAttachmentSelectionChange;

    void connectToHost(platform::OfficeApplication& application) override;
    void disconnectFromHost() override;

    void ItemSend(const std::shared_ptr<platform::outlook::Item>& item, bool& cancel) override;
    void NewInspector(const std::shared_ptr<platform::outlook::Inspector>& inspector) override;
    void InspectorActivate(const std::shared_ptr<platform::outlook::Inspector>& inspector) override;
    void ExplorerSelectionChange() override;
    void ExplorerAttachmentSelectionChange() override;
    void InspectorAttachmentSelectionChange() override;

private:
    THandlerGuard guard_;
    // This is non-null only between a connect that advised and the matching disconnect. It blocks
    // a second connection and names the application to unadvise.
    platform::outlook::Application* connected_ = nullptr;
};

class TadxWordAppEvents : public TComponent, public platform::word::ApplicationEvents {
public:
    TadxWordAppEvents(std::string name, THandlerGuard guard) : TComponent(std::move(name)), guard_(std::move(guard)) {}
    ~TadxWordAppEvents() override;

    using DocumentPtr = std::shared_ptr<platform::word::Document>;
    std::function<void(TComponent* Sender, const DocumentPtr& Doc)> OnNewDocument;
    // SaveAsUI and Cancel are the host's variables, passed by reference.
    std::function<void(TComponent* Sender, const DocumentPtr& Doc, bool& SaveAsUI, bool& Cancel)> OnDocumentBeforeSave;
    std::function<void(TComponent* Sender, const DocumentPtr& Doc, bool& Cancel)> OnDocumentBeforePrint;

    void connectToHost(platform::OfficeApplication& application) override;
    void disconnectFromHost() override;

    void NewDocument(const DocumentPtr& doc) override;
    void DocumentBeforeSave(const DocumentPtr& doc, bool& saveAsUI, bool& cancel) override;
    void DocumentBeforePrint(const DocumentPtr& doc, bool& cancel) override;

private:
    THandlerGuard guard_;
    // This is set only by connectToHost when the host gives a Word application, and cleared by
    // disconnectFromHost.
    platform::word::Application* connected_ = nullptr;
};

class TadxExcelAppEvents : public TComponent, public platform::excel::ApplicationEvents {
public:
    TadxExcelAppEvents(std::string name, THandlerGuard guard) : TComponent(std::move(name)), guard_(std::move(guard)) {}
    ~TadxExcelAppEvents() override;

    using WorkbookPtr = std::shared_ptr<platform::excel::Workbook>;
    using WorksheetPtr = std::shared_ptr<platform::excel::Worksheet>;
    std::function<void(TComponent* Sender, const WorkbookPtr& Wb)> OnNewWorkbook;
    std::function<void(TComponent* Sender, const WorkbookPtr& Wb, const WorksheetPtr& Sh)> OnWorkbookNewSheet;
    // As in Word, SaveAsUI and Cancel here are the host's own flags.
    std::function<void(TComponent* Sender, const WorkbookPtr& Wb, bool& SaveAsUI, bool& Cancel)> OnWorkbookBeforeSave;
    std::function<void(TComponent* Sender, const WorkbookPtr& Wb, bool& Cancel)> OnWorkbookBeforePrint;

    void connectToHost(platform::OfficeApplication& application) override;
    void disconnectFromHost() override;

    void NewWorkbook(const WorkbookPtr& wb) override;
    void WorkbookNewSheet(const WorkbookPtr& wb, const WorksheetPtr& sh) override;
    void WorkbookBeforeSave(const WorkbookPtr& wb, bool& saveAsUI, bool& cancel) override;
    void WorkbookBeforePrint(const WorkbookPtr& wb, bool& cancel) override;

private:
    THandlerGuard guard_;
    platform::excel::Application* connected_ = nullptr;
};

class TadxPowerPointAppEvents : public TComponent, public platform::powerpoint::ApplicationEvents {
public:
    TadxPowerPointAppEvents(std::string name, THandlerGuard guard)
        : TComponent(std::move(name)), guard_(std::move(guard))
    {
    }
    ~TadxPowerPointAppEvents() override;

    using PresentationPtr = std::shared_ptr<platform::powerpoint::Presentation>;
    std::function<void(TComponent* Sender, const std::shared_ptr<platform::powerpoint::Slide>& Sld)>
        OnPresentationNewSlide;
    // PowerPoint's save event has no SaveAsUI flag; it passes only Cancel.
    std::function<void(TComponent* Sender, const PresentationPtr& Pres, bool& Cancel)> OnPresentationBeforeSave;
    std::function<void(TComponent* Sender, const PresentationPtr& Pres)> OnPresentationPrint;

    void connectToHost(platform::OfficeApplication& application) override;
    void disconnectFromHost() override;

    void PresentationNewSlide(const std::shared_ptr<platform::powerpoint::Slide>& slide) override;
    void PresentationBeforeSave(const PresentationPtr& pres, bool& cancel) override;
    void PresentationPrint(const PresentationPtr& pres) override;

private:
    THandlerGuard guard_;
    // This follows the same connect and disconnect rule as the other components' connected_.
    platform::powerpoint::Application* connected_ = nullptr;
};

} // namespace mkw::framework
