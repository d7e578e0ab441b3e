#pragma once

#include "framework/form.hpp"

namespace mkw::addin {

// The certificate list window: a label over a list of the certificates in the user's store. Its caller fills the
// list and shows the window modally.
class TfrmCertList : public framework::TForm {
public:
    TfrmCertList();
    framework::TControl& Label1;
    framework::TControl& ListBox1;
};

} // namespace mkw::addin
