#pragma once

namespace velmor {

class JsonTree;

// The realistic renderer's four tuning numbers ("gel-render.json"). Defaults are compiled in;
// a loaded file overrides them key by key.
struct GelRenderTuning {
    float mOvercookScaleX = 20;    // points of sideways overcook reach at amount 1
    float mOvercookScaleY = 30;    // points of vertical overcook reach at amount 1
    float mH2ODistortFaint = 0.5f; // grey-level factor of every band in plain water
    float mH2ODistortOvercook = 1; // overcook amount of the whole image in plain water

    // Reads the keys present in the tree, in the table's order. A value that is not a number
    // throws the tree's non-convertible error at that key; the fields read before it stay.
    void apply(const JsonTree& tree);
};

} // namespace velmor
