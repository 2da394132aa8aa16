/*
 * Keeps three process-wide matrix stacks (model, view, projection), and every function edits or
 * reads the top of one of them. A push copies the top, so changes made after it are undone by the
 * matching pop. The window and ortho setters overwrite all three tops. saveMatrices and
 * restoreMatrices copy the whole stacks out and back in.
 */
#include "platform/gfx/Matrices.h"

#include "platform/core/Exception.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace velmor::gl {
namespace {

// A stack that always holds at least one matrix; popping the last one is a program error.
class MatrixStack {
public:
    // Starts with one identity matrix, so top() is always valid.
    MatrixStack() : mStack{glm::mat4(1)} {}
    void push() { mStack.push_back(mStack.back()); }
    // Throws instead of emptying the stack; `which` names the stack in the message.
    void pop(const char* which) {
        if (mStack.size() <= 1)
            throw Exception(std::string("gl: ") + which + " matrix stack popped more than pushed");
        mStack.pop_back();
    }
    glm::mat4& top() { return mStack.back(); }
    void reset() { mStack.assign(1, glm::mat4(1)); }
    const std::vector<glm::mat4>& all() const { return mStack; }
    // An empty vector is ignored, which keeps the at-least-one-matrix rule.
    void replace(std::vector<glm::mat4> s) {
        if (!s.empty())
            mStack = std::move(s);
    }

private:
    std::vector<glm::mat4> mStack;
};

// Shared by every caller in the process; nothing here synchronises access.
MatrixStack sModel, sView, sProjection;

} // namespace

void pushModelMatrix() {
    sModel.push();
}
void popModelMatrix() {
    sModel.pop("model");
}
void setModelMatrix(const glm::mat4& m) {
    sModel.top() = m;
}
void multModelMatrix(const glm::mat4& m) {
    // Post-multiplies, so m acts on points before the existing transform, in local space. The same
    // holds for translate, scale and rotate through glm.
    sModel.top() = sModel.top() * m;
}
const glm::mat4& getModelMatrix() {
    return sModel.top();
}
void translate(glm::vec2 v) {
    translate(glm::vec3(v, 0));
}
void translate(glm::vec3 v) {
    sModel.top() = glm::translate(sModel.top(), v);
}
void scale(glm::vec2 v) {
    scale(glm::vec3(v, 1));
}
void scale(glm::vec3 v) {
    sModel.top() = glm::scale(sModel.top(), v);
}
void rotate(float radians) {
    sModel.top() = glm::rotate(sModel.top(), radians, glm::vec3(0, 0, 1));
}

void pushViewMatrix() {
    sView.push();
}
void popViewMatrix() {
    sView.pop("view");
}
void setViewMatrix(const glm::mat4& m) {
    sView.top() = m;
}
void multViewMatrix(const glm::mat4& m) {
    sView.top() = sView.top() * m;
}
const glm::mat4& getViewMatrix() {
    return sView.top();
}

void pushProjectionMatrix() {
    sProjection.push();
}
void popProjectionMatrix() {
    sProjection.pop("projection");
}
void setProjectionMatrix(const glm::mat4& m) {
    sProjection.top() = m;
}
const glm::mat4& getProjectionMatrix() {
    return sProjection.top();
}

void pushMatrices() {
    sModel.push();
    sView.push();
    sProjection.push();
}

// Pops in model, view, projection order. An exception from a later stack leaves the earlier stacks
// already popped.
void popMatrices() {
    sModel.pop("model");
    sView.pop("view");
    sProjection.pop("projection");
}

glm::mat4 getModelView() {
    return sView.top() * sModel.top();
}
glm::mat4 getModelViewProjection() {
    // Points go through model, then view, then projection.
    return sProjection.top() * sView.top() * sModel.top();
}

// Passing bottom = height and top = 0 flips y, so y = 0 is the top edge.
void setMatricesWindow(int width, int height) {
    setMatricesOrtho(0, float(width), float(height), 0, -1, 1);
}

void setMatricesWindow(glm::ivec2 size) {
    setMatricesWindow(size.x, size.y);
}

// Replaces only the tops; pushed matrices below them stay for later pops.
void setMatricesOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    sModel.top() = glm::mat4(1);
    sView.top() = glm::mat4(1);
    sProjection.top() = glm::ortho(left, right, bottom, top, nearPlane, farPlane);
}

void resetMatrices() {
    sModel.reset();
    sView.reset();
    sProjection.reset();
}

detail::MatrixStacks detail::saveMatrices() {
    return {sModel.all(), sView.all(), sProjection.all()};
}

void detail::restoreMatrices(MatrixStacks stacks) {
    sModel.replace(std::move(stacks.model));
    sView.replace(std::move(stacks.view));
    sProjection.replace(std::move(stacks.projection));
}

} // namespace velmor::gl

namespace velmor {

// Example: mapping from (0,0)-(10,10) onto (100,50)-(120,70) scales by 2, so (5,5) becomes (10,10)
// and then (110,60).
glm::mat4 getRectMappingAsMatrix(const Rectf& from, const Rectf& to) {
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(to.x1, to.y1, 0));
    m = glm::scale(
        m, glm::vec3((to.x2 - to.x1) / (from.x2 - from.x1), (to.y2 - to.y1) / (from.y2 - from.y1), 1));
    return glm::translate(m, glm::vec3(-from.x1, -from.y1, 0));
}

} // namespace velmor
