#pragma once
// The certificate commands of the mail host and the operations beneath them: the own certificate's name from the
// per-user data file, its state, its self-test and creation, the list of public certificates held, attaching the own
// public certificate to a mail and saving public certificates received as attachments.

#include "addin/ribbon/ribbon_binding.hpp"
#include "framework/module.hpp"

#include <string>

namespace mkw::addin {

// The certificate commands, a concern of the add-in module.
class CertificateCommands {
public:
    void LoadUserConfiguration();
    std::string getMyCertName();
    bool testECCCert(const std::string& certName, const std::string& certPasswd);
    int ECCCertTestOwnCert();
    bool ECCCertCheckOwnCert();
    void rtOLExplorerControls0Controls0Controls0Controls1Click(framework::TadxRibbonCustomControl* Sender,
                                                               const platform::RibbonControlRef& Control, bool Pressed);
    void rtOLExplorerControls0Controls0Controls0Controls2Click(framework::TadxRibbonCustomControl* Sender,
                                                               const platform::RibbonControlRef& Control, bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls9Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls1Controls0Controls10Click(framework::TadxRibbonCustomControl* Sender,
                                                                       const platform::RibbonControlRef& Control,
                                                                       bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls7Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls8Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls1Controls2Click(framework::TadxRibbonCustomControl* Sender,
                                                    const platform::RibbonControlRef& Control, bool Pressed);

protected:
    // Binds the certificate buttons of the mail host's tabs.
    CertificateCommands(const framework::TadxCOMAddInModule& host, RibbonHandlers& ribbon);

private:
    const framework::TadxCOMAddInModule& host_;
};

} // namespace mkw::addin
