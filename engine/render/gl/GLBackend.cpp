// The OpenGL 3.3 core backend. Sections, in order:
//   helpers           GPU records, shader compile and link, GL strings, the normal matrix
//   life              the backend for a window, context checks, programs, the white texture; teardown
//   meshes            CreateMesh, UpdateMesh, DestroyMesh
//   textures          CreateTexture, DestroyTexture
//   targets           render targets (multisampled with a resolve texture) and the screen
//   passes and draws  BeginPass, Clear, Draw, DrawInstanced, EndPass
//   read-back         ReadPixels, Present
#include "engine/render/gl/GLBackend.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>  // WebGL 2: the browser's GL needs no loader
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/GLShaders.h"

namespace engine::render {

// ---- helpers ------------------------------------------------------------------------------------

struct GLBackend::GpuMesh {
    // Vertices and indices live in vbo and ebo, and vao remembers how to read them. An indexCount
    // of 0 makes Prepare skip the mesh. hasColors records whether the vertices carry a colour,
    // which sets the stride and tells Prepare when to supply a constant one.
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    bool hasColors = false;
};

// A target renders into `msFbo` when multisampled and resolves into `fbo`, whose colour is a
// texture that cameras and UI can sample.
struct GLBackend::GpuTarget {
    int width = 0, height = 0, samples = 1;
    // A GL name of 0 means "not built". FreeTarget puts the names back to 0, and an fbo of 0 is
    // how SetScreen, FindTarget and Present tell that there is no screen yet.
    GLuint fbo = 0, colorTex = 0, depthRb = 0;
    GLuint msFbo = 0, msColorRb = 0, msDepthRb = 0;
    // The key of colorTex in textures_, so a draw can sample the target like any other texture. It
    // stays 0 for the screen, which is not listed there.
    TextureHandle textureHandle = 0;
};

// A linked program with its uniform locations looked up once. GL gives -1 for a uniform the
// program does not use and ignores writes to -1, so Prepare can set the same uniforms for every
// shader kind without asking which ones exist.
struct GLBackend::Program {
    GLuint id = 0;
    GLint model = -1, view = -1, proj = -1, normalMat = -1, albedo = -1, rim = -1, rimPower = -1, tex = -1,
          cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, specular = -1;
};

namespace {

// Triangles a software rasterizer is handed at a time (see flushEarly_).
constexpr std::size_t kFlushTriangles = 20000;

GLuint Compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // GL reports a compile error only through this status. The log is read before the shader is
    // deleted, since it goes with the shader; text beyond 2047 characters is cut.
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

GLuint Link(const std::string& vs, const std::string& fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it together with the program. From here
    // on the program is the one object to look after.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    return p;
}

std::string GlString(GLenum e) {
    const GLubyte* s = glGetString(e);
    // glGetString returns null on an error, and a std::string must not be built from null.
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Upper-left 3x3 of the inverse transpose of a column-major 4x4, for normals.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    // Column-major storage puts a row's entries four apart, so a, b, c is the first row. A scale
    // of (2, 1, 1) gives A = 1, E = 2, I = 2 and det = 2, hence the diagonal 0.5, 1, 1: normals
    // shrink along the stretched axis and so stay perpendicular to the surface.
    float a = m[0], b = m[4], c = m[8];
    float d = m[1], e = m[5], f = m[9];
    float g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A matrix that flattens an axis has no inverse. Dividing by 1 instead leaves the plain
    // cofactors, which are still useful: a scale of (1, 1, 0) yields 0, 0, 1 on the diagonal, the
    // normal of the flattened plane.
    if (det == 0) det = 1;
    float k = 1.0f / det;
    // inverse = adj / det with adj = cofactor^T; the transpose of that is the cofactor matrix.
    // Column-major layout of the cofactor matrix (rows r: A B C / D E F / G H I).
    return {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------------

// The desktop draws with GL in the window's context, whatever made the window.
std::unique_ptr<Backend> Backend::ForWindow(Window&) { return std::make_unique<GLBackend>(); }

// Needs the window's GL context to be current, as every step here calls GL. A shader that fails to
// compile or link throws out of the constructor, so a finished backend has all ten programs.
GLBackend::GLBackend() {
    renderer_ = GlString(GL_RENDERER);
    vendor_ = GlString(GL_VENDOR);
    version_ = GlString(GL_VERSION);
    // Only where the rasterizer runs on the CPU: a tiling GPU would store and reload its tiles.
    flushEarly_ = renderer_.find("llvmpipe") != std::string::npos || renderer_.find("softpipe") != std::string::npos;
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    // At least 1, so that the clamps of a sample count to 1..maxSamples_ have a valid range even
    // if the query yields 0.
    maxSamples_ = std::max(1, static_cast<int>(samples));

    const ShaderKind kinds[5] = {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Transparent, ShaderKind::UI,
                                 ShaderKind::Particles};
    // Slots 0 to 4 hold the plain programs and 5 to 9 the instanced ones, both in the order of
    // kinds. For example k = 7 is the instanced form of kinds[2], Transparent. ProgramFor counts
    // on this order.
    for (int k = 0; k < 10; ++k) {
        auto p = std::make_unique<Program>();
        const bool instanced = k >= 5;
        p->id = Link(VertexShaderSource(instanced), FragmentShaderSource(kinds[k % 5], instanced));
        p->model = glGetUniformLocation(p->id, "uModel");
        p->view = glGetUniformLocation(p->id, "uView");
        p->proj = glGetUniformLocation(p->id, "uProj");
        p->normalMat = glGetUniformLocation(p->id, "uNormalMat");
        p->albedo = glGetUniformLocation(p->id, "_AlbedoColor");
        p->rim = glGetUniformLocation(p->id, "_RimColor");
        p->rimPower = glGetUniformLocation(p->id, "_RimPower");
        p->tex = glGetUniformLocation(p->id, "_MainTex");
        p->cameraPos = glGetUniformLocation(p->id, "uCameraPos");
        p->lightDir = glGetUniformLocation(p->id, "uLightDir");
        p->lightColor = glGetUniformLocation(p->id, "uLightColor");
        p->ambient = glGetUniformLocation(p->id, "uAmbient");
        p->specular = glGetUniformLocation(p->id, "uSpecular");
        programs_[k] = std::move(p);
    }

    // One opaque white pixel, bound by Prepare for items whose texture handle is not in textures_.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // An empty record with no GL objects. Passes into target 0 do nothing until SetScreen builds
    // it.
    screen_ = std::make_unique<GpuTarget>();
    glGenBuffers(1, &instanceBuffer_);
}

GLBackend::~GLBackend() {
    for (auto& [h, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ebo);
    }
    for (auto& [h, t] : targets_) FreeTarget(*t);
    if (screen_) FreeTarget(*screen_);
    // Colour textures of render targets are listed here too, though FreeTarget has just deleted
    // them. GL ignores names that no longer exist, so the second delete has no effect.
    for (auto& [h, tex] : textures_) glDeleteTextures(1, &tex);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &instanceBuffer_);
    for (auto& p : programs_)
        if (p) glDeleteProgram(p->id);
}

// ---- meshes -------------------------------------------------------------------------------------

MeshHandle GLBackend::CreateMesh(const MeshData& data) {
    auto m = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &m->vao);
    glGenBuffers(1, &m->vbo);
    glGenBuffers(1, &m->ebo);
    // Meshes, textures and targets draw their handles from the same counter, so a number given to
    // one is not given to another. The record goes into the map before the upload because
    // UpdateMesh finds it by handle.
    MeshHandle h = nextHandle_++;
    meshes_[h] = std::move(m);
    UpdateMesh(h, data);
    return h;
}

// Replaces the whole content of a mesh, whose size and layout may differ from before. The handle
// and GL objects stay the same, so draw items that name the mesh remain valid. An unknown handle
// is ignored.
void GLBackend::UpdateMesh(MeshHandle mesh, const MeshData& data) {
    auto it = meshes_.find(mesh);
    if (it == meshes_.end()) return;
    GpuMesh& m = *it->second;
    const std::size_t n = data.vertexCount();
    // Colours count only if there are four floats for every vertex; a shorter array is ignored as
    // a whole. The stride in floats is position 3 + normal 3 + uv 2 = 8, plus 4 with colours.
    m.hasColors = data.colors.size() >= n * 4 && n > 0;
    const std::size_t stride = m.hasColors ? 12 : 8;
    // Filling with zeros gives vertices without a normal or uv a defined value. With 4 vertices
    // and 9 normal floats, the first three get their normals and the last keeps 0, 0, 0. The
    // buffer is a member, so its memory is reused between updates.
    interleaved_.assign(n * stride, 0.0f);
    for (std::size_t v = 0; v < n; ++v) {
        float* o = &interleaved_[v * stride];
        std::memcpy(o, &data.positions[v * 3], 3 * sizeof(float));
        if (data.normals.size() >= (v + 1) * 3) std::memcpy(o + 3, &data.normals[v * 3], 3 * sizeof(float));
        if (data.uvs.size() >= (v + 1) * 2) std::memcpy(o + 6, &data.uvs[v * 2], 2 * sizeof(float));
        if (m.hasColors) std::memcpy(o + 8, &data.colors[v * 4], 4 * sizeof(float));
    }
    // The vertex array must be bound first: it records the index buffer binding and the attribute
    // setup below. Each attribute also remembers the vertex buffer bound at the time of its
    // glVertexAttribPointer call.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved_.size() * sizeof(float)), interleaved_.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_DYNAMIC_DRAW);
    const GLsizei bytes = static_cast<GLsizei>(stride * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<void*>(6 * sizeof(float)));
    if (m.hasColors) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, bytes, reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
        // A mesh that had colours before this update still has the array switched on, with a
        // stride and offset that no longer fit. Off, the attribute takes the constant Prepare
        // sets.
        glDisableVertexAttribArray(3);
    }
    // Unbound so that a later index buffer binding elsewhere does not change this mesh.
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
}

void GLBackend::DestroyMesh(MeshHandle mesh) {
    auto it = meshes_.find(mesh);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second->vao);
    glDeleteBuffers(1, &it->second->vbo);
    glDeleteBuffers(1, &it->second->ebo);
    meshes_.erase(it);
}

// ---- textures -----------------------------------------------------------------------------------

TextureHandle GLBackend::CreateTexture(int width, int height, const uint8_t* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Four bytes a pixel keep each row a multiple of 4, which suits GL's default unpack alignment
    // at any width.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps. As only level 0 is uploaded, leaving it in
    // place would make a texture larger than one pixel incomplete, and it would not show its
    // image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    TextureHandle h = nextHandle_++;
    textures_[h] = tex;
    return h;
}

// Draw items that still name the handle afterwards get the white texture. An unknown handle is
// ignored.
void GLBackend::DestroyTexture(TextureHandle texture) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
}

// ---- targets ------------------------------------------------------------------------------------

void GLBackend::BuildTarget(GpuTarget& t) {
    // The clamped count is written back so the record states what was built. The GL names in t
    // must be 0 on entry, since they are overwritten here without being freed.
    t.samples = std::clamp(t.samples, 1, maxSamples_);
    glGenTextures(1, &t.colorTex);
    glBindTexture(GL_TEXTURE_2D, t.colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTex, 0);
    // With one sample, draws go straight into fbo, which therefore needs its own depth and
    // stencil. With more, those belong to msFbo, and fbo merely receives the resolved colour.
    if (t.samples <= 1) {
        glGenRenderbuffers(1, &t.depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthRb);
    } else {
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glGenRenderbuffers(1, &t.msColorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColorRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_RGBA8, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColorRb);
        glGenRenderbuffers(1, &t.msDepthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepthRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_DEPTH24_STENCIL8, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msDepthRb);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Some drivers refuse a sample count they report; fall back to a plain target.
            FreeTarget(t);
            // One sample takes the other branch, so the nested call cannot fall back again.
            t.samples = 1;
            BuildTarget(t);
            return;
        }
    }
    // Leaves framebuffer 0 bound. Building a target between BeginPass and EndPass would therefore
    // send the rest of that pass's draws to the wrong place.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works on a target that is built, half built or empty, as names of 0 are skipped. Zeroing them at
// the end lets BuildTarget run again on the same record.
void GLBackend::FreeTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.colorTex) glDeleteTextures(1, &t.colorTex);
    if (t.depthRb) glDeleteRenderbuffers(1, &t.depthRb);
    if (t.msColorRb) glDeleteRenderbuffers(1, &t.msColorRb);
    if (t.msDepthRb) glDeleteRenderbuffers(1, &t.msDepthRb);
    t.fbo = t.msFbo = t.colorTex = t.depthRb = t.msColorRb = t.msDepthRb = 0;
}

TargetHandle GLBackend::CreateTarget(int width, int height, int samples) {
    auto t = std::make_unique<GpuTarget>();
    t->width = std::max(1, width);
    t->height = std::max(1, height);
    t->samples = std::max(1, samples);
    BuildTarget(*t);
    TargetHandle h = nextHandle_++;
    // Two handles are taken in a row, say 7 for the target and 8 for its colour texture. The
    // texture entry copies the GL name, so it can be made only after BuildTarget.
    t->textureHandle = nextHandle_++;
    textures_[t->textureHandle] = t->colorTex;
    targets_[h] = std::move(t);
    return h;
}

void GLBackend::DestroyTarget(TargetHandle target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Only the entry goes here; FreeTarget deletes the texture itself. Without this line the
    // handle would lead to a deleted GL name.
    textures_.erase(it->second->textureHandle);
    // If the target is destroyed during its own pass, later Clear, Draw and EndPass calls see null
    // and return instead of using freed memory.
    if (current_ == it->second.get()) current_ = nullptr;
    FreeTarget(*it->second);
    targets_.erase(it);
}

TextureHandle GLBackend::TargetTexture(TargetHandle target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second->textureHandle;
}

void GLBackend::SetScreen(int width, int height, int samples) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Clamped before the comparison because the record holds a clamped count. With a limit of 8, a
    // repeated request for 16 would otherwise differ from the stored 8 and rebuild the screen each
    // time.
    samples = std::clamp(samples, 1, maxSamples_);
    if (screen_->fbo && screen_->width == width && screen_->height == height && screen_->samples == samples) return;
    FreeTarget(*screen_);
    screen_->width = width;
    screen_->height = height;
    screen_->samples = samples;
    BuildTarget(*screen_);
}

// Handle 0 means the screen, and gives null until SetScreen has built it. The pointer is owned by
// the maps or screen_ and ends with the target.
GLBackend::GpuTarget* GLBackend::FindTarget(TargetHandle target) {
    if (target == 0) return screen_->fbo ? screen_.get() : nullptr;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

const GLBackend::Program& GLBackend::ProgramFor(ShaderKind kind, bool instanced) const {
    // The offsets below repeat the order of kinds in the constructor, so a new kind must be added
    // in both places. Kinds without a case use the Lit program.
    const int base = instanced ? 5 : 0;
    switch (kind) {
        case ShaderKind::Unlit:
            return *programs_[base + 1];
        case ShaderKind::Transparent:
            return *programs_[base + 2];
        case ShaderKind::UI:
            return *programs_[base + 3];
        case ShaderKind::Particles:
            return *programs_[base + 4];
        default:
            return *programs_[base];
    }
}

// ---- passes and draws ---------------------------------------------------------------------------

namespace {

GLenum GlCompare(CompareFunction c) {
    switch (c) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

}  // namespace

void GLBackend::BeginPass(TargetHandle target, const Viewport& viewport, const PassConstants& pass) {
    // Set before the checks, so after a failed lookup current_ is null and the Clear, Draw and
    // EndPass calls that follow do nothing.
    current_ = FindTarget(target);
    // The screen exists once SetScreen ran; a render target's handle must still be live.
    if (target != 0 && !ENGINE_ASSERT(current_, "a pass draws into a live target")) return;
    if (!current_) return;
    pass_ = pass;
    passViewport_ = viewport;
    // Drawing goes to the multisampled buffers where there are any; EndPass resolves them into
    // fbo.
    glBindFramebuffer(GL_FRAMEBUFFER, current_->msFbo ? current_->msFbo : current_->fbo);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // glClear ignores the viewport but obeys the scissor. This keeps a pass that covers half of a
    // target from clearing the other half.
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so the same geometry drawn a second time is not rejected.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Meshes wind clockwise seen from the front; the view's z flip keeps that on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

void GLBackend::Clear(bool color, bool depth, const std::array<float, 4>& rgba) {
    if (!current_) return;
    GLbitfield bits = 0;
    if (color) {
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // glClear skips the depth buffer while depth writes are off, as UI, transparent and
        // particle draws leave them.
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);  // a clear honours the write mask a mask draw left behind
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

// Sets up the GL state for one item and returns its mesh, or null when there is no pass, no such
// mesh or nothing in it. Each state is set both ways, since the item before may have left it
// either way. The caller binds the vertex array and must turn colour writes back on after drawing.
GLBackend::GpuMesh* GLBackend::Prepare(const DrawItem& item, bool instanced) {
    if (!current_) return nullptr;
    auto it = meshes_.find(item.mesh);
    if (it == meshes_.end() || it->second->indexCount == 0) return nullptr;
    const Program& p = ProgramFor(item.shader, instanced);
    glUseProgram(p.id);
    if (item.shader == ShaderKind::UI) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // UI ignores depth, so items cover one another in the order they are drawn.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else if (item.shader == ShaderKind::Transparent || item.shader == ShaderKind::Particles) {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are tested against depth but do not write it. Opaque geometry in
        // front hides them, while they do not block what is drawn behind them later.
        glDepthMask(GL_FALSE);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (item.cullBack)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // The instanced programs take these three values per copy from vertex attributes, filled in by
    // DrawInstanced.
    if (!instanced) {
        glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model.data());
        auto nm = NormalMatrix(item.model);
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm.data());
        glUniform4fv(p.albedo, 1, item.albedo.data());
    }
    glUniformMatrix4fv(p.view, 1, GL_FALSE, pass_.view.data());
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, pass_.projection.data());
    glUniform4fv(p.rim, 1, item.rim.data());
    glUniform1f(p.rimPower, item.rimPower);
    glUniform3fv(p.cameraPos, 1, pass_.cameraPosition.data());
    glUniform3fv(p.lightDir, 1, pass_.lightDirection.data());
    glUniform3fv(p.lightColor, 1, pass_.lightColor.data());
    glUniform3fv(p.ambient, 1, pass_.ambientColor.data());
    glUniform1i(p.specular, pass_.specular ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    auto tex = textures_.find(item.texture);
    glBindTexture(GL_TEXTURE_2D, tex == textures_.end() ? whiteTexture_ : tex->second);
    glUniform1i(p.tex, 0);
    if (item.stencil.compare != CompareFunction::Disabled) {
        glEnable(GL_STENCIL_TEST);
        // A pixel passes if reference compares true with its stored value. For nested masks, a
        // mask with Equal, reference 1 and Increment raises 1 to 2 where it is drawn, and content
        // with Equal and reference 2 then shows only inside both.
        glStencilFunc(GlCompare(item.stencil.compare), item.stencil.reference, 0xFF);
        const GLenum op = item.stencil.pass == StencilOp::Increment   ? GL_INCR
                          : item.stencil.pass == StencilOp::Decrement ? GL_DECR
                                                                      : GL_KEEP;
        glStencilOp(GL_KEEP, GL_KEEP, op);
        // An item that just tests the stencil must leave it as it is, so writing is closed for it.
        glStencilMask(op == GL_KEEP ? 0x00 : 0xFF);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    // With colour writes off an item can mark the stencil without being seen.
    const GLboolean write = item.stencil.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(write, write, write, write);
    const Viewport& clip = item.scissor ? item.scissorRect : passViewport_;
    // GL rejects a negative size and would keep the previous item's rectangle. Zero instead clips
    // everything away.
    glScissor(clip.x, clip.y, std::max(0, clip.width), std::max(0, clip.height));
#if !defined(__EMSCRIPTEN__)  // WebGL keeps multisampling as the canvas was made
    // The current setting is remembered so that GL is called just when an item differs from the
    // one before.
    if (item.multisample != multisampling_) {
        multisampling_ = item.multisample;
        if (multisampling_)
            glEnable(GL_MULTISAMPLE);
        else
            glDisable(GL_MULTISAMPLE);
    }
#endif
    // Location 3 has no array for this mesh, so it reads a constant, here opaque white. The
    // constant belongs to the context and not to the vertex array, which is why it is set for each
    // such draw.
    if (!it->second->hasColors) glVertexAttrib4f(3, 1, 1, 1, 1);
    return it->second.get();
}

namespace {
// The index range of an item within its mesh.
void IndexRange(const DrawItem& item, GLsizei total, GLsizei& first, GLsizei& count) {
    // Both values are held within the mesh. Of 36 indices, first 30 with a count of 12 gives 6,
    // and first 40 becomes 36 with a count of 0. An indexCount of 0 means everything from first to
    // the end.
    first = std::min<GLsizei>(static_cast<GLsizei>(item.firstIndex), total);
    count =
        item.indexCount > 0 ? std::min<GLsizei>(static_cast<GLsizei>(item.indexCount), total - first) : total - first;
}
}  // namespace

void GLBackend::Draw(const DrawItem& item) {
    GpuMesh* mesh = Prepare(item, false);
    if (!mesh) return;
    GLsizei first = 0, count = 0;
    IndexRange(item, mesh->indexCount, first, count);
    glBindVertexArray(mesh->vao);
    // With an index buffer bound, the pointer argument is a byte offset into it: index 30 lies at
    // byte 120.
    if (count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(uint32_t)));
    glBindVertexArray(0);
    // Undoes a colorWrite of false. Otherwise a later Clear would leave the colour untouched, as
    // glClear obeys this mask.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ++drawCalls_;
    Submitted(static_cast<std::size_t>(count) / 3);
}

// Adds up triangles across draws and flushes once the limit is reached, so that a software
// rasterizer can start before the frame is complete. Draws of 8000 triangles reach 8000, 16000 and
// 24000; the third flushes and the count restarts at 0.
void GLBackend::Submitted(std::size_t triangles) {
    if (!flushEarly_) return;
    unflushedTriangles_ += triangles;
    if (unflushedTriangles_ < kFlushTriangles) return;
    glFlush();
    unflushedTriangles_ = 0;
}

void GLBackend::DrawInstanced(const DrawItem& item, const InstanceData* instances, std::size_t count) {
    if (count == 0 || instances == nullptr) return;
    // Only the opaque programs have an instanced form; anything else draws copy by copy.
    if (item.shader != ShaderKind::Lit && item.shader != ShaderKind::Unlit) {
        // The copy shares mesh, texture and stencil settings, and just the model and albedo
        // change. Each copy counts as a draw call of its own here.
        DrawItem one = item;
        for (std::size_t i = 0; i < count; ++i) {
            one.model = instances[i].model;
            one.albedo = instances[i].albedo;
            Draw(one);
        }
        return;
    }
    GpuMesh* mesh = Prepare(item, true);
    if (!mesh) return;
    // Per instance: model matrix (16 floats), normal matrix (9), albedo (4).
    constexpr std::size_t kFloats = 29;
    // The scratch memory is kept between calls, and every float of it is overwritten below.
    instanceScratch_.resize(count * kFloats);
    for (std::size_t i = 0; i < count; ++i) {
        float* o = &instanceScratch_[i * kFloats];
        std::memcpy(o, instances[i].model.data(), 16 * sizeof(float));
        // Worked out once per copy here rather than for every vertex in the shader.
        const auto nm = NormalMatrix(instances[i].model);
        std::memcpy(o + 16, nm.data(), 9 * sizeof(float));
        std::memcpy(o + 25, instances[i].albedo.data(), 4 * sizeof(float));
    }
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store each draw, so the driver need not wait for the last draw's copies.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch_.size() * sizeof(float)),
                 instanceScratch_.data(), GL_STREAM_DRAW);
    const GLsizei stride = static_cast<GLsizei>(kFloats * sizeof(float));
    GLsizei first = 0, indices = 0;
    IndexRange(item, mesh->indexCount, first, indices);
    // One call, or (for a software rasterizer) pieces of it with a flush between, each piece's
    // copies read from its own offset of the buffer.
    const std::size_t perInstance = static_cast<std::size_t>(indices) / 3;
    // At 500 triangles a copy, a piece is 20000 / 500 = 40 copies. A mesh of 30000 triangles would
    // give 0 and the loop would not advance, hence the minimum of 1. On a GPU the piece is the
    // full count.
    const std::size_t piece =
        flushEarly_ && perInstance > 0 ? std::max<std::size_t>(1, kFlushTriangles / perInstance) : count;
    for (std::size_t done = 0; done < count && indices > 0; done += piece) {
        const std::size_t n = std::min(piece, count - done);
        // Core GL 3.3 cannot start a draw at a later instance, so the pointers are moved instead.
        // With pieces of 40 copies the second begins at byte 40 * 29 * 4 = 4640. A divisor of 1
        // steps the attribute once per copy, not per vertex.
        auto attribute = [&](GLuint location, GLint size, std::size_t offsetFloats) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>((done * kFloats + offsetFloats) * sizeof(float)));
            glVertexAttribDivisor(location, 1);
        };
        // An attribute holds at most four floats, so matrices are passed by column: the model in
        // locations 4 to 7, the normal matrix in 8 to 10. The albedo takes 11.
        for (GLuint c = 0; c < 4; ++c) attribute(4 + c, 4, c * 4);
        for (GLuint c = 0; c < 3; ++c) attribute(8 + c, 3, 16 + c * 3);
        attribute(11, 4, 25);
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(uint32_t)),
                                static_cast<GLsizei>(n));
        Submitted(perInstance * n);
    }
    // The mesh's own draws read these locations from uniforms: the arrays go off again.
    for (GLuint location = 4; location <= 11; ++location) glDisableVertexAttribArray(location);
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The batch counts as one draw call, however many pieces it was split into.
    ++drawCalls_;
}

void GLBackend::EndPass() {
    if (!current_) return;
    // This must come before the resolve below: a blit obeys the scissor and would otherwise copy
    // just the last item's clip.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
#if !defined(__EMSCRIPTEN__)
    if (!multisampling_) {
        glEnable(GL_MULTISAMPLE);
        multisampling_ = true;
    }
#endif
    // Averages the samples into the texture that cameras and UI read. Until this has run, that
    // texture still shows the result of the previous pass. A multisample resolve needs equal
    // source and destination sizes; depth and stencil are not carried over.
    if (current_->msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, current_->msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, current_->fbo);
        glBlitFramebuffer(0, 0, current_->width, current_->height, 0, 0, current_->width, current_->height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Draws and clears after this are ignored until the next BeginPass.
    current_ = nullptr;
}

// ---- read-back ----------------------------------------------------------------------------------

bool GLBackend::ReadPixels(TargetHandle target, int& width, int& height, std::vector<uint8_t>& rgba) {
    GpuTarget* t = FindTarget(target);
    // On failure the caller's width, height and rgba keep their old values.
    if (!t) return false;
    width = t->width;
    height = t->height;
    // The cast comes first so that the product is computed in size_t and not in int.
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // Multisampled buffers cannot be read directly, so this takes the resolved fbo, which holds
    // the picture as of the last EndPass.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images run top-down.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> line(row);
    // Swaps rows from the outside in. At a height of 5, rows 0 and 4 and rows 1 and 3 change
    // places, and the middle row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(height - 1 - y) * row];
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return true;
}

// Copies the resolved screen into the window's own framebuffer, number 0. It does not swap
// buffers; that is a separate call on the window.
void GLBackend::Present() {
    if (!screen_->fbo) return;
    // Without a known window size, the picture is copied at the screen's own size.
    const int w = windowWidth_ > 0 ? windowWidth_ : screen_->width;
    const int h = windowHeight_ > 0 ? windowHeight_ : screen_->height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes copy pixel for pixel, and nearest keeps that exact. If the screen is rendered
    // smaller or larger than the window, linear filtering smooths the scaling.
    glBlitFramebuffer(0, 0, screen_->width, screen_->height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      (w == screen_->width && h == screen_->height) ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::render
