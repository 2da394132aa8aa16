#pragma once

#include "model/Budget.h"
#include "model/Sample.h"
#include "model/SampleFragRef.h"
#include "platform/core/Rand.h"
#include "platform/gfx/PolyLine.h"
#include "sample/MolecularSim.h"
#include "ui/View.h"

#include <memory>

namespace velmor {

class ButtonView;
class FragmentView;
class GelViewHost;
class SampleSettingsView;
namespace gl {
class Texture2d;
}

// Length of a new random fragment from two float draws: 1 to 13999 base pairs, most often short.
int newFragmentBases(float r1, float r2);

// One sample shown as its molecules. Two roles, both made by the gel view: the selected lane's
// view beside the gel (header, new-fragment button, one side panel) and the loupe, a small
// frozen view of what lies at one point of the gel (callout; ring when pinned). The frame is in
// the gel view's bounds space; the bounds start at (0, 0), and the molecules live in them.
class SampleView : public View {
public:
    // Radius of a pinned loupe's ring, and of the area around the point that grabs it.
    static constexpr float kLoupeRingRadius = 10.4f;
    // Drag modes chosen at a press (stored as ints: the gel view sets them too).
    static constexpr int kDragNone = 0;
    static constexpr int kDragPoint = 1;
    static constexpr int kDragView = 2;
    static constexpr int kDragBoth = 3;

    // The magnified point in the parent's bounds space: ring centre and callout apex.
    glm::vec2 mLoupePos{0, 0};
    // Closed convex hull of the frame's corners and mLoupePos, in parent space.
    PolyLine2f mCallout;
    bool mIsLoupeView = false;
    bool mIsPinnedLoupe = false;
    bool mShowCallout = true;
    // The buffer-and-dyes panel as toggled by clicks on the empty background.
    bool mSettingsToggle = false;
    int mDragMode = kDragNone;
    std::shared_ptr<Sample> mSample;
    // Shared with every view once the gel view hands over its own objects.
    std::shared_ptr<SampleFragRef> mSelection;
    std::shared_ptr<SampleFragRef> mRollover;
    std::shared_ptr<ButtonView> mNewFragmentButton;
    std::shared_ptr<gl::Texture2d> mIcon;
    Rectf mIconRect;
    int mContentScale = 1;
    std::shared_ptr<gl::Texture2d> mHeading;
    Rectf mHeadingRect;
    MolecularSim mMolecularSim;
    // New-fragment draws; reseeded in setup, and from the gel point for loupes.
    Rand mRand;
    // A closed loupe collapsing onto its point, removed at its next tick.
    bool mIsClosing = false;
    // The frame taken at the next tick.
    Rectf mTargetFrame;
    // Held weakly: the gel view holds its sample views, and a strong link back would keep both
    // alive after the program let go of them.
    std::weak_ptr<GelViewHost> mGelView;
    std::shared_ptr<FragmentView> mFragEditor;
    std::shared_ptr<SampleSettingsView> mSettingsView;

    SampleView();
    ~SampleView() override;

    // Selection and rollover objects, icon, heading and new-fragment button; once, right after
    // construction.
    void setup();
    // Frame and mTargetFrame.
    void setFrame(Rectf frame) override;
    // Bounds, then layout.
    void setBounds(Rectf bounds) override;
    // Places panel, button, icon and heading; hands the bounds to the molecules.
    void layout();
    void setSample(std::shared_ptr<Sample> sample, DegradeFilter* filter);
    // Loupe role on or off; a loupe has no new-fragment button.
    void setIsLoupeView(bool isLoupe);
    void updateCallout();
    // Closes the panels; a loupe collapses and leaves at its next tick, a lane view leaves its
    // parent at once.
    void close();

    void draw() override;
    void drawLoupe() const;
    void drawHeader();
    // p in parent space: the frame, and for a pinned loupe the ring and callout too.
    bool pick(glm::vec2 p) const override;

    // SampleViewInteraction.cpp
    void tick(float dt) override;
    void mouseDown(MouseEvent event) override;
    void mouseDrag(MouseEvent event) override;
    void keyDown(KeyEvent event) override;
    // Selects fragment i of mSample (-1: none).
    void selectFragment(int i);
    // The selection's index when it is valid in mSample, else -1.
    int getSelectedFragment() const;
    // The rollover's index when valid in mSample, else the selection's, else -1.
    int getFocusFragment() const;
    // Appends a random DNA fragment to mSample; false when the gel's budgets refuse it.
    bool newFragment();
    // Whether an edit that adds growth to mSample keeps the gel inside its budgets (the
    // refusal line is printed when not).
    bool admitsGrowth(const Budget::Tally& growth) const;
    // Removes fragment i from the molecules and the sample, then tells the gel view.
    void deleteFragment(int i);
    // The fragment editor's report of an edit.
    void fragmentDidChange(int i);

    // SampleViewPanels.cpp: the side panels of a lane view.
    // Shows the panel that suits fragment i.
    void showFragmentEditor(int i);
    // Makes the fragment editor when none is open.
    void openFragEditor();
    // Opens or closes the buffer-and-dyes panel.
    void openSettingsView(bool open);
    // Closes and releases the buffer-and-dyes panel when it is open.
    void closeSettingsView();
    // Closes and releases whichever panels are open.
    void closePanels();
    // Places an open buffer-and-dyes panel right of the view.
    void layoutSettingsView();
    // An open buffer-and-dyes panel shows while the focus fragment is none or one of this
    // sample's dye entries; it stays open while hidden.
    void showSettingsViewFor(int focusFragment);

private:
    std::shared_ptr<GelViewHost> gelView() const;
    // The frame has an area, so frame-to-bounds mappings are finite (a new loupe's frame is
    // empty until its first tick).
    bool hasArea() const;
    // The collection's pointer in bounds space; false when it cannot be mapped.
    bool mouseInBounds(glm::vec2* out) const;
    // The reference names a dye entry of mSample itself.
    bool isOwnDyeEntry(const SampleFragRef& ref) const;
    // The drag mode a press at p (parent space) chooses.
    int chooseDragMode(glm::vec2 p) const;
    void moveLoupePoint(glm::vec2 d);
    void newFragmentClicked();
};

} // namespace velmor
