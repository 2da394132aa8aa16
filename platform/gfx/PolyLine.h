#pragma once

#include "platform/core/Rect.h"

#include <glm/vec2.hpp>
#include <vector>

namespace velmor {

// An ordered list of 2-D points, open or closed. As a polygon (contains, centroid,
// intersection) it is always taken as closed.
class PolyLine2f {
public:
    PolyLine2f() = default;
    explicit PolyLine2f(std::vector<glm::vec2> points, bool closed = false)
        : mPoints(std::move(points)), mClosed(closed) {}

    void push_back(glm::vec2 p) { mPoints.push_back(p); }
    size_t size() const { return mPoints.size(); }
    bool empty() const { return mPoints.empty(); }
    std::vector<glm::vec2>& getPoints() { return mPoints; }
    const std::vector<glm::vec2>& getPoints() const { return mPoints; }
    auto begin() const { return mPoints.begin(); }
    auto end() const { return mPoints.end(); }

    void setClosed(bool closed = true) { mClosed = closed; }
    bool isClosed() const { return mClosed; }

    // Strictly inside the polygon (even-odd rule); false for fewer than three points.
    bool contains(glm::vec2 p) const;
    // Absolute area of the polygon.
    float calcArea() const;
    // Area centroid; the mean of the points when the area is zero (or for fewer than three
    // points); (0, 0) when empty.
    glm::vec2 calcCentroid() const;

    // The polygons common to a and b, closed. Points of a that lie on b's boundary are kept.
    static std::vector<PolyLine2f> calcIntersection(const PolyLine2f& a, const PolyLine2f& b);
    static std::vector<PolyLine2f> calcIntersection(const PolyLine2f& a, const Rectf& r);

    bool operator==(const PolyLine2f&) const = default;

private:
    std::vector<glm::vec2> mPoints;
    bool mClosed = false;
};

// The convex hull of the points, not marked closed and without a repeated first point. With
// fewer than three distinct points it holds the distinct points (one or two, or none).
PolyLine2f calcConvexHull(const std::vector<glm::vec2>& points);
PolyLine2f calcConvexHull(const PolyLine2f& poly);

} // namespace velmor
