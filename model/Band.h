#pragma once

#include "platform/core/Color.h"
#include "platform/core/Rect.h"

#include <glm/vec2.hpp>

namespace velmor {

// One drawn band of one fragment (or multimer, or dye) in one lane. Built only by GelSim;
// read by the gel view, the loupes and the renderer.
struct Band {
    int mLane = -1;
    int mFragment = -1;
    int mDye = -1;
    int mBases = 0;     // DNA: the fragment's length (the multimer is mBases x mAggregate)
    int mAggregate = 1; // multimer size
    int mDegradeLoBases = 0;
    int mDegradeHiBases = 0;
    float mMass = 0.f;
    float mAspectRatio = 1.f;
    Color mFocusColor = Color::black();

    Rectf mRect;     // the body
    Rectf mUIRect;   // body grown by smears, flames and blur: picking and focus frames
    Rectf mWellRect; // the well the band started from

    float mSmearAbove = 0.f;
    float mSmearBelow = 0.f;
    glm::vec2 mSmearAboveBrightness = {1.f, 0.f}; // at the body's edge, at the smear's end
    glm::vec2 mSmearBelowBrightness = {1.f, 0.f};
    float mFlameHeight = 0.f;
    float mSmileHeight = 0.f;
    float mSmileExp = 0.f;
    int mBlur = 0;
    float mBrightness = 1.f;
    Color mColor = Color::white();

    int mRandSeed = 0;
    float mWellDamage = 0.f;
    int mWellDamageRandSeed = 0;
};

} // namespace velmor
