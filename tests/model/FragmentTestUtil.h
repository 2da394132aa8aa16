/*
 * Builds one test fragment, either DNA with given bases and mass (50 by default) or a dye entry
 * with given mass.
 */
#pragma once

#include "model/Sample.h"

namespace velmor::test {

inline Sample::Fragment dnaFrag(int bases, float mass = 50.f) {
    Sample::Fragment f;
    f.mBases = bases;
    f.mMass = mass;
    return f;
}

inline Sample::Fragment dyeFrag(int dye, float mass) {
    Sample::Fragment f;
    f.mDye = dye;
    f.mMass = mass;
    return f;
}

} // namespace velmor::test
