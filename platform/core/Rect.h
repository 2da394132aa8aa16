#pragma once

#include <glm/vec2.hpp>

namespace velmor {

// Axis-aligned rectangle in float coordinates. Never normalised on its own: x1 > x2 is kept
// as given, and width/height can then be negative.
struct Rectf {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    constexpr Rectf() = default;
    constexpr Rectf(float x1, float y1, float x2, float y2) : x1(x1), y1(y1), x2(x2), y2(y2) {}
    constexpr Rectf(glm::vec2 ul, glm::vec2 lr) : x1(ul.x), y1(ul.y), x2(lr.x), y2(lr.y) {}

    constexpr float getWidth() const { return x2 - x1; }
    constexpr float getHeight() const { return y2 - y1; }
    constexpr glm::vec2 getSize() const { return {getWidth(), getHeight()}; }
    constexpr glm::vec2 getUpperLeft() const { return {x1, y1}; }
    constexpr glm::vec2 getUpperRight() const { return {x2, y1}; }
    constexpr glm::vec2 getLowerLeft() const { return {x1, y2}; }
    constexpr glm::vec2 getLowerRight() const { return {x2, y2}; }
    constexpr glm::vec2 getCenter() const { return {(x1 + x2) * 0.5f, (y1 + y2) * 0.5f}; }
    constexpr float getAspectRatio() const { return getWidth() / getHeight(); }
    constexpr float calcArea() const { return getWidth() * getHeight(); }

    // Sorts the corners so that x1 <= x2 and y1 <= y2.
    Rectf canonicalized() const;

    void set(float nx1, float ny1, float nx2, float ny2) { *this = Rectf(nx1, ny1, nx2, ny2); }
    void offset(glm::vec2 d);
    Rectf getOffset(glm::vec2 d) const;
    void moveULTo(glm::vec2 p) { offset(p - getUpperLeft()); }
    void offsetCenterTo(glm::vec2 c) { offset(c - getCenter()); }
    // Grows every edge outward by amount (each side).
    void inflate(glm::vec2 amount);
    Rectf inflated(glm::vec2 amount) const;
    // Scales the size about the centre.
    void scaleCentered(glm::vec2 s);
    void scaleCentered(float s) { scaleCentered(glm::vec2(s)); }
    void scale(float s);
    Rectf scaled(float s) const;

    // Edges inclusive.
    bool contains(glm::vec2 p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
    bool intersects(const Rectf& r) const;
    // Grows to include a point or a rectangle.
    void include(glm::vec2 p);
    void include(const Rectf& r);
    // Distance from the rectangle to a point (0 inside).
    float distance(glm::vec2 p) const;
    float distanceSquared(glm::vec2 p) const;
    glm::vec2 closestPoint(glm::vec2 p) const;

    // This rectangle scaled to fit inside other keeping its aspect ratio, centred in it;
    // without expand it only shrinks.
    Rectf getCenteredFit(const Rectf& other, bool expand) const;

    Rectf operator+(glm::vec2 d) const { return getOffset(d); }
    Rectf operator-(glm::vec2 d) const { return getOffset(-d); }
    Rectf operator*(float s) const { return scaled(s); }
    Rectf operator/(float s) const { return scaled(1.f / s); }
    Rectf& operator+=(glm::vec2 d) {
        offset(d);
        return *this;
    }
    Rectf& operator-=(glm::vec2 d) {
        offset(-d);
        return *this;
    }
    constexpr bool operator==(const Rectf&) const = default;
};

} // namespace velmor
