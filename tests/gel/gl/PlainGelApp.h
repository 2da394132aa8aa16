#pragma once
// The gel view as the program shows it (a root view at (208, 124) on a white window), the
// realistic renderer off: the plain-band pixel tests draw through it.
#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "ui/ViewCollection.h"

#include <memory>

namespace velmor {

class PlainGelApp : public App {
public:
    explicit PlainGelApp(int lanes = 7) : mLanes(lanes) {}

    ViewCollection mCollection;
    std::shared_ptr<Gel> mGel;
    std::shared_ptr<GelView> mView;

    void setup() override {
        mGel = std::make_shared<Gel>();
        mGel->setLayout(390, 520, mLanes, 20);
        mView = std::make_shared<GelView>();
        mView->setup(mGel);
        mCollection.addView(mView);
        mView->setFrame(Rectf(208, 124, 598, 644));
        mView->enableGelRender(false);
    }
    void update() override { mCollection.tick(0.1f); }
    void draw() override {
        gl::clear(ColorA::white());
        mCollection.draw();
    }
    void mouseMove(MouseEvent e) override { mCollection.mouseMove(e); }

private:
    int mLanes;
};

} // namespace velmor
