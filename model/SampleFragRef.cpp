#include "model/SampleFragRef.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velmor {

bool SampleFragRef::isValid() const {
    return mSample && mSample->isFragIndex(mFrag);
}

bool SampleFragRef::isValidIn(const std::shared_ptr<Sample>& s) const {
    return isValid() && mSample.get() == s.get();
}

bool SampleFragRef::isa(const std::shared_ptr<Sample>& s0, int frag) const {
    // Origin links never form a cycle when made by the program; the visited list keeps a
    // cycle made by hand from hanging the walk.
    std::vector<std::pair<const Sample*, int>> visited;
    const Sample* s = s0.get();
    while (true) {
        if (s == mSample.get() && frag == mFrag)
            return true;
        if (!s || !s->isFragIndex(frag))
            return false;
        std::pair<const Sample*, int> here{s, frag};
        if (std::find(visited.begin(), visited.end(), here) != visited.end())
            return false;
        visited.push_back(here);
        const Sample::Fragment& f = s->mFragments[frag];
        if (!f.mOriginSample)
            return false;
        s = f.mOriginSample.get();
        frag = f.mOriginSampleFrag;
    }
}

bool SampleFragRef::setToOrigin() {
    if (!isValid())
        return false;
    const Sample::Fragment& f = mSample->mFragments[mFrag];
    if (!f.mOriginSample)
        return false;
    // Copy before assigning: f lives in the sample mSample may be the last owner of.
    std::shared_ptr<Sample> origin = f.mOriginSample;
    int originFrag = f.mOriginSampleFrag;
    mSample = std::move(origin);
    mFrag = originFrag;
    return true;
}

} // namespace velmor
