// The side panels of a lane view: the fragment editor and the buffer-and-dyes panel.
#include "sample/SampleView.h"

#include "sample/FragmentView.h"
#include "sample/SampleSettingsView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

namespace velmor {

namespace {

// Takes an open editor and its widgets out of the collection, then lets it go.
void closeEditor(std::shared_ptr<FragmentView>& editor) {
    // Null-safe, so callers close without checking first.
    if (!editor)
        return;
    editor->close();
    editor.reset();
}

} // namespace

void SampleView::showFragmentEditor(int i) {
    // No sample or an out-of-range index, including -1, closes the editor.
    if (!mSample || !mSample->isFragIndex(i)) {
        closeEditor(mFragEditor);
        return;
    }
    // Dye entries are edited in the buffer-and-dyes panel, so the editor gives way to it.
    if (mSample->mFragments[size_t(i)].mDye != -1) {
        closeEditor(mFragEditor);
        openSettingsView(true);
        return;
    }
    // An open editor is reused and only pointed at fragment i.
    openFragEditor();
    mFragEditor->setFragment(mSample, i);
}

void SampleView::openFragEditor() {
    if (mFragEditor)
        return;
    auto editor = std::make_shared<FragmentView>();
    const Rectf rect(glm::vec2(0), kLayout.mFragmentViewSize);
    // Placed one gap to the right of the view, top-aligned with its bounds.
    editor->setFrame(rect + glm::vec2(mBounds.x2 + kLayout.mSampleToSettingsViewGap, mBounds.y1));
    // The first layout builds the editor's widgets.
    editor->setBounds(rect);
    editor->mSampleView = std::dynamic_pointer_cast<SampleView>(shared_from_this());
    editor->setParent(shared_from_this());
    mFragEditor = editor;
}

void SampleView::openSettingsView(bool open) {
    if (!open) {
        closeSettingsView();
        return;
    }
    // An open panel is left as it is; the toggle doesn't rebuild it.
    if (mSettingsView)
        return;
    // Only one side panel is open at a time.
    closeEditor(mFragEditor);
    auto self = std::dynamic_pointer_cast<SampleView>(shared_from_this());
    mSettingsView = std::make_shared<SampleSettingsView>();
    mSettingsView->setup(self);
    mSettingsView->setParent(self);
    // layout calls layoutSettingsView, which places the new panel.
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
    closeEditor(mFragEditor);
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
    // An open panel is hidden while a non-dye fragment has focus but isn't closed, so it reappears
    // when focus returns.
    const bool visible = focusFragment == -1 || dyeEntry;
    // setIsVisible is called only when visibility actually changes.
    if (mSettingsView->mIsVisible != visible)
        mSettingsView->setIsVisible(visible);
}

} // namespace velmor
