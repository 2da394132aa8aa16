#pragma once

#include "platform/core/Rect.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct GLFWwindow;

namespace velmor {

struct WindowFormat {
    glm::ivec2 size{640, 480}; // points
    std::string title;
    bool resizable = true;
    bool highDensity = true;
    bool visible = true;
    // GL 3.2 core forward-compatible context with 8-bit channels.
    int msaaSamples = 4;
    int depthBits = 24;
    int stencilBits = 0;
};

// The application window and its GL context. Sizes are in points; the framebuffer is in
// pixels, the content scale (a whole number) being pixels per point.
class Window {
public:
    // Creates the window and makes its context current; throws velmor::Exception on failure.
    explicit Window(const WindowFormat& format, float contentScaleOverride = 0);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 getSize() const { return mSize; }
    int getWidth() const { return mSize.x; }
    int getHeight() const { return mSize.y; }
    Rectf getBounds() const { return Rectf(0, 0, float(mSize.x), float(mSize.y)); }
    float getContentScale() const { return mScale; }
    glm::ivec2 getFramebufferSize() const { return mSize * int(mScale); }
    bool isMinimized() const { return mMinimized; }
    // The title it was made with.
    const std::string& getTitle() const { return mFormat.title; }

    // Takes effect for layout at once; the window system follows.
    void setSize(glm::ivec2 points);
    // Fixes the content scale (tests); 0 returns to the display's. Resizes the framebuffer.
    void setContentScaleOverride(float scale);

    // Re-reads size, scale and minimised state from the window system; true when the
    // size in points or the scale changed.
    bool syncFromSystem();
    // Tests: behave as minimised whatever the window system says (Xvfb has no window manager
    // to minimise a window).
    void simulateMinimized(bool minimized);
    void swapBuffers();
    bool shouldClose() const;
    GLFWwindow* getHandle() const { return mHandle; }

private:
    float systemScale() const;

    GLFWwindow* mHandle = nullptr;
    WindowFormat mFormat;
    glm::ivec2 mSize;
    float mScale = 1;
    float mScaleOverride = 0;
    bool mMinimized = false;
    bool mSimulatedMinimized = false;
};

using WindowRef = std::shared_ptr<Window>;

} // namespace velmor
