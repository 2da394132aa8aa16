#pragma once

#include "gel/PlainBandImage.h"
#include "model/Band.h"
#include "model/SampleFragRef.h"
#include "platform/core/Rect.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/State.h"
#include "platform/gfx/Texture.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class TriMesh;

// Every band's plain quads (plainBandQuads) in band order, each quad four corners (x1, y1),
// (x2, y1), (x2, y2), (x1, y2), the first two in its top colour, and two triangles.
void appendPlainBandMesh(TriMesh& mesh, const std::vector<Band>& bands);

// The bands of each fragment of each lane, so a fragment's bands are found without a pass over
// every band of the gel.
class BandsByFragment {
public:
    void build(const std::vector<Band>& bands);
    // Indices, ascending, of the bands whose focus frame shows (bandFocusAlpha above 0): the
    // bands of the fragment each reference names, in every lane holding the very sample it names.
    std::vector<size_t> focused(const std::vector<std::shared_ptr<Sample>>& lanes,
                                const SampleFragRef& selection, const SampleFragRef& rollover) const;

private:
    struct Entry {
        int mLane;
        int mFragment;
        uint32_t mBand;
    };
    void appendBandsOf(const std::vector<std::shared_ptr<Sample>>& lanes, const SampleFragRef& ref,
                       std::vector<size_t>& out) const;
    // Sorted by lane, fragment, band.
    std::vector<Entry> mEntries;
};

// What the gel view keeps of its bands from frame to frame: the image of the plain bands and the
// bands of each fragment. Both are made again only after invalidate() (every change of the bands
// goes through the view's refresh, which calls it) or when the band list itself is another; the
// image also when where it is drawn changes (matrices, viewport, scissor).
class PlainBandCache {
public:
    // The bands changed.
    void invalidate();
    // The bands drawn as one additive mesh under the current matrices, blending and scissor.
    // When `slab` (an opaque black rectangle drawn just before) lies on whole pixels and covers
    // the scissor box, the bands go into a target kept from frame to frame, made as the window
    // has its pixels (samples, alpha) over black and copied into the box at every frame: the
    // same bytes as drawing them there. Otherwise, or with `reuse` false, they are drawn anew.
    void draw(const std::vector<Band>& bands, const Rectf& slab, bool reuse);
    // The image is not needed for now (the realistic image shows instead).
    void dropImage();
    // See BandsByFragment::focused.
    std::vector<size_t> focused(const std::vector<Band>& bands,
                                const std::vector<std::shared_ptr<Sample>>& lanes,
                                const SampleFragRef& selection, const SampleFragRef& rollover);

    // How many times the image and the index were made; for tests.
    int imagesMade() const { return mImagesMade; }
    int indicesMade() const { return mIndicesMade; }
    // How many of the images were composited on the CPU; for tests.
    int imagesComposited() const { return mImagesComposited; }
    // Past these limits (plainBandsPastLimits) the kept image is composited on the CPU and
    // drawn as one texture; tests move them.
    void setLimits(const PlainBandLimits& limits) { mLimits = limits; }

private:
    // Where the image was drawn and from what.
    struct ImageKey {
        const Band* mBands = nullptr;
        size_t mCount = 0;
        glm::mat4 mModelView{1};
        glm::mat4 mProjection{1};
        gl::Viewport mViewport;
        gl::ScissorState mScissor;
        bool operator==(const ImageKey&) const = default;
    };
    static ImageKey currentKey(const std::vector<Band>& bands);
    void makeImage(const std::vector<Band>& bands, const ImageKey& key);
    // Where gel points land in the image and how it rasterises them; none when the matrices do
    // not map gel points onto upright pixel rectangles.
    static std::optional<PixelMap> pixelMapOf(const ImageKey& key, const gl::WindowTargetFormat& format);
    // The bands composited into a texture drawn over the box the image is copied from.
    void drawComposited(const std::vector<Band>& bands, const ImageKey& key, const PixelMap& map);

    bool mImageValid = false;
    ImageKey mImageKey;
    gl::FboRef mImage;
    gl::WindowTargetFormat mImageFormat;
    int mImagesMade = 0;
    int mImagesComposited = 0;
    PlainBandLimits mLimits;
    gl::Texture2dRef mComposite;

    bool mIndexValid = false;
    const Band* mIndexBands = nullptr;
    size_t mIndexCount = 0;
    BandsByFragment mIndex;
    int mIndicesMade = 0;
};

} // namespace velmor
