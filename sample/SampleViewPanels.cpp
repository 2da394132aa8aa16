// The side panels of a lane view: the fragment editor and the buffer-and-dyes panel.
//
// Neither panel class is part of the program yet. Until they are, no panel is ever open, so
// showing, laying out and closing one has nothing to act on; the choice of which panel suits a
// fragment is made here already, so the views around it behave as they will with the panels.
#include "sample/SampleView.h"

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
    if (open) {
        if (mSettingsView)
            return;
        mFragEditor.reset();
        // No buffer-and-dyes panel to make yet.
        return;
    }
    mSettingsView.reset();
}

void SampleView::closePanels() {
    mFragEditor.reset();
    mSettingsView.reset();
}

void SampleView::layoutSettingsView() {}

void SampleView::showSettingsViewFor(int /*focusFragment*/) {}

} // namespace velmor
