#pragma once

#include "framework/form.hpp"

namespace mkw::addin {

// The progress window: a borderless strip holding one red progress bar. Its callers set range and position and
// show and hide it.
class TProgressForm : public framework::TForm {
public:
    TProgressForm();
    framework::TControl& pb;
};

} // namespace mkw::addin
