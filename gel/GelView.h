#pragma once

#include "gel/MicrotubeGeometry.h"
#include "model/Band.h"
#include "model/Gel.h"
#include "model/Sample.h"
#include "model/SampleFragRef.h"
#include "sample/GelViewHost.h"
#include "sample/MolecularSim.h"
#include "sample/SampleView.h"
#include "ui/View.h"

#include <boost/filesystem/path.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

class ButtonView;
class FileWatch;
class GelRender;
class GelSettingsView;
class PlainBandCache;
namespace gl {
class Texture2d;
}

// The interactive picture of one gel: lane tubes on top of the black slab, the bands, the
// wells and the focus frames of the selected and hovered fragment, plus the gel settings
// button. Its bounds are the gel's own space, (0, 0) to the gel's size; its frame is where that
// sits in the window. Every edit of a sample or of the gel ends in one of its refresh calls.
// The seed of a loupe's molecules at bounds-space point p of a gel at time t, so the same point at
// the same time always shows the same molecules. Saturates for any time or point.
uint32_t loupeSeed(float time, glm::vec2 p);

// A loupe's spot is crowded past either count. Gels made with the editors stay far below (their
// spots hold a few hundred bands of seven weights at most).
// Bands: each gives the loupe a fragment, and a degraded one a length search of up to 51
// one-band simulations (about 4 ms a sampling at 2,016), while 99,000 bands may meet at a point.
inline constexpr size_t kCrowdedSpotBands = 2048;
// Weights: each band's fragment comes with all of its lane's weights (up to 1,000), which the
// loupe's animation copies and reads again at every frame.
inline constexpr size_t kCrowdedSpotWeights = 65536;
// A crowded spot is shown by at most this many of its bands, picked in proportion to their mass
// there: as many as molecules a loupe shows, the cap MolecularSim::setBounds gives a view of the
// loupe's size (kLayout's mGelDetailViewSize, 171 x 171 points), in the same arithmetic.
inline constexpr size_t kCrowdedSpotFragments =
    size_t(MolecularSim::kMaxLivePartsPerArea * (171.f * 6.25e-6f * 171.f));

class GelView : public View, public GelViewHost {
public:
    // The gesture chosen at the last press; values as stored.
    enum class DragMode { None = 0, Band = 1, NewLoupe = 2, Sample = 3, MoveView = 4 };

    std::function<void(GelView&)> mLayoutFunction;
    std::shared_ptr<Gel> mGel;
    DragMode mDragMode = DragMode::None;
    // The selected lane, -1 for none.
    int mSelectedMicrotube = -1;
    // Gesture state: the lane hit by the last press and the selection at that time.
    int mMouseDownMicrotube = -1;
    int mMouseDownSelectedMicrotube = -1;
    std::shared_ptr<Sample> mDragSample;
    Band mMouseDownBand;
    Band mDragBand;
    int mDragTempLane = -1;
    std::shared_ptr<gl::Texture2d> mMicrotubeIcon;
    // The selected lane's sample view, a child of this view.
    std::shared_ptr<SampleView> mSampleView;
    std::shared_ptr<SampleView> mHoverGelDetailView;
    // The loupe made by the current Command-press; the press's drags go to it.
    std::shared_ptr<SampleView> mDragLoupe;
    // Pinned loupes in creation order. The collection owns them (children of this view);
    // expired entries are dropped lazily.
    std::vector<std::weak_ptr<SampleView>> mLoupes;
    // Shared with every view that shows a fragment, so a selection or hover shows everywhere.
    std::shared_ptr<SampleFragRef> mSelection = std::make_shared<SampleFragRef>();
    std::shared_ptr<SampleFragRef> mRollover = std::make_shared<SampleFragRef>();
    std::shared_ptr<ButtonView> mSettingsButton;
    // The open gel settings panel, a root view beside the gel; null while closed.
    std::shared_ptr<GelSettingsView> mSettingsView;
    bool mLoupeOnHover;
    // The realistic renderer; null means the plain band drawing.
    std::shared_ptr<GelRender> mGelRender;
    // The plain bands' image and each fragment's bands, kept until the bands change.
    std::shared_ptr<PlainBandCache> mPlainBandCache;
    // Off: the plain bands are drawn anew at every frame (tests compare both).
    bool mCachePlainBands = true;
    // The renderer has not been handed the gel's current bands yet.
    bool mGelImageStale = false;
    FileWatch* mRenderWatch = nullptr;
    boost::filesystem::path mRenderFolder;
    // The keyboard modifiers held now (event bits); the application installs it. Unset means
    // none held.
    std::function<unsigned()> mModifierKeysFunction;

    GelView();
    ~GelView() override;

    // setGel, then the settings button.
    void setup(std::shared_ptr<Gel> gel);
    // Shows another gel (null: nothing is drawn or picked); the frame keeps its centre.
    void setGel(std::shared_ptr<Gel> gel);

    void setFrame(Rectf frame) override;
    void setBounds(Rectf bounds) override;
    // Places the settings button under (or beside) the gel, and the open settings panel beside it.
    void layout();
    void resize() override;

    // The lane's sample; null outside the gel's lane vector or without a gel.
    std::shared_ptr<Sample> getSample(int lane) const;
    // Puts a sample (or null) into a lane of the lane vector, then refreshes.
    void setSample(int lane, std::shared_ptr<Sample> sample);

    // One sample was edited: its lane's bands are recomputed, then the views refresh.
    void sampleDidChange(std::shared_ptr<Sample> sample) override;
    // The gel's bands were already recomputed by a Gel setter: the views refresh.
    void gelDidChange() override;
    // Checks an edit of a sample in a lane against the gel's budgets before it is made.
    bool admitsGrowth(const Sample& sample, const Budget::Tally& growth) override;
    // The same for growth of the gel as a whole; prints the refusal line at most once per press
    // of the mouse, however often a drag asks.
    bool admitsGelGrowth(const Budget::Tally& growth);
    // Builds a pinned loupe's sample again from the gel at its point.
    void updateGelDetailViewContent(std::shared_ptr<SampleView> view) override;
    // Every lane's bands are recomputed, then the views refresh.
    void samplesChanged();

    // Selects a lane (-1, or a lane outside the gel: none).
    void selectMicrotube(int lane) override;
    // The settings button's action: closes the open panel, or deselects and opens a new one.
    void toggleSettingsView();
    // Closes the settings panel when it is open.
    void closeSettingsView();
    // Switches the realistic renderer on (its image from the next frame) or off (plain bands
    // from the next frame).
    void enableGelRender(bool on);
    // Where every renderer of this view loads its shaders and tuning from, and the watcher
    // that reloads them (null: none). Registers the current renderer.
    void setRenderFiles(FileWatch* watch, boost::filesystem::path folder);
    // Renders the realistic image when an edit or a reload left it stale; draw() calls it
    // first, so a stream of edits between two frames costs one render.
    void updateGelImage();
    void enableLoupeOnHover(bool on);
    // Whether the hover loupe belongs on screen now: the pointer rests over the gel (or holds
    // the press, when configured), loupe-on-hover is on or Command is held, and the gel has
    // lanes.
    bool isHoverLoupeWanted() const;

    // Loupes (GelViewLoupes.cpp). Points are in bounds space.
    // A new pinned loupe at p, with the keyboard focus; null without a gel.
    std::shared_ptr<SampleView> addLoupe(glm::vec2 p);
    // Shows, moves and re-samples the hover loupe, or closes it when it is not wanted.
    void updateHoverGelDetailView();
    // Re-samples every live pinned loupe at its point.
    void updateLoupes();
    void closeLoupes();
    // A new loupe view, a child of this view.
    std::shared_ptr<SampleView> openGelDetailView();
    // Points a loupe (null: a new one) at p; force re-samples even when nothing moved, move
    // puts the loupe one loupe width right of p.
    std::shared_ptr<SampleView> updateGelDetailView(std::shared_ptr<SampleView> view, glm::vec2 p, bool force,
                                                    bool move);
    // What lies at p: one fragment per band there, weighted by the band's brightness at p and
    // reduced to the band's multimer; degraded pieces get their length at p in the filter.
    // bandsMade, when given, is increased by the bands the length searches simulated.
    std::shared_ptr<Sample> makeSampleFromGelPos(glm::vec2 p, DegradeFilter& filter,
                                                 size_t* bandsMade = nullptr) const;
    // The same for a crowded spot (see kCrowdedSpotBands): hits are the bands at p, in order.
    std::shared_ptr<Sample> makeSampleFromCrowdedSpot(glm::vec2 p, const std::vector<const Band*>& hits,
                                                      DegradeFilter& filter, size_t* bandsMade) const;
    // Opens the selected lane's sample view beside the gel (or raises the one that is open).
    void openSampleView();

    // Gestures (GelViewGestures.cpp). A press chooses mDragMode; drags act on it; the release
    // ends it.
    void mouseDown(MouseEvent event) override;
    void mouseUp(MouseEvent event) override;
    void mouseMove(MouseEvent event) override;
    void mouseDrag(MouseEvent event) override;
    // A new fragment in the lane under a window point, sized so that its band top lies at the
    // pointed height; false outside the frame or without lanes.
    bool newFragmentAtPos(glm::vec2 windowPoint);
    // Resizes the dragged band's fragment with the pointer's height and moves it into the lane
    // whose well column the pointer is in.
    void mouseDragBand(MouseEvent event);
    // Puts the dragged sample into the empty tube under the pointer, or into no lane.
    void mouseDragSample();
    // The band under the pointer becomes the shared rollover.
    void updateBandRollover();
    // The band under a bounds-space point with the smallest picking height (the first on ties).
    std::optional<Band> pickBand(glm::vec2 p) const;
    // Pressing or releasing Command shows or hides the hover loupe at once.
    void keyDown(KeyEvent event) override;
    void keyUp(KeyEvent event) override;

    // The lane under a point of the parent space; -1 outside the frame or without lanes.
    int pickLane(glm::vec2 parentPoint) const;
    // The lane whose tube hit area holds a bounds-space point; -1 for none.
    int pickMicrotube(glm::vec2 p) const;
    // Copies of every band whose picking rectangle holds a bounds-space point, in band order.
    std::vector<Band> pickBands(glm::vec2 p) const;
    // Inside the frame, or on a tube standing above it.
    bool pick(glm::vec2 parentPoint) const override;

    // The tube rectangle of a lane, in bounds space.
    Rectf calcMicrotubeRect(int lane) const;
    // The icon rectangle inside a tube rectangle.
    Rectf calcMicrotubeIconRect(const Rectf& tube) const;

    // Base pairs whose band top lies at y in a lane of this gel (see solveBasePairForY in
    // ReverseSolver.h), with the configured iteration limit.
    int solveBasePairForY(int y, Sample sample, int frag, int lane, int multimer, GelSim::Context context,
                          std::map<int, int>* cache, size_t* bandsMade = nullptr) const;

    void tick(float dt) override;
    void draw() override;
    void drawMicrotubes() const;
    void drawBands() const;
    // The renderer's composite image over the gel, at its size in points.
    void drawGelImage() const;
    void drawBandFocus() const;
    void drawDragMicrotube() const;
    void drawReverseSolverTest();

private:
    // Ends any gesture: mode None, nothing carried, no temporary lane.
    void endDrag();
    // What the gesture in progress works on is still there: a key, a closed loupe or another
    // gel can take it away between two events.
    bool isDragLive() const;
    // Remembers the dragged band's sample as it is now, so an edit made elsewhere ends the drag.
    void noteDragBandSample();

    std::weak_ptr<Sample> mDragBandSample;
    size_t mDragBandFragCount = 0;
    // The press (ViewCollection::mPressCount) whose refusal was printed; 0 for none.
    uint64_t mRefusalPress = 0;

    // What every change ends in once the bands are up to date.
    void refreshAfterBandChange();
    // Sizes the renderer to the gel.
    void setupGelRender();
    // The realistic image no longer shows the gel: the next draw renders it.
    void renderGel();
    void watchRenderFiles();
    microtube::Metrics tubeMetrics() const;
    int numLanes() const;
};

} // namespace velmor
