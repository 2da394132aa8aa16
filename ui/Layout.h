#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"

#include <boost/filesystem/path.hpp>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>

namespace velmor {

class Font;
namespace gl {
class Texture2d;
}

// The interface's single style object: every size, gap, colour, font and heading text, plus
// the interface-image loader, the text renderers and two placement helpers. One instance,
// gLayout, built at static initialisation without touching GL, fonts or the window; read it
// through kLayout. Lengths are in points.
class Layout {
public:
    static constexpr Color rgb(int r, int g, int b) {
        return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f};
    }

    // Window and gel placement.
    glm::vec2 mWindowSize{1365, 768};
    glm::vec2 mGelSize{390, 520};
    glm::vec2 mGelViewPos{208, 124};
    glm::vec2 mGelViewMinPos{8, 64};
    int mGelNumLanes = 7;
    float mGelYMargin = 20;

    // Microtubes of the gel view.
    float mMicrotubeMaxHalfWidth = 20;
    float mMicrotubeTabMaxInset = 16;
    Color mMicrotubeTabColor = rgb(232, 242, 243);
    Color mMicrotubeSelectColor = rgb(161, 214, 255);
    float mMicrotubeMaxLift = 6;
    float mMicrotubeGap = 4;
    float mMicrotubeIconMaxInset = 10;

    // Panel sizes and gaps.
    glm::vec2 mGelDetailViewSize{171, 171};
    glm::vec2 mSampleViewSize{362, 520};
    float mGelToSampleViewGap = 30;
    float mGelToSettingsViewGap = 30;
    float mSampleToSettingsViewGap = 31;
    Color mSettingsSeparatorColor = rgb(196, 196, 196);

    // Application settings pop-up and check boxes.
    float mAppSettingsFirstRowY = 32;
    glm::vec2 mAppSettingsLineOffset{4, 10};
    float mAppSettingsRowStep = 28;
    glm::vec2 mCheckboxSize{16, 16};
    float mCheckboxLabelGap = 5;
    Color mCheckboxColor = rgb(151, 151, 151);
    float mAppSettingsButtonCornerRadius = 2;

    // Gel settings panel.
    glm::vec2 mGelSettingsViewSize{303, 520};
    glm::vec2 mGelSettingsSliderPos{84, 246};
    glm::vec2 mGelSettingsSeparatorPos{66, 216.5f};
    float mGelSettingsSeparatorLength = 237;
    glm::vec2 mGelSettingsHeadingPos{76, -25};
    std::string mGelSettingsHeading = "Gel";
    glm::vec2 mGelSettingsBufferViewPos{61, 15};
    bool mSettingsButtonBesideGel = false;

    // Buffer-and-dyes panel.
    glm::vec2 mSampleSettingsViewSize{303, 520};
    glm::vec2 mSampleSettingsSliderPos{139, 336};
    glm::vec2 mSampleSettingsSeparatorPos{67, 269.5f};
    float mSampleSettingsSeparatorLength = 237;
    glm::vec2 mSampleSettingsBufferViewPos{73, 65};
    float mSampleSettingsSubheadGap = 16;
    float mSampleSettingsSliderRowStep = 31;
    glm::vec2 mSampleSettingsHeadingPos{92, -25};
    std::string mSampleSettingsHeading = "Buffer + Dyes";

    // Sample view and molecules. The icon bottom and the heading y are one offset of 25 points
    // above the panel.
    Color mMoleculeBackgroundColor = rgb(241, 241, 242);
    float mSampleHeaderCircleGap = 11;
    float mSampleHeaderCircleRadius = 20;
    float mSampleHeaderIconWidth = 19;
    float mSampleHeaderIconBottom = 25;
    glm::vec2 mSampleHeadingPos{51, -25};
    std::string mSampleHeading = "Sample";
    Color mSelectColor{0, 0, 0};
    Color mRolloverColor = rgb(255, 255, 0);
    float mOutlineWidth = 4;

    // Buffer editor and block sliders.
    glm::vec2 mBufferViewSize{303, 180};
    glm::vec2 mBufferSliderPos{66, 41};
    float mBufferSliderRowStep = 31;
    glm::vec2 mBlockSliderBarSize{135, 23};
    float mBlockSliderIconGap = 13;
    Color mBufferSliderBackColor = rgb(232, 235, 241);
    Color mBufferSliderFillColor = rgb(174, 182, 195);
    Color mSliderLabelColor = rgb(119, 119, 119);
    Color mBufferSliderTextColor = rgb(51, 51, 51);
    float mBlockSliderCornerRadius = 4;
    std::string mSliderLabelFontName = "Avenir-Medium";
    int mSliderLabelFontSize = 12;
    glm::vec2 mBufferPresetsPos{66, 0};
    glm::vec2 mBufferPresetsSize{135, 23};
    float mBufferPresetsCornerRadius = 5;
    Color mBufferPresetsFrameColor = rgb(151, 151, 151);
    std::string mBufferPresetsFontName = "Avenir-Medium";
    int mBufferPresetsFontSize = 12;
    Color mBufferPresetsTextColor = rgb(43, 43, 43);
    Color mBufferPresetsSelectColor = rgb(255, 220, 115);

    // Text. Font sizes are multiplied by the pixel scale when rendered.
    std::string mSubheadFontName = "Avenir-Heavy";
    int mSubheadFontSize = 12;
    Color mSubheadColor{0, 0, 0};
    std::string mHeadFontName = "Avenir-Heavy";
    int mHeadFontSize = 24;
    Color mHeadColor = rgb(127, 148, 172);
    std::string mUIFontName = "Avenir-Medium";
    int mUIFontSize = 12;
    Color mUIColor = rgb(119, 119, 119);

    // Fragment editor and icon-flanked sliders.
    glm::vec2 mFragmentViewSize{303, 520};
    glm::vec2 mFragmentSliderPos{63, 190};
    float mSliderWidth = 217;
    float mSliderIconGap = 16;
    float mSliderGraphHeight = 32;
    float mSliderRowStep = 56;
    glm::vec2 mSliderIconSize{26, 26};
    glm::vec2 mFragmentPalettePos{173, 74};
    glm::vec2 mFragmentPaletteCellSize{25, 25};
    glm::vec2 mFragmentHeadingPos{77, -25};
    std::string mFragmentHeading = "Species";
    glm::vec2 mFragmentMoleculeBoxPos{77, 71};
    glm::vec2 mFragmentMoleculeBoxSize{80, 80};
    float mFragmentMoleculeBoxCornerRadius = 4;
    Color mFragmentMoleculeBoxFrameColor = rgb(189, 189, 189);
    Color mFragmentMoleculeBoxFillColor = rgb(241, 241, 241);
    Color mFragmentMoleculeBoxShadowColor = rgb(240, 240, 240);
    glm::vec2 mFragmentMoleculeBoxShadowOffset{0, 4};

    // Buttons, margins, slider drawing, brace and debug.
    glm::vec2 mButtonDefaultSize{32, 32};
    Color mButtonRolloverColor{0.9f, 0.9f, 0.9f};
    Color mButtonPressedColor{0.7f, 0.7f, 0.7f};
    float mMargin = 16;
    Color mSliderBarColor = rgb(151, 151, 151);
    Color mSliderHandleColor = rgb(73, 144, 226);
    glm::vec2 mSliderHandleSize{16, 20};
    float mSliderNotchRadius = 2.5f;
    glm::vec2 mBraceSize{44, 465};
    bool mDebugDrawLayout = false;
    Color mDebugLayoutColor = rgb(24, 191, 255);
    // Loaded interface images by final path; grows inside the const loader.
    mutable std::map<boost::filesystem::path, std::shared_ptr<gl::Texture2d>> mUIImageCache;

    // Interface image `name` from the asset folders, at the automatic scale; empty on failure.
    std::shared_ptr<gl::Texture2d> uiImage(const std::string& name, int* outScale = nullptr) const;
    // The same for `name` inside the asset folder `folder`.
    std::shared_ptr<gl::Texture2d> uiImage(const boost::filesystem::path& folder, const std::string& name,
                                           int* outScale = nullptr) const;
    // Scale 1 loads path as is, n > 1 its "@nx" variant, -1 the variant for the window's content
    // scale (falling back to the plain image). Failures print "ERROR loading" and are retried.
    std::shared_ptr<gl::Texture2d> uiImageWithPath(const boost::filesystem::path& path, int scale,
                                                   int* outScale = nullptr) const;
    boost::filesystem::path sliderIconPath() const;

    // Text on one line as a texture in pixels; empty text gives no texture.
    std::shared_ptr<gl::Texture2d> renderText(const std::string& text, const Font& font,
                                              const ColorA& color) const;
    std::shared_ptr<gl::Texture2d> renderHead(const std::string& text, int pixelScale) const;
    std::shared_ptr<gl::Texture2d> renderSubhead(const std::string& text, int pixelScale) const;
    std::shared_ptr<gl::Texture2d> renderUI(const std::string& text, int pixelScale) const;

    // Where to draw a heading texture whose baseline starts at pos.
    Rectf layoutHeadingText(const std::shared_ptr<gl::Texture2d>& texture, glm::vec2 pos,
                            int pixelScale) const;
    // The brace image's rect beside a panel rect, centred on it vertically.
    Rectf layoutBrace(Rectf rect) const;
};

extern Layout gLayout;
extern const Layout& kLayout;

// The "@nx" variant of an interface image path ("help.png" -> "help@2x.png").
boost::filesystem::path uiImageVariantPath(const boost::filesystem::path& path, int scale);

} // namespace velmor
