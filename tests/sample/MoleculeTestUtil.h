#pragma once

#include "model/GelSimTuning.h"
#include "model/Sample.h"
#include "platform/core/Rand.h"
#include "sample/MolecularSim.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velmor::testing {

// Restores both tuning records and the shared generator, which starts each test as a
// default-constructed one so draws from it are reproducible.
class MoleculeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedSim = MolecularSim::gTuning;
        mSavedGel = GelSim::gTuning;
        mSavedBase = Rand::sBase;
        Rand::sBase = Rand();
    }
    void TearDown() override {
        MolecularSim::gTuning = mSavedSim;
        GelSim::gTuning = mSavedGel;
        Rand::sBase = mSavedBase;
    }
    static MolecularSimTuning& tuning() { return MolecularSim::gTuning; }

private:
    MolecularSimTuning mSavedSim;
    GelSim::Tuning mSavedGel;
    Rand mSavedBase;
};

inline Sample::Fragment dnaFragment(int bases, float mass, std::vector<float> weights = {1.f}) {
    Sample::Fragment f;
    f.mBases = bases;
    f.mMass = mass;
    f.mAggregate.mWeights = std::move(weights);
    return f;
}

inline Sample::Fragment dyeEntry(int dye, float mass) {
    Sample::Fragment f;
    f.mDye = dye;
    f.mMass = mass;
    return f;
}

inline std::shared_ptr<Sample> makeSample(std::vector<Sample::Fragment> frags) {
    auto s = std::make_shared<Sample>();
    s->mFragments = std::move(frags);
    return s;
}

// A sim over (0, 0)-(w, h) showing sample, its generators seeded with seed.
inline void prepareSim(MolecularSim& sim, float w, float h, std::shared_ptr<Sample> sample,
                       uint32_t seed = 214) {
    sim.mRandSeed = seed;
    sim.mRand = Rand(seed);
    sim.setBounds(Rectf(0, 0, w, h));
    sim.setSample(std::move(sample), nullptr);
}

inline int liveCount(const MolecularSim& sim) {
    int n = 0;
    for (const MolecularSim::Part& p : sim.mParts)
        n += p.mAlive ? 1 : 0;
    return n;
}

// How many outputs lie between two states of one generator's sequence; -1 past limit.
inline int drawsBetween(Rand before, const Rand& after, int limit = 5000) {
    for (int k = 0; k <= limit; ++k) {
        Rand a = before;
        Rand b = after;
        bool same = true;
        for (int j = 0; j < 4 && same; ++j)
            same = a.nextUint() == b.nextUint();
        if (same)
            return k;
        before.nextUint();
    }
    return -1;
}

// A live, old, motionless part of fragment frag with n members, inside a 400 x 400 area.
inline MolecularSim::Part oldPart(int frag, int members = 1) {
    MolecularSim::Part p;
    p.mFrag = frag;
    p.mLoc = {200, 200};
    p.mSize = {2, 2};
    p.mAge = 1000;
    p.mFade = 0.5f;
    p.mLength = 1;
    for (int k = 0; k < members; ++k)
        p.mMulti.push_back({glm::vec2(float(k), 0), 0.f});
    return p;
}

} // namespace velmor::testing
