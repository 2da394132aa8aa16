// The side panels of a lane view: the fragment editor and the buffer-and-dyes panel.
//
// The fragment editor is not part of the program yet: until it is, none is ever open; the
// choice of which panel suits a fragment is made here already.
#include "sample/SampleView.h"

#include "sample/SampleSettingsView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

namespace velmor {

void SampleView::showFragmentEditor(int i) {
    if (!mSample || !mSample->isFragIndex(i)) {
        mFragEditor.reset();
        return;
    }
    if (mSample->mFragments[size_t(i)].mDye != -1) {
        mFragEditor.reset();
        openSettingsView(true);
        return;
    }
    openFragEditor();
}

void SampleView::openFragEditor() {
    // No fragment editor to make yet.
}

void SampleView::openSettingsView(bool open) {
    if (!open) {
        closeSettingsView();
        return;
    }
    if (mSettingsView)
        return;
    mFragEditor.reset();
    auto self = std::dynamic_pointer_cast<SampleView>(shared_from_this());
    mSettingsView = std::make_shared<SampleSettingsView>();
    mSettingsView->setup(self);
    mSettingsView->setParent(self);
    layout();
    if (mCollection)
        mCollection->moveViewAbove(mSettingsView, self);
}

void SampleView::closeSettingsView() {
    if (!mSettingsView)
        return;
    mSettingsView->close();
    mSettingsView.reset();
}

void SampleView::closePanels() {
    mFragEditor.reset();
    closeSettingsView();
}

void SampleView::layoutSettingsView() {
    if (!mSettingsView)
        return;
    const glm::vec2 ul(mBounds.x2 + kLayout.mSampleToSettingsViewGap, mBounds.y1);
    mSettingsView->setFrame(Rectf(ul, ul + kLayout.mSampleSettingsViewSize));
    mSettingsView->setBounds(Rectf(glm::vec2(0), kLayout.mSampleSettingsViewSize));
}

void SampleView::showSettingsViewFor(int focusFragment) {
    if (!mSettingsView)
        return;
    const bool dyeEntry = mSample && mSample->isFragIndex(focusFragment) &&
                          mSample->mFragments[size_t(focusFragment)].mDye != -1;
    const bool visible = focusFragment == -1 || dyeEntry;
    if (mSettingsView->mIsVisible != visible)
        mSettingsView->setIsVisible(visible);
}

} // namespace velmor
