#pragma once

#include "ui/Slider.h"
#include "ui/View.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace velmor {

// The view that shows one Slider and turns the mouse into its edits. Frame and bounds are the
// slider's bounds, so slider space is the view's bounds space. Each tick pulls the model value.
class SliderView : public View {
public:
    // The end icon under the last press (0, 1), -1 for none; cleared at release.
    int mHighlightIcon = -1;
    // The last press hit the handle.
    bool mIsDraggingHandle = false;
    // The slider's value at the last press.
    float mDragStartValue = 0.f;
    // The live slider; owners read it, and the layout functions replace it.
    Slider mSlider;

    explicit SliderView(const Slider& slider);

    // Frame and bounds = the slider's bounds.
    void setFrameAndBoundsWithSlider();

    // Lays each slider out in width; slider i's own origin lands at pos + (0, i * rowStep) in the
    // parent's bounds space.
    static void layoutSlidersInWidth(const std::vector<std::shared_ptr<SliderView>>& views, glm::vec2 pos,
                                     float rowStep, float width, float iconGap, glm::vec2 iconSize);
    // Lays each slider out from its bar; bar i's top-left corner lands at pos + (0, i * rowStep).
    static void layoutSlidersFromBar(const std::vector<std::shared_ptr<SliderView>>& views, glm::vec2 pos,
                                     float rowStep, glm::vec2 barSize, float iconGap);

    void draw() override;
    void tick(float dt) override;
    void mouseDown(MouseEvent event) override;
    void mouseUp(MouseEvent event) override;
    void mouseDrag(MouseEvent event) override;

private:
    // A window point in bounds space.
    glm::vec2 toBounds(glm::vec2 windowPoint) const;
    // Frame = bounds moved by offset, after the slider was laid out.
    void placeLaidOutSlider(glm::vec2 offset);
};

} // namespace velmor
