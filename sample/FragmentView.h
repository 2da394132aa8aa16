#pragma once

#include "model/Sample.h"
#include "platform/core/Color.h"
#include "platform/core/Rand.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace velmor {

namespace gl {
class Texture2d;
}
class ColorPaletteView;
class SampleView;
class SliderView;
struct Slider;

// The side panel that edits one DNA fragment of a lane's sample: size, mass, aspect ratio,
// multimers, degradation and colour, with a preview molecule. Each edit goes straight into the
// shared sample and is reported to the sample view, so the gel's bands follow in the same event.
// It also owns the program's fragment colour palette, from which new and cloned fragments take
// their colour.
class FragmentView : public View {
public:
    std::shared_ptr<Sample> mSample;
    int mFrag = -1;
    // Size, concentration, aspect, multimer, degrade; built on the first layout.
    std::vector<std::shared_ptr<SliderView>> mSliders;
    Rectf mBraceRect;
    Rectf mMoleculeRect;
    std::shared_ptr<ColorPaletteView> mColorPalette;
    std::shared_ptr<gl::Texture2d> mBrace;
    int mContentScale = 1;
    std::shared_ptr<gl::Texture2d> mHeading;
    Rectf mHeadingRect;
    // Weak: the sample view owns the editor, and may be dropped without closing it.
    std::weak_ptr<SampleView> mSampleView;

    // Filled on first use by getColorPalette and never changed afterwards.
    static std::vector<Color> sColorPalette;

    // Make it with std::make_shared: its first setBounds attaches the widgets to it.
    FragmentView();

    static std::vector<Color>& getColorPalette();
    // One palette colour drawn from gen, or from Rand::sBase when gen is null.
    static Color getRandomColorFromPalette(Rand* gen = nullptr);

    // Binds the editor to fragment frag of sample and pulls its values into the widgets; the
    // same pair again changes nothing.
    void setFragment(std::shared_ptr<Sample> sample, int frag);
    void syncWidgetsToModel();

    void setBounds(Rectf bounds) override;
    void draw() override;
    // Takes the editor and its widgets out of the view collection; the owner then drops it.
    void close();

    // The edited fragment, or null when no sample is bound or the index no longer names one of
    // its fragments (the sample view closes a stale editor only at its next tick).
    Sample::Fragment* getFragment();

private:
    void updateLayout();
    void makeSliders();
    void makePalette();
    Slider makeSizeSlider();
    Slider makeMassSlider();
    Slider makeAspectSlider();
    Slider makeMultimerSlider();
    Slider makeDegradeSlider();
    // Getter and setter of one float field of the bound fragment.
    void bindScalar(Slider& slider, float Sample::Fragment::*field);
    // Tells the sample view that the bound fragment was edited.
    void fragmentDidChange();
};

// Groups of three digits separated by commas ("14000" gives "14,000"); meant for digit texts.
std::string addCommasToNumericStr(std::string str);

} // namespace velmor
