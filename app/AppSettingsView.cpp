/*
 * Builds and draws the settings pop-up. setup loads the joining-line image and adds two checkbox
 * rows bound to the gel view, then the file-command buttons; addRow stacks each row one step
 * higher, and close takes the view out. Rows reach the pop-up through a weak pointer and the
 * application through VelmorApp::mInstance. setup calls shared_from_this, so the view must already
 * be owned by a shared_ptr.
 */
#include "app/AppSettingsView.h"

#include "app/VelmorApp.h"
#include "gel/GelRender.h"
#include "gel/GelView.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "ui/ButtonView.h"
#include "ui/CheckboxView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <algorithm>
#include <functional>

namespace velmor {

namespace {

constexpr ColorA kRowFillColor(0.95f, 0.95f, 0.95f, 1);

// A file command: the prompt runs inside the click, the pop-up closes at the next update (closing
// here would release the row whose click is running).
std::function<void()> fileCommand(void (VelmorApp::*prompt)()) {
    return [prompt] {
        VelmorApp* app = VelmorApp::mInstance;
        if (!app)
            return;
        (app->*prompt)();
        app->mCloseSettingsViewOnUpdate = true;
    };
}

} // namespace

void AppSettingsView::setup(std::shared_ptr<GelView> gelView) {
    mGelView = std::move(gelView);
    mLineImage = kLayout.uiImage("app-settings-line.png", &mLineImageScale);
    if (mLineImage) {
        int scale = std::max(mLineImageScale, 1);
        // Pixel size divided by the image scale, clamped to at least 1, gives points: a 40×60
        // image at scale 2 gives a 20×30 rect.
        Rectf rect(0, 0, float(mLineImage->getWidth() / scale), float(mLineImage->getHeight() / scale));
        rect.offset(-kLayout.mAppSettingsLineOffset);
        // Moving up by its own height puts the image wholly above the offset point, because
        // negative y is above the button.
        rect.offset(glm::vec2(0, -rect.getHeight()));
        mLineRect = snapToPixel(rect);
    }

    // A strong capture would form a cycle, since the view owns its rows. Once the view is gone,
    // getters read false and setters do nothing.
    std::weak_ptr<AppSettingsView> weakSelf = std::dynamic_pointer_cast<AppSettingsView>(shared_from_this());
    auto gelViewOf = [weakSelf]() -> std::shared_ptr<GelView> {
        auto self = weakSelf.lock();
        return self ? self->mGelView : nullptr;
    };

    auto render = std::make_shared<CheckboxView>();
    render->setup(kRenderLabel);
    render->mGetter = [gelViewOf] {
        auto gelView = gelViewOf();
        // Render counts as on whenever the gel view holds a renderer.
        return gelView && gelView->mGelRender != nullptr;
    };
    render->mSetter = [gelViewOf](bool on) {
        if (auto gelView = gelViewOf())
            gelView->enableGelRender(on);
    };
    addRow(render);

    auto loupe = std::make_shared<CheckboxView>();
    loupe->setup(kLoupeLabel);
    loupe->mGetter = [gelViewOf] {
        auto gelView = gelViewOf();
        return gelView && gelView->mLoupeOnHover;
    };
    loupe->mSetter = [gelViewOf](bool on) {
        if (auto gelView = gelViewOf())
            gelView->enableLoupeOnHover(on);
    };
    addRow(loupe);

    auto makeButton = [this](const std::string& label, std::function<void()> click) {
        auto button = std::make_shared<ButtonView>();
        button->setup(label, pixelScaleOf(getWindowContentScale()));
        button->mClickFunction = std::move(click);
        button->mCornerRadius = kLayout.mAppSettingsButtonCornerRadius;
        button->mFillColor = kRowFillColor;
        return button;
    };
    VelmorApp* app = VelmorApp::mInstance;
    // Whether the row exists is decided once, at setup; afterwards mEnabledFunction disables it if
    // the selection goes away.
    if (app && app->isSampleSelected()) {
        auto saveSample =
            makeButton(kSaveSampleLabel, fileCommand(&VelmorApp::promptUserToSaveSelectedSample));
        saveSample->mEnabledFunction = [] {
            VelmorApp* app = VelmorApp::mInstance;
            return app && app->isSampleSelected();
        };
        addRow(saveSample);
    }
    addRow(makeButton(kSaveGelLabel, fileCommand(&VelmorApp::promptUserToSaveGel)));
    addRow(makeButton(kOpenLabel, fileCommand(&VelmorApp::promptUserToOpenFile)));
}

void AppSettingsView::addRow(const std::shared_ptr<View>& row) {
    row->setParent(shared_from_this());
    Rectf frame = row->mFrame;
    // Row n's lower-left goes to y = -(first + step·n). With first 30 and step 25, row 2 sits at y
    // = -80.
    glm::vec2 lowerLeft(0, -(kLayout.mAppSettingsFirstRowY + kLayout.mAppSettingsRowStep * float(mNumRows)));
    frame.offset(lowerLeft - frame.getLowerLeft());
    row->setFrame(frame);
    ++mNumRows;
}

void AppSettingsView::draw() {
    if (!mLineImage)
        return;
    gl::ScopedColor color(ColorA::white());
    gl::draw(mLineImage, mLineRect);
}

void AppSettingsView::close() {
    // The strong reference keeps this view alive while the collection releases it during the call.
    auto self = shared_from_this();
    if (mCollection && mCollection->removeView(self))
        return;
    // Never listed (a parent outside any collection): still leave the parent.
    setParent(nullptr);
}

} // namespace velmor
