#include "sample/FragmentView.h"

#include "ui/ColorPaletteView.h"

namespace velmor {

std::vector<Color> FragmentView::sColorPalette;

std::vector<Color>& FragmentView::getColorPalette() {
    if (sColorPalette.empty()) {
        static constexpr unsigned char kBytes[12][3] = {
            {0, 102, 204}, {204, 0, 0},   {247, 67, 8}, {247, 147, 30}, {170, 170, 0}, {87, 187, 0},
            {0, 114, 0},   {3, 182, 162}, {23, 0, 222}, {115, 0, 222},  {184, 5, 108}, {51, 51, 51},
        };
        for (const auto& c : kBytes)
            sColorPalette.push_back(Color(c[0] / 255.f, c[1] / 255.f, c[2] / 255.f));
    }
    return sColorPalette;
}

Color FragmentView::getRandomColorFromPalette(Rand* gen) {
    return ColorPaletteView::Palette(getColorPalette()).getRandomColor(gen);
}

std::string addCommasToNumericStr(std::string str) {
    std::string out;
    out.reserve(str.size() + str.size() / 3);
    for (size_t i = 0; i < str.size(); ++i) {
        if (i != 0 && i % 3 == 0)
            out.insert(out.begin(), ',');
        out.insert(out.begin(), str[str.size() - 1 - i]);
    }
    return out;
}

} // namespace velmor
