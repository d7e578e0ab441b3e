/*
 * Implements the four Office event components on top of three shared helpers. connectSink and
 * disconnectSink advise at most one host application and remember it in connected_. deliver passes
 * each host event to the bound handler through the guard, with the component as Sender and the
 * host's flags by reference. Connecting asks the host for its typed application (asOutlook, asWord
 * and so on); when that gives null, nothing is advised. The destructors disconnect, so the host is
 * unadvised before the sink object goes away.
 */
#include "framework/app_events.hpp"

namespace mkw::framework {

namespace {

// Runs a bound handler inside the guard; an unbound event does nothing.
template <class Handler, class... Args> void deliver(const THandlerGuard& guard, const Handler& handler, Args&&... args)
{
    // With no handler bound, the host's cancel and save-as flags keep the values the host passed.
    if (!handler) return;
    // The lambda captures by reference, so a bool& such as cancel reaches the handler as the
    // host's own variable, and setting it changes what the host does.
    auto call = [&] { handler(std::forward<Args>(args)...); };
    // An empty guard means the handler is called directly, with nothing around it.
    if (guard)
        guard(call);
    else
        call();
}

// Advises an application of the component's kind, once; unadvises on disconnect.
template <class App, class Sink> void connectSink(App*& connected, App* application, Sink* sink)
{
    // A second connect while already connected is ignored, even for another application;
    // disconnect first to switch.
    if (connected || !application) return;
    application->advise(sink);
    // connected is recorded only after advise returns, so if advise throws, the component stays
    // unconnected.
    connected = application;
}

template <class App, class Sink> void disconnectSink(App*& connected, Sink* sink)
{
    // Disconnecting when not connected does nothing, so the destructor may run after an explicit
    // disconnectFromHost.
    if (!connected) return;
    connected->unadvise(sink);
    connected = nullptr;
}

} // namespace

// Outlook

TadxOutlookAppEvents::~TadxOutlookAppEvents()
{
    disconnectFromHost();
}

void TadxOutlookAppEvents::connectToHost(platform::OfficeApplication& application)
{
    // The static_cast passes the address of the ApplicationEvents base, which can differ from
    // this; unadvise later uses the same cast so that the host sees the same sink both times.
    connectSink(connected_, application.asOutlook(), static_cast<platform::outlook::ApplicationEvents*>(this));
}

void TadxOutlookAppEvents::disconnectFromHost()
{
    disconnectSink(connected_, static_cast<platform::outlook::ApplicationEvents*>(this));
}

void TadxOutlookAppEvents::ItemSend(const std::shared_ptr<platform::outlook::Item>& item, bool& cancel)
{
    // cancel is forwarded by reference; a handler that sets it is what stops the send.
    deliver(guard_, OnItemSend, this, item, cancel);
}

void TadxOutlookAppEvents::NewInspector(const std::shared_ptr<platform::outlook::Inspector>& inspector)
{
    deliver(guard_, OnNewInspector, this, inspector);
}

void TadxOutlookAppEvents::InspectorActivate(const std::shared_ptr<platform::outlook::Inspector>& inspector)
{
    deliver(guard_, OnInspectorActivate, this, inspector);
}

void TadxOutlookAppEvents::ExplorerSelectionChange()
{
    deliver(guard_, OnExplorerSelectionChange, this);
}

void TadxOutlookAppEvents::ExplorerAttachmentSelectionChange()
{
    deliver(guard_, OnExplorerAttachmentSelectionChange, this);
}

void TadxOutlookAppEvents::InspectorAttachmentSelectionChange()
{
    deliver(guard_, OnInspectorAttachmentSelectionChange, this);
}

// Word

TadxWordAppEvents::~TadxWordAppEvents()
{
    disconnectFromHost();
}

void TadxWordAppEvents::connectToHost(platform::OfficeApplication& application)
{
    connectSink(connected_, application.asWord(), static_cast<platform::word::ApplicationEvents*>(this));
}

void TadxWordAppEvents::disconnectFromHost()
{
    disconnectSink(connected_, static_cast<platform::word::ApplicationEvents*>(this));
}

void TadxWordAppEvents::NewDocument(const DocumentPtr& doc)
{
    deliver(guard_, OnNewDocument, this, doc);
}

void TadxWordAppEvents::DocumentBeforeSave(const DocumentPtr& doc, bool& saveAsUI, bool& cancel)
{
    // Both saveAsUI and cancel are forwarded by reference, so the handler can change either flag.
    deliver(guard_, OnDocumentBeforeSave, this, doc, saveAsUI, cancel);
}

void TadxWordAppEvents::DocumentBeforePrint(const DocumentPtr& doc, bool& cancel)
{
    deliver(guard_, OnDocumentBeforePrint, this, doc, cancel);
}

// Excel

TadxExcelAppEvents::~TadxExcelAppEvents()
{
    disconnectFromHost();
}

void TadxExcelAppEvents::connectToHost(platform::OfficeApplication& application)
{
    // Only an Excel host gives a non-null application here; other hosts leave this component
    // unconnected.
    connectSink(connected_, application.asExcel(), static_cast<platform::excel::ApplicationEvents*>(this));
}

void TadxExcelAppEvents::disconnectFromHost()
{
    disconnectSink(connected_, static_cast<platform::excel::ApplicationEvents*>(this));
}

void TadxExcelAppEvents::NewWorkbook(const WorkbookPtr& wb)
{
    deliver(guard_, OnNewWorkbook, this, wb);
}

void TadxExcelAppEvents::WorkbookNewSheet(const WorkbookPtr& wb, const WorksheetPtr& sh)
{
    deliver(guard_, OnWorkbookNewSheet, this, wb, sh);
}

void TadxExcelAppEvents::WorkbookBeforeSave(const WorkbookPtr& wb, bool& saveAsUI, bool& cancel)
{
    deliver(guard_, OnWorkbookBeforeSave, this, wb, saveAsUI, cancel);
}

void TadxExcelAppEvents::WorkbookBeforePrint(const WorkbookPtr& wb, bool& cancel)
{
    deliver(guard_, OnWorkbookBeforePrint, this, wb, cancel);
}

// PowerPoint

TadxPowerPointAppEvents::~TadxPowerPointAppEvents()
{
    disconnectFromHost();
}

void TadxPowerPointAppEvents::connectToHost(platform::OfficeApplication& application)
{
    connectSink(connected_, application.asPowerPoint(), static_cast<platform::powerpoint::ApplicationEvents*>(this));
}

void TadxPowerPointAppEvents::disconnectFromHost()
{
    disconnectSink(connected_, static_cast<platform::powerpoint::ApplicationEvents*>(this));
}

void TadxPowerPointAppEvents::PresentationNewSlide(const std::shared_ptr<platform::powerpoint::Slide>& slide)
{
    deliver(guard_, OnPresentationNewSlide, this, slide);
}

void TadxPowerPointAppEvents::PresentationBeforeSave(const PresentationPtr& pres, bool& cancel)
{
    // cancel reaches OnPresentationBeforeSave by reference, the same way as in the Word and Excel
    // save events.
    deliver(guard_, OnPresentationBeforeSave, this, pres, cancel);
}

void TadxPowerPointAppEvents::PresentationPrint(const PresentationPtr& pres)
{
    deliver(guard_, OnPresentationPrint, this, pres);
}

} // namespace mkw::framework
