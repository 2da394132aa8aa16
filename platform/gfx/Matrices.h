#pragma once

#include "platform/core/Rect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

// Model, view and projection matrix stacks, kept on the CPU and shared by every drawing
// backend. Window matrices put the origin at the top left with y growing downwards, in points.
namespace velmor::gl {

void pushModelMatrix();
void popModelMatrix();
void setModelMatrix(const glm::mat4& m);
void multModelMatrix(const glm::mat4& m);
const glm::mat4& getModelMatrix();
void translate(glm::vec2 v);
void translate(glm::vec3 v);
void scale(glm::vec2 v);
void scale(glm::vec3 v);
// Rotation about the z axis, in radians.
void rotate(float radians);

void pushViewMatrix();
void popViewMatrix();
void setViewMatrix(const glm::mat4& m);
void multViewMatrix(const glm::mat4& m);
const glm::mat4& getViewMatrix();

void pushProjectionMatrix();
void popProjectionMatrix();
void setProjectionMatrix(const glm::mat4& m);
const glm::mat4& getProjectionMatrix();

// All three stacks at once.
void pushMatrices();
void popMatrices();

glm::mat4 getModelView();
glm::mat4 getModelViewProjection();

// Identity model and view, and an orthographic projection of (0, 0) top left to (w, h)
// bottom right with depth -1 to 1: the default for a window of w x h points.
void setMatricesWindow(int width, int height);
void setMatricesWindow(glm::ivec2 size);
// Identity model and view, orthographic projection with the given planes (an orthographic
// camera); top < bottom gives y growing downwards.
void setMatricesOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

// Back to one identity matrix per stack (a new context starts so).
void resetMatrices();

namespace detail {
struct MatrixStacks {
    std::vector<glm::mat4> model, view, projection;
};
MatrixStacks saveMatrices();
void restoreMatrices(MatrixStacks stacks);
} // namespace detail

class ScopedModelMatrix {
public:
    ScopedModelMatrix() { pushModelMatrix(); }
    ~ScopedModelMatrix() { popModelMatrix(); }
    ScopedModelMatrix(const ScopedModelMatrix&) = delete;
    ScopedModelMatrix& operator=(const ScopedModelMatrix&) = delete;
};

class ScopedViewMatrix {
public:
    ScopedViewMatrix() { pushViewMatrix(); }
    ~ScopedViewMatrix() { popViewMatrix(); }
    ScopedViewMatrix(const ScopedViewMatrix&) = delete;
    ScopedViewMatrix& operator=(const ScopedViewMatrix&) = delete;
};

class ScopedProjectionMatrix {
public:
    ScopedProjectionMatrix() { pushProjectionMatrix(); }
    ~ScopedProjectionMatrix() { popProjectionMatrix(); }
    ScopedProjectionMatrix(const ScopedProjectionMatrix&) = delete;
    ScopedProjectionMatrix& operator=(const ScopedProjectionMatrix&) = delete;
};

class ScopedMatrices {
public:
    ScopedMatrices() { pushMatrices(); }
    ~ScopedMatrices() { popMatrices(); }
    ScopedMatrices(const ScopedMatrices&) = delete;
    ScopedMatrices& operator=(const ScopedMatrices&) = delete;
};

} // namespace velmor::gl

namespace velmor {

// The matrix that maps rectangle `from` onto rectangle `to`:
// T(to.x1, to.y1) * S(to.w / from.w, to.h / from.h, 1) * T(-from.x1, -from.y1).
// A `from` of zero width or height gives non-finite entries.
glm::mat4 getRectMappingAsMatrix(const Rectf& from, const Rectf& to);

} // namespace velmor
