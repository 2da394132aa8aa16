#pragma once

#include "model/Sample.h"
#include "model/SampleFragRef.h"
#include "platform/core/Color.h"
#include "platform/core/Rand.h"
#include "platform/core/Rect.h"
#include "platform/gfx/TriMesh.h"
#include "sample/MolecularSimTuning.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <vector>

namespace velmor {

// How long the pieces of a sample's fragments are at one point of the gel: a loupe's molecules
// are cut to these lengths.
struct DegradeFilter {
    std::map<int, int> mFragToBases; // fragment index in the handed-over sample -> bp

    bool operator==(const DegradeFilter&) const = default;
};

// The molecule animation of a sample view: a population of drifting molecules, spawned and culled
// per fragment in proportion to its mass and multimer weights. Loupes run it frozen (mTimeScale 0).
// Drawing and picking live in MoleculeDraw.cpp.
class MolecularSim {
public:
    // Its constants; loaded from "molecular-sim.json", read directly by the animation.
    static MolecularSimTuning gTuning;

    // Most members one molecule may have; weights from files can ask for hundreds.
    static constexpr int kMaxMembers = 64;

    // Most live molecules per 400 x 400 points of a view (an area scale of 1): 3011 in a lane
    // view, 467 in a loupe. A sample whose targets add up to more has them scaled down to this
    // sum. Targets grow with the area too, so a sample reaches the cap in every view or in none;
    // the largest normal samples (four dozen fragments at the top mass, about 2800 molecules
    // in a lane view) stay below it, so their populations are untouched.
    static constexpr float kMaxLivePartsPerArea = 2560.f;

    // Molecules of more members than the editor offers (7) draw each with kCoarseCirclePoints
    // points: they are clusters where members hide each other, and a lane view full of 64-mers
    // holds 21,000 members, at 33 vertices each over half a million.
    static constexpr int kMaxFineMembers = 7;
    static constexpr int kCoarseCirclePoints = 8;

    // Most members per 400 x 400 points, live molecules and dying ones each: a member is what
    // drawing costs (33 vertices by default). Seven times the molecule cap, so a view full of
    // 7-mers (the largest multimer the editor offers) never meets it; only samples of larger
    // multimers from files have their targets scaled down by members as well.
    static constexpr float kMaxLiveMembersPerArea = 7.f * kMaxLivePartsPerArea;

    // What the members of molecules of more than kMaxFineMembers may cover, in view areas,
    // every member counted (they overlap): such clusters of long fragments are larger than a
    // loupe, and drawing pays for every pixel of every member. Smaller molecules cover nothing
    // by this count, so only samples of larger multimers from files are scaled down by it.
    static constexpr float kMaxCoarseCoverage = 8.f;

    // Past kCoverThreshold view areas of cover, every member of every molecule counted (they
    // overlap, and drawing pays for each pixel of each), a frame draws only the topmost molecules
    // that cover kMaxDrawnCover view areas: the rest lie under that many layers. Long 7-mers at
    // the editor's limits (64 fragments of 14 kbp at the top mass) cover a lane view about 360
    // times and a loupe about 330. Normal samples stay below the threshold and draw every
    // molecule: the ladder under 1, four dozen fragments of 14 kbp at the top mass about 50,
    // lanes of the editors' fullest gel about 35, its loupes at most 75 even were every
    // fractional target to round up (about 50 as drawn).
    static constexpr float kCoverThreshold = 80.f;
    static constexpr float kMaxDrawnCover = 24.f;

    // The sim's view of one fragment, rebuilt by setSample.
    struct Frag {
        float mTargetPop = 20.f; // molecules before area scaling
        bool mIsDye = false;     // dye entries never have molecules
        glm::vec2 mSize{1, 1};   // half axes of a monomer
        float mDegradeHi = 0.f;  // longest visible length fraction
        float mDegradeLo = 0.f;  // shortest visible length fraction
        Color mColor{0, 0, 0};
        std::vector<float> mAggregate; // index k weights the (k+1)-mer
        float mAggregateSum = 0.f;
        float mMeanMembers = 1.f;       // members a new molecule has on average
        float mMeanCoarseMembers = 0.f; // the same counting only molecules of more than 7
    };

    // One molecule.
    struct Part {
        // One member of a multimer: offset in member diameters from the centre, own rotation.
        struct Multi {
            glm::vec2 mLoc{0, 0};
            float mAngle = 0.f;
        };

        int mFrag = -1; // -1 once its fragment was deleted
        glm::vec2 mLoc{0, 0};
        glm::vec2 mVel{0, 0};
        glm::vec2 mSize{0, 0}; // half axes, easing toward the fragment's
        float mAngle = 0.f;
        float mAngleVel = 0.f;
        Color mColor{0, 0, 0};
        float mAge = 0.f;
        float mFade = 0.f;
        bool mAlive = true;
        float mLengthRand = 0.f; // fixed at birth: place between the shortest and longest length
        float mLength = 1.f;     // visible length fraction
        std::vector<Multi> mMulti;

        // What its members cover in square points, each counted: what drawing it costs.
        double getCover() const;
        // translate(mLoc) * rotate(mAngle).
        glm::mat4 getRootTransform() const;
        // Maps the unit circle onto member k's ellipse in bounds space (picking sizes).
        glm::mat4 getTransform(int member) const;
        // All members, in the part's own frame, grown by inflate on every side.
        TriMeshRef makeMesh(ColorA color, float inflate) const;
        // Appends one member's (possibly cut) outline to mesh; rand is not used.
        void makeMesh_slice(const TriMeshRef& mesh, glm::vec2 size, float inflate, ColorA color,
                            Rand& rand) const;
    };

    std::shared_ptr<Sample> mSample;
    Rectf mBounds;
    Rand mRand; // spawning, culling, jitter; seeded with mRandSeed in the constructor
    std::vector<Frag> mFrags;
    std::vector<Part> mParts; // in drawing order
    float mAreaScale = 1.f;
    float mPopulationScale = 1.f;
    float mTimeScale = 1.f;
    uint32_t mRandSeed = 0; // seed of the per-tick population generator
    DegradeFilter mDegradeFilter;
    int mMaxLiveParts = int(kMaxLivePartsPerArea); // set by setBounds from the area
    // Members, set by setBounds: live molecules spawn only below it, and dying ones past it (or
    // past mMaxLiveParts of them) leave early, the faintest first.
    int mMaxLiveMembers = int(kMaxLiveMembersPerArea);
    // Area in square points, set by setBounds: live molecules spawn only while the large ones
    // cover less (see kMaxCoarseCoverage).
    float mMaxCoarseArea = kMaxCoarseCoverage * 160000.f;

    MolecularSim();

    void setBounds(const Rectf& bounds);
    // Adopts the sample and the filter (null empties it, the sim's own is kept, any other copied)
    // and rebuilds mFrags; a null sample keeps mFrags.
    void setSample(std::shared_ptr<Sample> sample, const DegradeFilter* filter);
    void tick(bool bulletTime);
    // A new molecule of fragment frag; not added.
    Part randomPart(int frag);
    // 100 ticks, then live parts fully shown and dead ones hidden.
    void preroll();
    // Removes fragment frag from the sim and the sample (the last takes its place); its molecules
    // become orphans and fade out.
    void deleteFragment(int frag);
    // The target count of every fragment at this tick: from its mass and the area, a fractional
    // target settled by the population generator, dye entries 0; scaled down when the sum passes
    // mMaxLiveParts, or when they would take more than mMaxLiveMembers members (see scaleTargets).
    void getTargets(std::vector<int>& targets) const;
    // Whether a dead molecule at full opacity ever fades to 0 with step: false only for a step
    // that no longer changes a float fade (or is not positive).
    static bool fadeOutEnds(float step);

    // The first part a frame draws: 0, or past kCoverThreshold the first of the topmost parts
    // that cover kMaxDrawnCover (see there).
    size_t getFirstDrawnPart() const;
    // One mesh of the parts drawn, outlines of the selected and hovered fragments under their
    // fills.
    TriMeshRef makeMoleculesMesh(const std::shared_ptr<SampleFragRef>& selection,
                                 const std::shared_ptr<SampleFragRef>& rollover) const;
    // The same mesh written over into, whose storage is reused.
    void makeMoleculesMesh(const std::shared_ptr<SampleFragRef>& selection,
                           const std::shared_ptr<SampleFragRef>& rollover, TriMesh& into) const;
    // Draws that mesh in one call; the mesh's storage is kept for the next frame.
    void draw(const std::shared_ptr<SampleFragRef>& selection,
              const std::shared_ptr<SampleFragRef>& rollover) const;
    // Index in mParts of the topmost molecule under p (bounds space), -1 for none.
    int pickPart(glm::vec2 p) const;
    // That molecule's mFrag (-1 for an orphan), -1 for none.
    int pickFragment(glm::vec2 p) const;
    // The background tinted by the sample's dyes; style 0 plain, 1 hovered, 2 pressed.
    Color getBackgroundColor(int style) const;
    void drawBackground(int style) const;
    // The part of frag with the largest fade above 0 (first on ties), or null.
    const Part* getRepresentativeOfFrag(int frag) const;
    // Draws that part centred at pos with its current rotation; nothing when there is none.
    void drawRepresentativeOfFrag(int frag, glm::vec2 pos) const;

private:
    bool isFragIndex(int i) const { return i >= 0 && i < int(mFrags.size()); }
    // The targets, what each fragment asks for (0 for dye entries, never NaN), and the slot
    // layout when asked for.
    void getTargets(std::vector<int>& targets, std::vector<float>& wants,
                    std::vector<size_t>* slotBase) const;
    // Targets whose sum is limit (or what the fragments ask for, if less), shared out in
    // proportion to what each fragment asks for, in fragment order: a fragment's count is the
    // growth of the running share rounded to the nearest, so no draw is needed, each count is
    // its share rounded up or down, and a fragment asking for a sliver usually gets none.
    void scaleTargets(std::vector<int>& targets, const std::vector<float>& wants, double limit) const;
    // Removes dying parts past mMaxLiveParts of them or mMaxLiveMembers of their members: the
    // faintest first (the earlier on ties), so a slow fade cannot heap them up.
    void boundTheDead();

    // What setSample worked each fragment's target count out from.
    struct TargetPopInputs {
        int mPerMassHigh = 0;
        float mExp = 0.f;
        float mMassHigh = 0.f;
        bool operator==(const TargetPopInputs&) const = default;
    };
    TargetPopInputs mTargetPopInputs;
    std::vector<float> mTargetPopMass;

    // What one tick decides about its fragments, kept so that the storage is reused.
    struct TickTables {
        std::vector<int> mTargets;
        std::vector<float> mWants;
        std::vector<int> mSpawners;    // the fragments with a target, in order
        std::vector<int> mCounted;     // the fragments with live parts at this tick
        std::vector<size_t> mSlotBase; // each fragment's first slot: one per weight, at least one
        // Zero between ticks: live parts per fragment and per slot, cull and misfit chances.
        std::vector<int> mLive;
        std::vector<int> mLiveBySlot;
        std::vector<float> mCullChance;
        std::vector<float> mMisfitChance;
        std::vector<size_t> mDead; // boundTheDead's order of leaving
    };
    TickTables mTables;

    // The targets and slot layout of the fragments as they are.
    void prepareTick();
    // One step of the population with those tables.
    void advance(bool bulletTime);
    // Fragment i's cull chance and its slots' misfit chances, from the counts.
    void setCullChances(size_t i);
    // The slot of a live part of fragment frag, -1 when its member count has none.
    long slotOf(size_t frag, const Part& p) const;

    // A fresh frame mesh every frame would hand hundreds of kilobytes back to the system and
    // fault them in again at the next frame.
    mutable TriMesh mFrameMesh;
};

} // namespace velmor
