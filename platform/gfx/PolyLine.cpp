/*
 * Polygon math on PolyLine2f. Containment uses a crossing test, area and centroid use the shoelace
 * sum, and intersection and convex hull go through Boost.Geometry. Points are converted to double
 * polygons for Boost and back to float polylines. Boost's closing point is added by bg::correct
 * and removed again by fromRing.
 */
#include "platform/gfx/PolyLine.h"

#include <algorithm>
// Boost.Geometry's rescaling policy trips this warning once inlined; the value is set on every
// path that reads it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>

namespace velmor {
namespace {

namespace bg = boost::geometry;
// Doubles keep the clipping exact enough that points on a boundary stay on it.
using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point>;
using MultiPolygon = bg::model::multi_polygon<Polygon>;

// bg::correct closes the ring and fixes its orientation to what Boost's default polygon expects,
// whatever order the caller's points are in.
Polygon toPolygon(const std::vector<glm::vec2>& points) {
    Polygon poly;
    for (glm::vec2 p : points)
        bg::append(poly.outer(), Point(p.x, p.y));
    bg::correct(poly);
    return poly;
}

// Boost rings repeat their first point at the end; ours do not.
PolyLine2f fromRing(const Polygon::ring_type& ring) {
    std::vector<glm::vec2> pts;
    for (const Point& p : ring)
        pts.emplace_back(float(p.x()), float(p.y()));
    // The size check keeps a one-point ring intact.
    if (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    return PolyLine2f(std::move(pts), true);
}

// Twice the signed area; the modulo wraps the last edge back to the first point. Example: the unit
// square (0,0),(1,0),(1,1),(0,1) sums to 2, and calcArea halves that to 1.
double signedArea2(const std::vector<glm::vec2>& pts) {
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        glm::vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a;
}

} // namespace

// Each edge that straddles p's y and crosses the horizontal ray to p's right flips the result. The
// straddle test runs first, so b.y - a.y is never zero in the division.
bool PolyLine2f::contains(glm::vec2 p) const {
    if (mPoints.size() < 3)
        return false;
    bool inside = false;
    for (size_t i = 0, j = mPoints.size() - 1; i < mPoints.size(); j = i++) {
        glm::vec2 a = mPoints[i], b = mPoints[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float PolyLine2f::calcArea() const {
    if (mPoints.size() < 3)
        return 0;
    // The absolute value makes the area independent of point order.
    return float(std::abs(signedArea2(mPoints)) * 0.5);
}

glm::vec2 PolyLine2f::calcCentroid() const {
    if (mPoints.empty())
        return {0, 0};
    // Zero area (collinear points, or fewer than three) falls back to the mean of the points.
    double a2 = mPoints.size() < 3 ? 0 : signedArea2(mPoints);
    if (a2 == 0) {
        glm::dvec2 sum(0);
        for (glm::vec2 p : mPoints)
            sum += glm::dvec2(p);
        return glm::vec2(sum / double(mPoints.size()));
    }
    glm::dvec2 c(0);
    for (size_t i = 0; i < mPoints.size(); ++i) {
        glm::dvec2 p = mPoints[i], q = mPoints[(i + 1) % mPoints.size()];
        double cross = p.x * q.y - q.x * p.y;
        c += (p + q) * cross;
    }
    // a2 is twice the area, so 3 * a2 equals the 6A of the centroid formula; the sign cancels for
    // either orientation.
    return glm::vec2(c / (3 * a2));
}

std::vector<PolyLine2f> PolyLine2f::calcIntersection(const PolyLine2f& a, const PolyLine2f& b) {
    if (a.size() < 3 || b.size() < 3)
        return {};
    MultiPolygon out;
    bg::intersection(toPolygon(a.mPoints), toPolygon(b.mPoints), out);
    std::vector<PolyLine2f> result;
    for (const Polygon& p : out)
        result.push_back(fromRing(p.outer()));
    return result;
}

std::vector<PolyLine2f> PolyLine2f::calcIntersection(const PolyLine2f& a, const Rectf& r) {
    Rectf c = r.canonicalized();
    PolyLine2f box({c.getUpperLeft(), c.getUpperRight(), c.getLowerRight(), c.getLowerLeft()}, true);
    return calcIntersection(a, box);
}

// Duplicates are removed by exact equality before Boost sees the points. With under three left,
// the result is those points as an open polyline.
PolyLine2f calcConvexHull(const std::vector<glm::vec2>& points) {
    std::vector<glm::vec2> distinct;
    for (glm::vec2 p : points)
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end())
            distinct.push_back(p);
    if (distinct.size() < 3)
        return PolyLine2f(distinct);
    bg::model::multi_point<Point> mp;
    for (glm::vec2 p : distinct)
        mp.emplace_back(p.x, p.y);
    Polygon hull;
    bg::convex_hull(mp, hull);
    PolyLine2f out = fromRing(hull.outer());
    // fromRing marks its result closed, so it is reopened here.
    out.setClosed(false);
    return out;
}

PolyLine2f calcConvexHull(const PolyLine2f& poly) {
    return calcConvexHull(poly.getPoints());
}

} // namespace velmor
