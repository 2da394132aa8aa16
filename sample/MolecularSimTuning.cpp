#include "sample/MolecularSimTuning.h"

#include "platform/core/JsonTree.h"
#include "sample/MolecularSim.h"

#include <variant>

namespace velmor {

// Constant-initialised, so the defaults hold before the first frame.
constinit MolecularSimTuning MolecularSim::gTuning;

namespace {

using Field =
    std::variant<float MolecularSimTuning::*, int MolecularSimTuning::*, bool MolecularSimTuning::*>;

struct Entry {
    const char* mKey;
    Field mField;
};

const Entry kEntries[] = {
    {"BulletTimeScale", &MolecularSimTuning::BulletTimeScale},
    {"PartSimIsOldAgeDeathEnabled", &MolecularSimTuning::PartSimIsOldAgeDeathEnabled},
    {"NumPartsPerMassHigh", &MolecularSimTuning::NumPartsPerMassHigh},
    {"NumPartsExp", &MolecularSimTuning::NumPartsExp},
    {"FadeInStep", &MolecularSimTuning::FadeInStep},
    {"FadeOutStep", &MolecularSimTuning::FadeOutStep},
    {"MaxAge", &MolecularSimTuning::MaxAge},
    {"RadiusMin", &MolecularSimTuning::RadiusMin},
    {"RadiusMax", &MolecularSimTuning::RadiusMax},
    {"AggregateCullPopEps", &MolecularSimTuning::AggregateCullPopEps},
    {"MaxAgeMisfitAggregate", &MolecularSimTuning::MaxAgeMisfitAggregate},
    {"Jitter", &MolecularSimTuning::Jitter},
    {"PartMinPickRadius", &MolecularSimTuning::PartMinPickRadius},
    {"MultimerAdhereOverlapFrac", &MolecularSimTuning::MultimerAdhereOverlapFrac},
    {"DebugSliceAllMolecules", &MolecularSimTuning::DebugSliceAllMolecules},
};

struct Assign {
    MolecularSimTuning& mTuning;
    const JsonTree& mNode;
    void operator()(float MolecularSimTuning::*f) const { mTuning.*f = mNode.getValue<float>(); }
    void operator()(int MolecularSimTuning::*f) const { mTuning.*f = mNode.getValue<int>(); }
    // A true/false field goes through the integer conversion: 0 is false, any other integer true.
    void operator()(bool MolecularSimTuning::*f) const { mTuning.*f = mNode.getValue<int>() != 0; }
};

} // namespace

void MolecularSimTuning::load(const JsonTree& json) {
    for (const Entry& e : kEntries)
        if (json.hasChild(e.mKey))
            std::visit(Assign{*this, json.getChild(e.mKey)}, e.mField);
}

} // namespace velmor
