/*
 * Implements Rectf's geometry: each copying method (getOffset, inflated, scaled) applies its
 * mutating twin to a copy, and distance builds on distanceSquared and closestPoint. Corners are
 * used as stored, so x1 > x2 yields negative sizes; only canonicalized and closestPoint sort them.
 */
#include "platform/core/Rect.h"

#include <algorithm>
#include <cmath>

namespace velmor {

Rectf Rectf::canonicalized() const {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void Rectf::offset(glm::vec2 d) {
    x1 += d.x;
    x2 += d.x;
    y1 += d.y;
    y2 += d.y;
}

Rectf Rectf::getOffset(glm::vec2 d) const {
    Rectf r = *this;
    r.offset(d);
    return r;
}

void Rectf::inflate(glm::vec2 amount) {
    x1 -= amount.x;
    x2 += amount.x;
    y1 -= amount.y;
    y2 += amount.y;
}

Rectf Rectf::inflated(glm::vec2 amount) const {
    Rectf r = *this;
    r.inflate(amount);
    return r;
}

// Keeps the centre fixed: a 10x4 rectangle at the origin scaled by (2, 1) spans x from -5 to 15
// and keeps y from 0 to 4.
void Rectf::scaleCentered(glm::vec2 s) {
    float halfW = getWidth() * s.x / 2.0f;
    float halfH = getHeight() * s.y / 2.0f;
    glm::vec2 c = getCenter();
    x1 = c.x - halfW;
    x2 = c.x + halfW;
    y1 = c.y - halfH;
    y2 = c.y + halfH;
}

// Scales about the origin, not the centre, so the position moves too: (1, 1, 2, 2) times 2 is (2,
// 2, 4, 4).
void Rectf::scale(float s) {
    x1 *= s;
    x2 *= s;
    y1 *= s;
    y2 *= s;
}

Rectf Rectf::scaled(float s) const {
    Rectf r = *this;
    r.scale(s);
    return r;
}

// Touching edges count as intersecting, since equal coordinates fail every strict comparison.
bool Rectf::intersects(const Rectf& r) const {
    return !(x1 > r.x2 || x2 < r.x1 || y1 > r.y2 || y2 < r.y1);
}

void Rectf::include(glm::vec2 p) {
    x1 = std::min(x1, p.x);
    x2 = std::max(x2, p.x);
    y1 = std::min(y1, p.y);
    y2 = std::max(y2, p.y);
}

void Rectf::include(const Rectf& r) {
    include(r.getUpperLeft());
    include(r.getLowerRight());
}

glm::vec2 Rectf::closestPoint(glm::vec2 p) const {
    return {std::clamp(p.x, std::min(x1, x2), std::max(x1, x2)),
            std::clamp(p.y, std::min(y1, y2), std::max(y1, y2))};
}

float Rectf::distanceSquared(glm::vec2 p) const {
    glm::vec2 d = p - closestPoint(p);
    return d.x * d.x + d.y * d.y;
}

float Rectf::distance(glm::vec2 p) const {
    return std::sqrt(distanceSquared(p));
}

// The factor is the smaller size ratio, so both sides fit: a 4x2 rectangle fitted to an 8x8 one
// gets min(2, 4) = 2 and becomes 8x4. Without expand, a factor above 1 keeps the size but the
// result is still centred.
Rectf Rectf::getCenteredFit(const Rectf& other, bool expand) const {
    Rectf r = *this;
    r.offsetCenterTo(other.getCenter());
    float s = std::min(other.getWidth() / getWidth(), other.getHeight() / getHeight());
    if (!expand && s > 1.0f)
        return r; // fits already and may not grow
    r.scaleCentered(s);
    return r;
}

} // namespace velmor
