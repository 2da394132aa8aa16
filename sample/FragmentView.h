#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rand.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace velmor {

// The side panel that edits one DNA fragment of a lane's sample. It also owns the program's
// fragment colour palette, from which new and cloned fragments take their colour.
class FragmentView : public View {
public:
    // Filled on first use by getColorPalette and never changed afterwards.
    static std::vector<Color> sColorPalette;

    static std::vector<Color>& getColorPalette();
    // One palette colour drawn from gen, or from Rand::sBase when gen is null.
    static Color getRandomColorFromPalette(Rand* gen = nullptr);
};

// Groups of three digits separated by commas ("14000" gives "14,000"); meant for digit texts.
std::string addCommasToNumericStr(std::string str);

} // namespace velmor
