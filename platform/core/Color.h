/*
 * Color and ColorA are plain float colour values with constexpr constructors, named constants and
 * channelwise arithmetic, and they convert to glm vectors. ColorA adds alpha to a Color through
 * its constructor, and rgb() drops it again.
 */
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace velmor {

// RGB colour with float channels, nominally 0..1.
struct Color {
    float r = 0, g = 0, b = 0;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b) : r(r), g(g), b(b) {}
    static constexpr Color gray(float v) { return {v, v, v}; }
    static constexpr Color white() { return {1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0}; }

    // Scales without clamping, so channels can leave 0..1; white() * 2 gives (2, 2, 2).
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s}; }
    // Channelwise product: (1, 0.5, 0) * gray(0.5) gives (0.5, 0.25, 0).
    constexpr Color operator*(const Color& c) const { return {r * c.r, g * c.g, b * c.b}; }
    constexpr Color operator+(const Color& c) const { return {r + c.r, g + c.g, b + c.b}; }
    constexpr Color operator-(const Color& c) const { return {r - c.r, g - c.g, b - c.b}; }
    // Compares floats exactly, so equal-looking results of different arithmetic may differ.
    constexpr bool operator==(const Color&) const = default;
    glm::vec3 toVec() const { return {r, g, b}; }
};

// RGBA colour with float channels, nominally 0..1; alpha is not premultiplied.
struct ColorA {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr ColorA() = default;
    constexpr ColorA(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
    // With alpha left out, the converted colour is opaque.
    constexpr ColorA(const Color& c, float a = 1) : r(c.r), g(c.g), b(c.b), a(a) {}
    static constexpr ColorA gray(float v, float a = 1) { return {v, v, v, a}; }
    static constexpr ColorA white() { return {1, 1, 1, 1}; }
    static constexpr ColorA black() { return {0, 0, 0, 1}; }

    constexpr Color rgb() const { return {r, g, b}; }
    // Alpha is scaled too, so multiplying by 0.5 also halves the opacity.
    constexpr ColorA operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const ColorA&) const = default;
    glm::vec4 toVec() const { return {r, g, b, a}; }
};

} // namespace velmor
