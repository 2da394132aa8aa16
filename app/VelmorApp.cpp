#include "app/VelmorApp.h"

#include "app/AppPlacement.h"
#include "app/AppSettingsView.h"
#include "gel/GelRender.h"
#include "gel/GelTimeline.h"
#include "gel/GelView.h"
#include "model/Config.h"
#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/desktop/Assets.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/gfx/State.h"
#include "platform/text/TextureFont.h"
#include "sample/MolecularSim.h"
#include "ui/ButtonView.h"
#include "ui/Layout.h"
#include "ui/UIFont.h"

#include <cstdlib>
#include <iostream>

namespace velmor {

VelmorApp* VelmorApp::mInstance = nullptr;

namespace {

// A button showing the interface image `imageName`, listed on top of views and placed by
// frameFor (window size, button size) now and on every resize.
std::shared_ptr<ButtonView> makeCornerButton(ViewCollection& views, const std::string& imageName,
                                             Rectf (*frameFor)(glm::vec2, glm::vec2)) {
    int scale = 1;
    auto image = kLayout.uiImage(imageName, &scale);
    auto button = std::make_shared<ButtonView>();
    button->setup(image, scale);
    views.addView(button);
    button->mLayoutFunction = [frameFor](ButtonView& b) {
        b.setFrame(frameFor(glm::vec2(velmor::getWindowSize()), b.mFrame.getSize()));
    };
    button->mLayoutFunction(*button);
    return button;
}

// Key codes of the Command shortcuts (lower-case letters).
constexpr int kKeyL = 'l';
constexpr int kKeyO = 'o';
constexpr int kKeyR = 'r';
constexpr int kKeyS = 's';

} // namespace

VelmorApp::VelmorApp() {
    mInstance = this;
    // A save past the file-size limit then fails like any other (EFBIG) instead of ending the
    // program. The disposition holds on every thread the window, panels or GL driver start, and
    // covers console lines written to a file at the limit too.
    ignoreFileSizeSignal();
    mFileWatch.setInterval(1.f);
}

VelmorApp::~VelmorApp() {
    // Nothing below the application may reach it, its fonts or its watcher any more.
    setUIFontProvider({});
    setModalDialogEndedHandler(nullptr);
    mInstance = nullptr;
}

void VelmorApp::prepareSettings(Settings* settings) {
    settings->setResizable(kConfig.mEnableWindowResize);
    settings->setHighDensityDisplayEnabled(kConfig.mEnableHighDensityDisplay);
    settings->setTitle(kName);
    setProgramName(kName);
}

std::shared_ptr<gl::TextureFont> VelmorApp::getUIFont(int scale, int* outScale) const {
    int fontScale = scale == 2 ? 2 : 1;
    if (outScale)
        *outScale = fontScale;
    return fontScale == 2 ? mUIFont2x : mUIFont;
}

boost::filesystem::path VelmorApp::calcOverloadedAssetPath() const {
    if (const char* root = std::getenv("VELMORSRCROOT"))
        return boost::filesystem::path(root) / ".." / "assets";
    const auto& dirs = getAssetDirectories();
    if (dirs.empty()) {
        std::cerr << "Failed to find any asset directories" << std::endl;
        return {};
    }
    return dirs.front();
}

void VelmorApp::setup() {
    mOverloadedAssetPath = calcOverloadedAssetPath();
    // Key releases made while a panel had the focus never reach the window, and clicks made on
    // the window meanwhile are only read now: they were meant for nothing here.
    setModalDialogEndedHandler([this] {
        releaseModifierKeys();
        discardQueuedMouseButtons();
    });
    setWindowSize(int(kLayout.mWindowSize.x), int(kLayout.mWindowSize.y));
    makeGel();
    makeSettingsBtn();
    makeHelpBtn();
    makeFonts();
    registerTuningFiles();
}

void VelmorApp::makeGel() {
    auto gel = std::make_shared<Gel>();
    gel->setLayout(kLayout.mGelSize.x, kLayout.mGelSize.y, kLayout.mGelNumLanes, kLayout.mGelYMargin);
    mGelView = std::make_shared<GelView>();
    mGelView->mModifierKeysFunction = [this] { return unsigned(mModifierKeys); };
    // Its renderer loads the shaders and render tuning at once and reloads them as they change.
    mGelView->setRenderFiles(&mFileWatch, mOverloadedAssetPath);
    mGelView->setup(gel);
    mViews.addView(mGelView);
    mGelView->mLayoutFunction = [](GelView& view) {
        Rectf frame = view.mFrame;
        frame.moveULTo(calcGelViewPos(glm::vec2(velmor::getWindowSize())));
        view.setFrame(frame);
    };
    mGelView->mLayoutFunction(*mGelView);
    addTimelineUnderGel(mGelView);
    loadLadder();
}

void VelmorApp::loadLadder() {
    try {
        boost::filesystem::path palette = getAssetPath("palette");
        boost::filesystem::path path =
            palette.empty() ? boost::filesystem::path("1kbladder.xml") : palette / "1kbladder.xml";
        std::shared_ptr<Sample> sample;
        load(path, nullptr, &sample);
        mGelView->mGel->setSample(sample, 0);
        mGelView->gelDidChange();
    } catch (...) {
        std::cerr << "ERROR loading 1kb ladder" << std::endl;
    }
}

void VelmorApp::makeSettingsBtn() {
    mSettingsButton = makeCornerButton(mViews, "settings.png", calcSettingsButtonFrame);
    mSettingsButton->mClickFunction = [this] { toggleSettingsView(); };
}

void VelmorApp::toggleSettingsView() {
    if (std::shared_ptr<AppSettingsView> open = mSettingsView) {
        open->close();
        mSettingsView = nullptr;
        return;
    }
    auto view = std::make_shared<AppSettingsView>();
    view->setup(mGelView);
    view->setParent(mSettingsButton);
    mSettingsView = view;
}

void VelmorApp::makeHelpBtn() {
    // The guide ships in the asset folder; keep the compiled-in URL when it is not found.
    boost::filesystem::path guide = getAssetPath("help/index.html");
    if (!guide.empty())
        gConfig.mHelpURL = fileURLFromPath(guide.string());
    mHelpButton = makeCornerButton(mViews, "help.png", calcHelpButtonFrame);
    mHelpButton->mClickFunction = [this] { openHelpPage(); };
}

void VelmorApp::openHelpPage() const {
    openUrl(kConfig.mHelpURL);
}

void VelmorApp::makeFonts() {
    mUIFont = gl::TextureFont::create(Font(kLayout.mUIFontName, float(kLayout.mUIFontSize)));
    mUIFont2x = gl::TextureFont::create(Font(kLayout.mUIFontName, float(2 * kLayout.mUIFontSize)));
    setUIFontProvider([this](int scale, int* outScale) { return getUIFont(scale, outScale); });
}

void VelmorApp::registerTuningFiles() {
    boost::filesystem::path tuning = mOverloadedAssetPath / "tuning";
    mFileWatch.loadJson(tuning / "molecular-sim.json", mWatchToken,
                        [](JsonTree tree) { MolecularSim::gTuning.load(tree); });
    mFileWatch.loadJson(tuning / "gel-sim.json", mWatchToken, [this](JsonTree tree) {
        GelSim::gTuning.load(tree);
        if (std::shared_ptr<GelView> gelView = mGelView) {
            if (gelView->mGel)
                gelView->mGel->syncBandsToSamples();
            gelView->gelDidChange();
        }
    });
}

void VelmorApp::update() {
    showQueuedMessages();
    mFileWatch.update();
    // A fixed step: the animation advances the same per frame whatever the frame rate.
    mViews.tick(0.1f);
    if (mCloseSettingsViewOnUpdate) {
        if (mSettingsView) {
            mSettingsView->close();
            mSettingsView = nullptr;
        }
        mCloseSettingsViewOnUpdate = false;
    }
}

void VelmorApp::draw() {
    gl::clear(ColorA(1, 1, 1, 1), true);
    mViews.draw();
    ++mFramesDrawn;
}

void VelmorApp::queueMessage(std::string primary, std::string secondary) {
    mQueuedMessages.push_back({std::move(primary), std::move(secondary), mFramesDrawn});
}

void VelmorApp::showQueuedMessages() {
    // A message is modal: the window is not drawn while it is up, so it must not stand over a
    // picture of the panel it follows.
    while (!mQueuedMessages.empty() && mQueuedMessages.front().framesDrawn < mFramesDrawn) {
        QueuedMessage message = std::move(mQueuedMessages.front());
        mQueuedMessages.erase(mQueuedMessages.begin());
        showMessage(message.primary, message.secondary);
    }
}

void VelmorApp::resize() {
    mViews.resize();
}

void VelmorApp::mouseDown(MouseEvent event) {
    mViews.mouseDown(event);
    std::shared_ptr<View> pressed = mViews.mMouseDownView;
    if (!pressed)
        mViews.setKeyboardFocusView(nullptr);
    // The settings button's own click toggles the pop-up; a flag as well would close it twice.
    bool onSettingsButton =
        pressed && mSettingsButton && (pressed == mSettingsButton || pressed->hasAncestor(mSettingsButton));
    if (mSettingsView && !onSettingsButton)
        mCloseSettingsViewOnUpdate = true;
}

void VelmorApp::mouseUp(MouseEvent event) {
    mViews.mouseUp(event);
}

void VelmorApp::mouseMove(MouseEvent event) {
    mViews.mouseMove(event);
}

void VelmorApp::mouseDrag(MouseEvent event) {
    mViews.mouseDrag(event);
}

void VelmorApp::keyDown(KeyEvent event) {
    mModifierKeys = int(event.getModifiers() & kModifierMask);
    if (event.isMetaDown())
        runShortcut(event);
    // Read after the shortcut, which may change the focus, and held: the handler may close it.
    if (std::shared_ptr<View> focus = mViews.mKeyboardFocusView)
        focus->keyDown(event);
    if (std::shared_ptr<GelView> gelView = mGelView)
        gelView->keyDown(event);
}

void VelmorApp::keyUp(KeyEvent event) {
    mModifierKeys = int(event.getModifiers() & kModifierMask);
    if (std::shared_ptr<View> focus = mViews.mKeyboardFocusView)
        focus->keyUp(event);
    if (std::shared_ptr<GelView> gelView = mGelView)
        gelView->keyUp(event);
}

void VelmorApp::runShortcut(const KeyEvent& event) {
    std::shared_ptr<GelView> gelView = mGelView;
    switch (event.getCode()) {
    case kKeyL:
        if (gelView)
            gelView->enableLoupeOnHover(!gelView->mLoupeOnHover);
        break;
    case kKeyO:
        mCloseSettingsViewOnUpdate = true;
        promptUserToOpenFile();
        break;
    case kKeyR:
        if (gelView)
            gelView->enableGelRender(!gelView->mGelRender);
        break;
    case kKeyS:
        mCloseSettingsViewOnUpdate = true;
        if (event.isAltDown())
            promptUserToSaveSelectedSample();
        else
            promptUserToSaveGel();
        break;
    default:
        break;
    }
}

} // namespace velmor
