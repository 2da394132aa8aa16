#pragma once

#include "model/Buffer.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

class Gel;
class GelViewHost;
class Sample;
class SliderView;
namespace gl {
class Texture2d;
}

// Edits one running buffer, a sample's or the gel's: a "Buffer" subheading, a strip of the three
// presets with the one the buffer equals highlighted, and a block slider per component. A preset
// press sets the whole buffer; the sliders set one component each, only when the configuration
// enables them. Every edit ends in the gel view being told. Bounds start at (0, 0); the parent
// panel places the editor.
class BufferView : public View {
public:
    // Index = buffer component (Tris, Borate, Acetate, EDTA); the editor's children.
    std::vector<std::shared_ptr<SliderView>> mSliders;
    // Told after every edit; held weakly so an open panel never keeps the gel view alive.
    std::weak_ptr<GelViewHost> mGelView;
    // Read and write the bound buffer; unset while unbound.
    std::function<Buffer()> mGetBuffer;
    std::function<void(Buffer)> mSetBuffer;
    // At most one of the two is set.
    std::shared_ptr<Sample> mSample;
    std::shared_ptr<Gel> mGel;
    int mContentScale = 1;
    std::shared_ptr<gl::Texture2d> mHeading;
    Rectf mHeadingRect;
    // The preset the bound buffer equals exactly, -1 for none.
    int mSelectedPreset = -1;
    Rectf mPresetsRect;
    std::vector<std::shared_ptr<gl::Texture2d>> mPresetLabels;
    std::vector<Rectf> mPresetLabelRects;

    // Builds the sliders and the texts; once, right after make_shared.
    void setup();
    // Binds the editor to a sample's buffer (null: unbound).
    void setSample(std::shared_ptr<Sample> sample);
    // Binds the editor to the gel's buffer (null: unbound).
    void setGel(std::shared_ptr<Gel> gel);
    // After an edit: re-reads the preset state and tells the gel view.
    void modelDidChange();
    // The preset the buffer equals; on a match the sliders' notches become that preset's values.
    void syncPresetToModel();
    void updateLayout();
    void makeSliders();

    // The bound buffer, all zeros while unbound.
    Buffer getBuffer() const;

    void setBounds(Rectf bounds) override;
    void draw() override;
    void tick(float dt) override;
    void mouseDown(MouseEvent event) override;
};

// "44.5 mM": one decimal in the C locale.
std::string bufferValueText(float mM);

} // namespace velmor
