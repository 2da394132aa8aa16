/*
 * Tests that building a texture from a text layout yields a texture of the layout's rendered size,
 * with alpha and top-down row order, and that empty text yields no texture. A RecordingBackend is
 * installed for each test's scope, so texture creation runs against it rather than a live context.
 */
#include "platform/text/TextTexture.h"

#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

using namespace velmor;

namespace {

// Returns the layout itself, not a surface, so each test can render it or turn it into a texture.
TextLayout oneLine(const std::string& text) {
    TextLayout layout;
    layout.clear(ColorA(1, 1, 1, 0));
    layout.setFont(Font("Avenir-Heavy", 24));
    layout.setColor(ColorA(0.5f, 0.58f, 0.67f, 1));
    layout.addLine(text);
    return layout;
}

} // namespace

TEST(TextTexture, TextureHasTheRenderedSize) {
    gl::RecordingBackend recorder;
    gl::ScopedBackend scope(recorder);
    const TextLayout layout = oneLine("Species");
    const auto texture = gl::createTextTexture(layout);
    ASSERT_TRUE(texture);
    // The texture size must match a fresh CPU render of the same layout.
    EXPECT_EQ(texture->getSize(), layout.render().getSize());
    EXPECT_TRUE(texture->hasAlpha());
    EXPECT_TRUE(texture->isTopDown());
}

TEST(TextTexture, EmptyTextGivesNoTexture) {
    gl::RecordingBackend recorder;
    gl::ScopedBackend scope(recorder);
    // Both a layout whose only line is empty and one with no lines at all give a null pointer
    // rather than a zero-sized texture.
    EXPECT_EQ(gl::createTextTexture(oneLine("")), nullptr);
    EXPECT_EQ(gl::createTextTexture(TextLayout()), nullptr);
}
