#pragma once

#include "platform/core/Color.h"
#include "platform/core/Exception.h"

#include <boost/filesystem/path.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>

namespace velmor::gl {

// Names every program shares with the drawing layer. Attribute locations are bound before
// linking, so any program that declares them reads the layer's vertex streams; the drawing
// layer sets the matrix uniform on every draw.
inline constexpr const char* kPositionAttrib = "aPosition";  // vec2 or vec4, location 0
inline constexpr const char* kTexCoordAttrib = "aTexCoord0"; // vec2, location 1
inline constexpr const char* kColorAttrib = "aColor";        // vec4, location 2
inline constexpr const char* kMvpUniform = "uModelViewProjection";
inline constexpr const char* kFragColorOutput = "oColor";

class GlslProgException : public Exception {
public:
    using Exception::Exception;
};
// The message carries the stage and the driver's info log.
class GlslProgCompileException : public GlslProgException {
public:
    using GlslProgException::GlslProgException;
};
class GlslProgLinkException : public GlslProgException {
public:
    using GlslProgException::GlslProgException;
};

// A vertex + fragment shader program (GLSL 150).
class GlslProg : public std::enable_shared_from_this<GlslProg> {
public:
    struct Format {
        std::string mVertex;
        std::string mFragment;
        Format& vertex(std::string text) {
            mVertex = std::move(text);
            return *this;
        }
        Format& fragment(std::string text) {
            mFragment = std::move(text);
            return *this;
        }
    };

    // Compiles and links; throws GlslProgCompileException or GlslProgLinkException.
    static std::shared_ptr<GlslProg> create(const Format& format);
    static std::shared_ptr<GlslProg> create(const std::string& vertexText, const std::string& fragmentText);
    // Reads both files first (throws GlslProgException when one cannot be read).
    static std::shared_ptr<GlslProg> createFromFiles(const boost::filesystem::path& vertexPath,
                                                     const boost::filesystem::path& fragmentPath);
    ~GlslProg();
    GlslProg(const GlslProg&) = delete;
    GlslProg& operator=(const GlslProg&) = delete;

    // Makes this the current program (as gl::bindGlslProg).
    void bind() const;

    // Sets a uniform by name on this program (bound for the call if it is not the current one).
    // A name the program does not use is ignored.
    void uniform(const std::string& name, int v) const;
    void uniform(const std::string& name, float v) const;
    void uniform(const std::string& name, glm::vec2 v) const;
    void uniform(const std::string& name, glm::vec3 v) const;
    void uniform(const std::string& name, glm::vec4 v) const;
    void uniform(const std::string& name, const ColorA& v) const;
    void uniform(const std::string& name, const glm::mat4& v) const;
    // Sets the matrix uniform at location on this program, which must be in use, unless it
    // already holds m: the drawing layer sends it with every draw, and a software driver
    // copies each change into the draw's queued state.
    void setDrawMatrix(int location, const glm::mat4& m) const;
    // Looked up once per name: programs are rebuilt, never relinked, so locations stay.
    int getUniformLocation(const std::string& name) const;

    // The GL name; 0 when made without a GL context (sources are then not checked).
    unsigned getHandle() const { return mId; }

private:
    GlslProg() = default;
    void build(const Format& format);
    template <typename F> void withBound(F&& setter) const;

    unsigned mId = 0;
    unsigned mContext = 0;
    mutable std::unordered_map<std::string, int> mUniformLocations;
    mutable glm::mat4 mDrawMatrix{0.f};
    mutable int mDrawMatrixLocation = -1;
};

using GlslProgRef = std::shared_ptr<GlslProg>;

} // namespace velmor::gl
