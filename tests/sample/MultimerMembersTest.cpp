// Where the members of a new multimer go: each one sticks to an earlier member picked from the
// sim's own generator, one member diameter away.
#include "MoleculeTestUtil.h"

#include <cmath>
#include <cstdint>

using namespace velmor;
using namespace velmor::testing;

namespace {

using Part = MolecularSim::Part;

class MultimerMembersTest : public MoleculeTest {};

// One float draw as the molecules take it: the output in single precision, times 2^-32.
float unitFloat(uint32_t u) {
    return float(u) * 0x1p-32f;
}

// The member a new one sticks to: the output read as a signed 32-bit value, widened with its
// sign to 64 bits, then taken unsigned modulo the members so far.
size_t stuckTo(uint32_t u, size_t members) {
    return size_t(uint64_t(int64_t(int32_t(u))) % uint64_t(members));
}

TEST_F(MultimerMembersTest, EachNewMemberSticksToTheMemberItsDrawPicks) {
    constexpr size_t kMembers = 12;
    std::vector<float> weights(kMembers, 0.f);
    weights.back() = 1.f;
    MolecularSim sim;
    prepareSim(sim, 400, 400, makeSample({dnaFragment(1000, 100, weights)}));

    // Draws where a plain u % count would pick another member: the test must meet some.
    int telling = 0;
    for (int n = 0; n < 10; ++n) {
        Rand stream = sim.mRand;
        Part p = sim.randomPart(0);
        ASSERT_EQ(p.mMulti.size(), kMembers);

        // Location, heading, age, angle, length and the weight walk come first.
        for (int k = 0; k < 7; ++k)
            stream.nextUint();
        std::vector<glm::vec2> locs = {glm::vec2(0)};
        for (size_t m = 1; m < kMembers; ++m) {
            float angle = float(double(unitFloat(stream.nextUint())) * 6.283185307179586);
            uint32_t u = stream.nextUint();
            size_t k = stuckTo(u, m);
            telling += size_t(u % uint32_t(m)) != k ? 1 : 0;
            float a = unitFloat(stream.nextUint()) * 6.2831855f;
            locs.push_back(locs[k] + glm::vec2(std::cos(a), std::sin(a)));

            EXPECT_EQ(p.mMulti[m].mAngle, angle) << "part " << n << ", member " << m;
            EXPECT_NEAR(p.mMulti[m].mLoc.x, locs[m].x, 1e-5f) << "part " << n << ", member " << m;
            EXPECT_NEAR(p.mMulti[m].mLoc.y, locs[m].y, 1e-5f) << "part " << n << ", member " << m;
        }
        EXPECT_EQ(drawsBetween(stream, sim.mRand), 0) << "part " << n;
    }
    EXPECT_GT(telling, 0);
}

} // namespace
