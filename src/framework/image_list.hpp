#pragma once

#include "framework/component.hpp"

#include <string>
#include <vector>

namespace mkw::framework {

// A list of images of one size, by name, for controls that switch their picture.
class TImageList : public TComponent {
public:
    explicit TImageList(std::string name, int width = 16, int height = 16)
        : TComponent(std::move(name)), Width(width), Height(height)
    {
    }
    int Width;
    int Height;
    std::vector<std::string> Images;
};

} // namespace mkw::framework
