// The side panels of a lane view: the fragment editor and the buffer-and-dyes panel.
//
// The buffer-and-dyes panel class is not part of the program yet. Until it is, that panel is
// never open, so showing, laying out and closing it has nothing to act on.
#include "sample/SampleView.h"

#include "sample/FragmentView.h"
#include "ui/Layout.h"

namespace velmor {

namespace {

// Takes an open editor and its widgets out of the collection, then lets it go.
void closeEditor(std::shared_ptr<FragmentView>& editor) {
    if (!editor)
        return;
    editor->close();
    editor.reset();
}

} // namespace

void SampleView::showFragmentEditor(int i) {
    if (!mSample || !mSample->isFragIndex(i)) {
        closeEditor(mFragEditor);
        return;
    }
    if (mSample->mFragments[size_t(i)].mDye != -1) {
        closeEditor(mFragEditor);
        openSettingsView(true);
        return;
    }
    openFragEditor();
    mFragEditor->setFragment(mSample, i);
}

void SampleView::openFragEditor() {
    if (mFragEditor)
        return;
    auto editor = std::make_shared<FragmentView>();
    const Rectf rect(glm::vec2(0), kLayout.mFragmentViewSize);
    editor->setFrame(rect + glm::vec2(mBounds.x2 + kLayout.mSampleToSettingsViewGap, mBounds.y1));
    // The first layout builds the editor's widgets.
    editor->setBounds(rect);
    editor->mSampleView = std::dynamic_pointer_cast<SampleView>(shared_from_this());
    editor->setParent(shared_from_this());
    mFragEditor = editor;
}

void SampleView::openSettingsView(bool open) {
    if (open) {
        if (mSettingsView)
            return;
        closeEditor(mFragEditor);
        // No buffer-and-dyes panel to make yet.
        return;
    }
    mSettingsView.reset();
}

void SampleView::closePanels() {
    closeEditor(mFragEditor);
    mSettingsView.reset();
}

void SampleView::layoutSettingsView() {}

void SampleView::showSettingsViewFor(int /*focusFragment*/) {}

} // namespace velmor
