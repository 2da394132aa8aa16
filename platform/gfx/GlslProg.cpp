/*
 * Builds GLSL programs from vertex and fragment text, binding the shared attribute and output
 * locations before linking, and sets uniforms on them by name. A program made with no current
 * context keeps name 0, and every GL call on it is skipped; GL calls also stop once the context it
 * was built in has ended. Uniform locations are cached per name, and the draw matrix remembers its
 * last send so that identical repeats are dropped.
 */
#include "platform/gfx/GlslProg.h"

#include "platform/core/FileIO.h"
#include "platform/core/FileWatch.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/State.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace velmor::gl {
namespace {

std::string shaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // At least one byte is allocated so that data() is writable when the log is empty; returning
    // through c_str() cuts the string at the driver's terminating NUL and drops the padding.
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    return log.c_str();
}

std::string programLog(GLuint program) {
    GLint len = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(program, len, nullptr, log.data());
    return log.c_str();
}

GLuint compile(GLenum type, const std::string& text) {
    GLuint shader = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = shaderLog(shader);
        glDeleteShader(shader);
        // Only these two stages are compiled here, so any type that is not vertex is reported as
        // fragment.
        const char* stage = type == GL_VERTEX_SHADER ? "vertex" : "fragment";
        throw GlslProgCompileException(std::string(stage) + " shader compile error: " + log);
    }
    return shader;
}

std::string readShaderFile(const boost::filesystem::path& path) {
    try {
        return readFile(path.string(), kMaxShaderFileBytes);
    } catch (const ExcFileIo& e) {
        throw GlslProgException(std::string("cannot read shader file: ") + e.what());
    }
}

} // namespace

std::shared_ptr<GlslProg> GlslProg::create(const Format& format) {
    std::shared_ptr<GlslProg> prog(new GlslProg());
    // Without a context the program stays unbuilt with name 0, and its sources are neither
    // compiled nor checked.
    if (detail::currentContext() != 0)
        prog->build(format);
    return prog;
}

std::shared_ptr<GlslProg> GlslProg::create(const std::string& vertexText, const std::string& fragmentText) {
    return create(Format().vertex(vertexText).fragment(fragmentText));
}

std::shared_ptr<GlslProg> GlslProg::createFromFiles(const boost::filesystem::path& vertexPath,
                                                    const boost::filesystem::path& fragmentPath) {
    return create(Format().vertex(readShaderFile(vertexPath)).fragment(readShaderFile(fragmentPath)));
}

void GlslProg::build(const Format& format) {
    GLuint vs = compile(GL_VERTEX_SHADER, format.mVertex);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, format.mFragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glBindAttribLocation(prog, 0, kPositionAttrib);
    glBindAttribLocation(prog, 1, kTexCoordAttrib);
    glBindAttribLocation(prog, 2, kColorAttrib);
    glBindFragDataLocation(prog, 0, kFragColorOutput);
    glLinkProgram(prog);
    // Attached shaders are only flagged for deletion here; the program keeps them until it is
    // itself deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = programLog(prog);
        glDeleteProgram(prog);
        throw GlslProgLinkException("program link error: " + log);
    }
    mId = prog;
    // The generation is recorded so that the destructor and the uniform setters touch GL only
    // while this context is alive.
    mContext = detail::currentContext();
    detail::checkErrors("GlslProg::create");
}

GlslProg::~GlslProg() {
    if (mId && detail::isAlive(mContext))
        glDeleteProgram(mId);
}

void GlslProg::bind() const {
    bindGlslProg(shared_from_this());
}

int GlslProg::getUniformLocation(const std::string& name) const {
    if (!mId || !detail::isAlive(mContext))
        return -1;
    auto found = mUniformLocations.find(name);
    if (found == mUniformLocations.end())
        found = mUniformLocations.emplace(name, glGetUniformLocation(mId, name.c_str())).first;
    return found->second;
}

// Uniforms are set on the program in use, so this program is put in use for the call.
template <typename F> void GlslProg::withBound(F&& setter) const {
    if (!mId || !detail::isAlive(mContext))
        return;
    // The program in the shared state is restored afterwards, so state().program keeps matching
    // what GL has in use; when there is none, program 0 is restored.
    const auto& current = state().program;
    bool isCurrent = current.get() == this;
    if (!isCurrent)
        glUseProgram(mId);
    setter();
    if (!isCurrent)
        glUseProgram(current ? current->getHandle() : 0);
    detail::checkErrors("GlslProg::uniform");
}

void GlslProg::uniform(const std::string& name, int v) const {
    int loc = getUniformLocation(name);
    withBound([&] { glUniform1i(loc, v); });
}

void GlslProg::uniform(const std::string& name, float v) const {
    int loc = getUniformLocation(name);
    withBound([&] { glUniform1f(loc, v); });
}

void GlslProg::uniform(const std::string& name, glm::vec2 v) const {
    int loc = getUniformLocation(name);
    withBound([&] { glUniform2f(loc, v.x, v.y); });
}

void GlslProg::uniform(const std::string& name, glm::vec3 v) const {
    int loc = getUniformLocation(name);
    withBound([&] { glUniform3f(loc, v.x, v.y, v.z); });
}

void GlslProg::uniform(const std::string& name, glm::vec4 v) const {
    int loc = getUniformLocation(name);
    withBound([&] { glUniform4f(loc, v.x, v.y, v.z, v.w); });
}

void GlslProg::uniform(const std::string& name, const ColorA& v) const {
    uniform(name, v.toVec());
}

void GlslProg::setDrawMatrix(int location, const glm::mat4& m) const {
    // The GL call is skipped only when both the location and the matrix match the last send; since
    // the cached location starts at -1, a first call with a real location always sends.
    if (location == mDrawMatrixLocation && m == mDrawMatrix)
        return;
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
    mDrawMatrix = m;
    mDrawMatrixLocation = location;
}

void GlslProg::uniform(const std::string& name, const glm::mat4& v) const {
    int loc = getUniformLocation(name);
    if (loc == mDrawMatrixLocation)
        mDrawMatrixLocation = -1; // set by hand: the next draw sends its matrix again
    withBound([&] { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(v)); });
}

} // namespace velmor::gl
