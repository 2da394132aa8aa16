#pragma once

#include "model/Sample.h"

#include <memory>

namespace velmor {

// One fragment of one sample. The selection and the rollover are each one shared
// SampleFragRef, so an assignment is seen by every view holding it.
struct SampleFragRef {
    std::shared_ptr<Sample> mSample;
    int mFrag = -1;

    SampleFragRef() = default;
    SampleFragRef(std::shared_ptr<Sample> s, int frag) : mSample(std::move(s)), mFrag(frag) {}

    // mSample is set and mFrag indexes one of its fragments.
    bool isValid() const;
    // Valid, and mSample is the very object s points to.
    bool isValidIn(const std::shared_ptr<Sample>& s) const;
    // (s, frag) is this reference, or leads to it through origin links.
    bool isa(const std::shared_ptr<Sample>& s, int frag) const;
    // Re-points to the origin of the referenced fragment when it has one.
    bool setToOrigin();

    void clear() { *this = SampleFragRef(); }
    bool operator==(const SampleFragRef&) const = default;
};

} // namespace velmor
