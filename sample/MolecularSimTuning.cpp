/*
 * Binds each key of "molecular-sim.json" to its MolecularSimTuning field and defines the one
 * shared instance the animation reads. load hands this table to readJsonFields, which writes the
 * parsed values into the struct.
 */
#include "sample/MolecularSimTuning.h"

#include "platform/core/JsonFields.h"
#include "sample/MolecularSim.h"

namespace velmor {

// Constant-initialised, so the defaults hold before the first frame.
constinit MolecularSimTuning MolecularSim::gTuning;

namespace {

// Every key is spelled as its field; AggregateMisfitCullRate and NumCirclePoints have no entry, so
// no file can change them.
const JsonField<MolecularSimTuning, float, int, bool> kFields[] = {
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

} // namespace

// Applies the table to *this, so only keys in the table can change a field.
void MolecularSimTuning::load(const JsonTree& json) {
    readJsonFields(json, kFields, *this);
}

} // namespace velmor
