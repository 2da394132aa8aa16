/*
 * Test double for GelViewHost that records what a panel reports: each changed sample in order, a
 * count of gel changes and each lane asked to be selected, while detail-view updates are dropped.
 */
#pragma once

#include "model/Sample.h"
#include "sample/GelViewHost.h"

#include <memory>
#include <vector>

namespace velmor::test {

// Records what the panels tell the gel view.
class FakeGelViewHost : public GelViewHost {
public:
    std::vector<std::shared_ptr<Sample>> mSampleChanges;
    int mGelChanges = 0;
    std::vector<int> mSelectedLanes;

    void sampleDidChange(std::shared_ptr<Sample> sample) override { mSampleChanges.push_back(sample); }
    void gelDidChange() override { ++mGelChanges; }
    void selectMicrotube(int lane) override { mSelectedLanes.push_back(lane); }
    void updateGelDetailViewContent(std::shared_ptr<SampleView>) override {}
};

} // namespace velmor::test
