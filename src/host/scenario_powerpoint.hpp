#pragma once
// Scenario commands of the presentation host: choosing slides, and showing a presentation as the add-in left it.

#include "host/office_host.hpp"
#include "sim/transcript.hpp"

#include <string>
#include <vector>

namespace mkw::host {

// `select-slides N...`: the slides numbered N (from 1) become the active window's selection, the first of them
// the slide in view. No number selects nothing. Raises std::runtime_error for a number that names no slide.
void selectSlides(OfficeHost& host, const std::vector<std::string>& numbers);

// `show presentation`: the active presentation's custom properties, its masters, and for each slide its tags and
// its shapes with their text runs.
void showPresentation(OfficeHost& host, sim::Transcript& transcript);

} // namespace mkw::host
