#pragma once

#include "model/Band.h"
#include "model/Buffer.h"
#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/core/Rect.h"

#include <vector>

// The electrophoresis model: pure functions of their arguments and kTuning, so bands can be
// recomputed from scratch at any change. All arithmetic is in 32-bit floats.
namespace velmor::GelSim {

// Run conditions for one sample.
struct Context {
    float mVoltage = 0.f;    // may be negative: bands then run upwards
    float mTime = 0.f;       // elapsed part of the run, 0..1
    float mLaneLength = 0.f; // points below the wells available for migration
    float mWellDamage = 0.f; // 0..1
    Buffer mGelBuffer = kBufferPresets[kBufferPresetTBE];
    Buffer mSampleBuffer = kBufferPresets[kBufferPresetTBE]; // carried along, unused
};

// Bands of fragment frag: one per multimer present for DNA, one for a dye with mass > 0.
std::vector<Band> fragToBands(const Sample& sample, int frag, Rectf well, int lane, Context ctx);

// How many bands fragToBands makes for the fragment, and for all fragments of the sample,
// without making them.
size_t countBands(const Sample::Fragment& fragment);
size_t countBands(const Sample& sample);
// Whether fragToBands makes the fragment a band of the multimer (a dye's band is a monomer's),
// without making it.
bool makesBandOf(const Sample::Fragment& fragment, int multimer);

// The band of the multimer-mer of a DNA fragment holding the given share of its mass.
Band fragAggregateToBand(int lane, int frag, const Sample::Fragment& f, int multimer, float share,
                         Context ctx, Rectf well);

// A copy of band with mRect, mUIRect, mWellRect, mSmearAbove and mSmearBelow filled in.
Band calcBandGeometry(Context ctx, Band band, Rectf well, float heightScale);

// Splits a degradation of 0..2: 0..1 fills lo, 1..2 fills hi.
void calcDegradeAsFrac(float degrade, float& lo, float& hi);

} // namespace velmor::GelSim
