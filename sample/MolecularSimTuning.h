#pragma once

namespace velmor {

class JsonTree;

// The constants of the molecule animation, overwritten key by key from "molecular-sim.json".
// Fields are named after their keys; the two without a key keep their compiled-in values.
struct MolecularSimTuning {
    float BulletTimeScale = 0.1f; // time step factor while the pointer is over the view
    bool PartSimIsOldAgeDeathEnabled = false;
    int NumPartsPerMassHigh = 50;
    float NumPartsExp = 0.5f;
    float FadeInStep = 0.05f;
    float FadeOutStep = 0.05f;
    float MaxAge = 30000.f;
    float RadiusMin = 2.f;
    float RadiusMax = 32.f;
    float AggregateMisfitCullRate = 1.f / 60.f; // not read from the file
    int AggregateCullPopEps = 0;
    float MaxAgeMisfitAggregate = 900.f;
    float Jitter = 0.75f;
    float PartMinPickRadius = 8.f;
    int NumCirclePoints = 32; // not read from the file; used once, for the shared unit circle
    float MultimerAdhereOverlapFrac = 0.1f;
    bool DebugSliceAllMolecules = false;

    // Applies a parsed "molecular-sim.json" key by key; throws ExcNonConvertible at the first
    // value that does not convert, keeping the keys read before it. Bools are read as integers.
    void load(const JsonTree& json);

    bool operator==(const MolecularSimTuning&) const = default;
};

} // namespace velmor
