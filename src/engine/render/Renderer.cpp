/*
 * Draws frames with OpenGL ES into textures of its own, then copies them to the window or reads
 * them back as bitmaps. A frame starts with Clear; DrawStage then draws models, then drawables in
 * the world, resolves the samples, adds the overlay and runs the camera's filters. Show and Read
 * take the picture that `shown` names. GL state carries over from step to step, so the order of
 * calls matters, and colours are blended with their alpha already multiplied in.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/base/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Drawable.h"
#include "engine/render/ModelBatch.h"
#include "engine/render/Shader.h"
#include "engine/render/Stage.h"

#include <algorithm>
#include <map>

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>

namespace tillwave
{
namespace
{

/// A desktop's pixels are several times the size of a phone's, so bare edges would show their steps.
constexpr int SMOOTH_SAMPLES = 4;

/// No drawable is taken to reach further from its object than this.
constexpr float DRAWABLE_REACH = 4;

// ModelBatch has already put positions in the world and lit and premultiplied the tints, so only
// the projection is left.
constexpr const char* MODEL_VERTEX = R"(
    uniform mat4 worldToClip;
    layout(location = 0) in vec3 position;
    layout(location = 1) in vec4 vertexTint;
    out vec4 tint;
    void main() { gl_Position = worldToClip * vec4(position, 1); tint = vertexTint; })";

constexpr const char* MODEL_FRAGMENT = R"(
    in vec4 tint;
    out vec4 color;
    void main() { color = tint; })";

// Positions arrive in clip space. The tint is multiplied by its alpha here, and the effects are
// flat so that the page number is not blended between corners.
constexpr const char* FLAT_VERTEX = R"(
    layout(location = 0) in vec4 position;
    layout(location = 1) in vec2 vertexUv;
    layout(location = 2) in vec4 vertexTint;
    layout(location = 3) in vec4 vertexEffects;
    out vec2 uv;
    out vec4 tint;
    flat out vec4 effects;
    void main()
    {
        gl_Position = position;
        uv = vertexUv;
        tint = vec4(vertexTint.rgb * vertexTint.a, vertexTint.a);
        effects = vertexEffects;
    })";

// The last effect is a byte that holds the page plus one: 0 means no picture and 3 means layer 2.
// The first turns the colour grey and the second turns it white, where `plain.aaa` is white at
// this alpha. The third scales alpha alone, so at 0 the colour is added to what lies behind it.
constexpr const char* FLAT_FRAGMENT = R"(
    uniform mediump sampler2DArray pages;
    in vec2 uv;
    in vec4 tint;
    flat in vec4 effects;
    out vec4 color;
    void main()
    {
        float page = effects.w * 255.0 - 1.0;
        vec4 plain = page < -0.5 ? tint : texture(pages, vec3(uv, page)) * tint;
        vec3 greyed = mix(plain.rgb, vec3(dot(plain.rgb, vec3(0.3, 0.59, 0.11))), effects.x);
        color = vec4(mix(greyed, plain.aaa, effects.y), plain.a * effects.z);
    })";

// One triangle that covers the screen.
constexpr const char* FILTER_VERTEX = R"(
    out vec2 uv;
    void main() { uv = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0; gl_Position = vec4(uv * 2.0 - 1.0, 0, 1); })";

// Goes before each filter's source, which can use these names. `frame` is never set, so it reads
// texture unit 0, where Apply binds the picture.
constexpr const char* FILTER_INPUTS = "uniform sampler2D frame; in vec2 uv; out vec4 color;\n";

/// Owns the name of a GL object.
template <auto Generate, auto Delete>
class Handle
{
public:
    // A GL context must be current both here and in the destructor.
    Handle() { Generate(1, &name); }
    ~Handle() { Delete(1, &name); }
    // A copy would delete the same GL name twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    operator GLuint() const { return name; }

private:
    GLuint name = 0;
};

using Buffer = Handle<glGenBuffers, glDeleteBuffers>;
using Framebuffer = Handle<glGenFramebuffers, glDeleteFramebuffers>;
using Renderbuffer = Handle<glGenRenderbuffers, glDeleteRenderbuffers>;
using VertexArray = Handle<glGenVertexArrays, glDeleteVertexArrays>;

class Texture : public Handle<glGenTextures, glDeleteTextures>
{
public:
    explicit Texture(glm::ivec2 size)
    {
        Bind(GL_TEXTURE_2D);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    }

    /// An array of square layers.
    Texture(int side, int layers)
    {
        Bind(GL_TEXTURE_2D_ARRAY);
        glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, side, side, layers);
    }

private:
    // Leaves the texture bound, which UploadAtlas relies on to write to the atlas.
    void Bind(GLenum kind) const
    {
        glBindTexture(kind, *this);
        // There is only one level, so the default filter, which blends between levels, is
        // replaced. Clamping keeps samples at an edge from taking in the opposite edge.
        glTexParameteri(kind, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(kind, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(kind, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
};

// Builds a shader program from two bodies. One that fails still exists, so callers can ask Works
// before using it.
class Program
{
public:
    /// A program that does not compile is logged under `title`.
    Program(const std::string& title, const std::string& vertex, const std::string& fragment)
    {
        const std::string problems = Attach(GL_VERTEX_SHADER, vertex) + Attach(GL_FRAGMENT_SHADER, fragment);
        // Linking fails if either shader did not compile, so one check covers both stages.
        glLinkProgram(name);
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        if (!linked)
            Log::Error(title + ": " + problems);
    }

    ~Program() { glDeleteProgram(name); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Works() const { return linked; }
    void Use() const { glUseProgram(name); }
    // Gives -1 for a name the program does not use, and GL ignores values set at -1.
    GLint Uniform(const std::string& uniform) const { return glGetUniformLocation(name, uniform.c_str()); }

private:
    /// What the compiler had to say.
    std::string Attach(GLenum stage, const std::string& body)
    {
        // The version must be the first line of a shader, so it is put in front here and the
        // bodies leave it out.
        const std::array source{"#version 300 es\nprecision highp float;\n", body.c_str()};
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, source.size(), source.data(), nullptr);
        glCompileShader(shader);
        glAttachShader(name, shader);

        // Filled with zeros, so an empty log reads as an empty string; a longer one is cut to fit.
        std::array<char, 1024> report{};
        glGetShaderInfoLog(shader, report.size(), nullptr, report.data());
        // GL only marks an attached shader for deletion and frees it together with the program.
        glDeleteShader(shader);
        return report.data();
    }

    GLuint name = glCreateProgram();
    GLint linked = GL_FALSE;
};

/// Triangles that are sent anew in each frame.
template <class Vertex>
class Stream
{
public:
    struct Attribute
    {
        int Components;
        GLenum Type;
        std::size_t Offset;
    };

    // An attribute's place in the list is its location in the shader, so the two must agree. The
    // layout also remembers the index buffer bound here.
    Stream(std::initializer_list<Attribute> attributes)
    {
        glBindVertexArray(layout);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        for (GLuint location = 0; const auto& [components, type, offset] : attributes)
        {
            glEnableVertexAttribArray(location);
            // Bytes are scaled from 0..255 to 0..1; the flag has no effect on floats.
            glVertexAttribPointer(location++, components, type, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<const void*>(offset));
        }
    }

    // Binds the layout for the index lists and draws that follow, so vertices must be sent before
    // indices.
    void Send(const std::vector<Vertex>& list)
    {
        glBindVertexArray(layout);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        Fill(GL_ARRAY_BUFFER, vertexRoom, list);
    }

    // Writes to the index buffer of whichever layout is bound, which is this stream's after its
    // vertices have been sent.
    void Send(const std::vector<std::uint32_t>& list) { Fill(GL_ELEMENT_ARRAY_BUFFER, indexRoom, list); }

private:
    /// Keeps the buffer's memory while it is large enough: fresh pages cost a software driver more than the copying.
    template <class T>
    static void Fill(GLenum buffer, GLsizeiptr& room, const std::vector<T>& list)
    {
        const auto bytes = static_cast<GLsizeiptr>(list.size() * sizeof(T));
        if (bytes > room)
        {
            // Doubling leaves room to grow: a first list of 1000 bytes reserves 2000, and lists up
            // to that size then reuse the memory.
            room = bytes * 2;
            glBufferData(buffer, room, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(buffer, 0, bytes, list.data());
    }

    VertexArray layout;
    Buffer vertices;
    Buffer indices;
    GLsizeiptr vertexRoom = 0;
    GLsizeiptr indexRoom = 0;
};

/// A texture to draw into.
struct Picture
{
    explicit Picture(glm::ivec2 size) : Colors(size)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Frame);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Colors, 0);
    }

    Texture Colors;
    Framebuffer Frame;
};

/// What a frame is drawn into: the models with their depth and samples, and two pictures that filters pass between.
struct Targets
{
    // With samples, the scene has a colour buffer of its own that Resolve copies out later.
    // Without them it draws straight into the first picture, which saves that copy.
    Targets(glm::ivec2 size, int samples) : Size(size), Samples(samples), Pictures{Picture(size), Picture(size)}
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Scene);
        Attach(Depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        if (samples > 0)
            Attach(Colors, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        else
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Pictures[0].Colors, 0);
    }

    void Attach(const Renderbuffer& buffer, GLenum format, GLenum attachment) const
    {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        // Colour and depth must have the same number of samples for the framebuffer to be
        // complete. Zero samples gives plain storage.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, Samples, format, Size.x, Size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    }

    glm::ivec2 Size;
    int Samples;
    std::array<Picture, 2> Pictures;
    Framebuffer Scene;
    Renderbuffer Colors;
    Renderbuffer Depth;
};

// Copies colour only. From a buffer with samples this also averages them, and then both sizes must
// be the same. It leaves both framebuffers bound.
void Blit(GLuint from, glm::ivec2 fromSize, GLuint to, glm::ivec2 toSize)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, fromSize.x, fromSize.y, 0, 0, toSize.x, toSize.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void SetEnabled(GLenum capability, bool enabled)
{
    enabled ? glEnable(capability) : glDisable(capability);
}

void AddDrawables(const Camera& camera, DrawList& list)
{
    const Frustum view(camera.WorldToClip());
    // The list is complete before anything is drawn, so a Draw that changes the stage's list does
    // not disturb the loop below.
    std::vector<Ref<Drawable>> seen;
    for (Drawable* drawable : Stage::Get().Drawables)
        if (!drawable->IsHosted() && view.Sees(drawable->Position(), Vec3(DRAWABLE_REACH)))
            seen.emplace_back(drawable);

    const Vec3 ahead = camera.GetObject().Forward();
    // Within a layer, drawables on top come last, then the order counts, then the distance. Depth
    // is negated to put far ones first: 5 and 2 ahead sort as -5 and -2. Ties keep the stage's
    // order.
    std::ranges::stable_sort(seen, {}, [&](const Ref<Drawable>& drawable) {
        return std::tuple(drawable->Layer, drawable->OnTop, drawable->Order, -glm::dot(drawable->Position(), ahead));
    });

    const Mat4 facing = glm::mat4_cast(camera.GetObject().Rotation());
    for (const Ref<Drawable>& drawable : seen)
    {
        const Object& object = drawable->GetObject();
        // A billboard takes the camera's rotation in place of its own but keeps its position and
        // scale.
        list.PlaceInWorld(drawable->Billboard
                              ? glm::scale(glm::translate(Mat4(1), object.Position()) * facing, object.WorldScale())
                              : object.WorldMatrix());
        list.SetDepthTest(!drawable->OnTop);
        Log::Guard([&] { drawable->Draw(list); });
    }
}

}

// Owns the GL objects and what is kept between frames. Its members are created with it, so a GL
// context must be current by then.
class Renderer::Pipeline
{
public:
    /// Starts a frame with nothing in it.
    void Clear(int samples)
    {
        // Textures cannot have a side of zero, so an empty screen counts as one pixel.
        const glm::ivec2 size = glm::max(Screen::Get().Size(), Vec2(1));
        // Targets are rebuilt only when the size or the samples change. A capture with other
        // samples than the window therefore rebuilds them, and so does the next frame drawn to the
        // window.
        if (!targets || targets->Size != size || targets->Samples != samples)
            targets.emplace(size, samples);
        Statistics = {};
        shown = 0;

        const Ref<Camera> camera = Camera::Main();
        const Color background = camera ? camera->Background : BLACK;
        glBindFramebuffer(GL_FRAMEBUFFER, targets->Scene);
        glViewport(0, 0, size.x, size.y);
        // The last model pass leaves depth writes off, and glClear would then not clear the depth.
        glDepthMask(GL_TRUE);
        glClearColor(background.R, background.G, background.B, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawStage()
    {
        const Ref<Camera> camera = Camera::Main();
        const Mat4 worldToClip = camera ? camera->WorldToClip() : Mat4(1);
        Atlas::Get().Trim();
        // The source is added as it is because its colour already contains its alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Equal depth passes, so of two surfaces in one plane the later one shows.
        glDepthFunc(GL_LEQUAL);
        if (camera)
        {
            DrawModels(*camera);
            list.Begin(targets->Size, worldToClip);
            AddDrawables(*camera, list);
            DrawFlat();
        }

        // The overlay comes after the samples are resolved, so it is drawn once per pixel and no
        // model can cover it. Without a camera it is all that is drawn.
        Resolve();
        list.Begin(targets->Size, worldToClip);
        Stage::Get().Overlay.Emit(list);
        DrawFlat();
        // Filters run last and so change the overlay too.
        if (camera)
            ApplyFilters(*camera);
    }

    /// Goes on without depth or samples.
    void Resolve()
    {
        // Without samples the scene was drawn into the first picture already, and binding it is
        // enough.
        if (targets->Samples > 0)
            Blit(targets->Scene, targets->Size, targets->Pictures[0].Frame, targets->Size);
        glBindFramebuffer(GL_FRAMEBUFFER, targets->Pictures[0].Frame);
    }

    void Show(glm::ivec2 windowSize) const { Blit(targets->Pictures[shown].Frame, targets->Size, 0, windowSize); }

    Bitmap Read() const
    {
        Bitmap bitmap(targets->Size.x, targets->Size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, targets->Pictures[shown].Frame);
        glReadPixels(0, 0, bitmap.Width, bitmap.Height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.Pixels.data());
        // GL gives the bottom row first, so rows are swapped around the middle. With a height of
        // 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
        for (int y = 0; y < bitmap.Height / 2; ++y)
            std::swap_ranges(&bitmap.At(0, y), &bitmap.At(0, y + 1), &bitmap.At(0, bitmap.Height - 1 - y));
        // Blending can leave any alpha in the frame, while the bitmap is to be opaque.
        for (Pixel& pixel : bitmap.Pixels)
            pixel.a = 255;
        return bitmap;
    }

    FrameStatistics Statistics;

private:
    void DrawModels(const Camera& camera)
    {
        models.Gather(camera);
        const Mat4 worldToClip = camera.WorldToClip();
        modelProgram.Use();
        glUniformMatrix4fv(modelProgram.Uniform("worldToClip"), 1, GL_FALSE, &worldToClip[0][0]);
        glEnable(GL_DEPTH_TEST);
        // All the passes share these vertices; only the indices are sent again for each.
        modelStream.Send(models.Vertices());
        for (const Model::Pass pass : {Model::Pass::Solid, Model::Pass::Shadow, Model::Pass::Glass})
        {
            // Solid parts go first and write depth. Shadows and glass are then blended over them,
            // tested against that depth but not writing it, so they do not cut holes in each
            // other.
            SetEnabled(GL_BLEND, pass != Model::Pass::Solid);
            glDepthMask(pass == Model::Pass::Solid);
            modelStream.Send(models.Indices(pass));
            DrawIndexed(0, models.Indices(pass).size());
        }
    }

    void DrawFlat()
    {
        // Pictures must be in the atlas texture before the batches that show them are drawn.
        UploadAtlas();
        flatProgram.Use();
        flatStream.Send(list.Vertices());
        flatStream.Send(list.Indices());
        // Depth writes are still off after the models, so flat batches may be hidden by solid
        // parts but never hide one another by depth.
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        for (const DrawList::Batch& batch : list.Batches())
        {
            // Both edges are rounded, not the size, so neighbouring clips meet without a gap: 10.4
            // to 20.6 becomes 10 to 21, a width of 11.
            const glm::ivec2 from = glm::round(batch.Settings.Clip.Min), to = glm::round(batch.Settings.Clip.Max);
            glScissor(from.x, from.y, to.x - from.x, to.y - from.y);
            SetEnabled(GL_DEPTH_TEST, batch.Settings.DepthTest);
            DrawIndexed(batch.FirstIndex, batch.IndexCount);
        }
        // The scissor would also limit later clears and copies between framebuffers.
        glDisable(GL_SCISSOR_TEST);
    }

    void UploadAtlas()
    {
        Atlas& source = Atlas::Get();
        // The texture's storage is fixed once made, so more pages need a new texture, and all the
        // patches are then sent again.
        const bool hasGrown = source.PageCount() > atlasLayers;
        if (hasGrown)
        {
            atlasLayers = source.PageCount();
            atlas.emplace(Atlas::PAGE_SIZE, atlasLayers);
        }

        for (auto& [page, corner, picture, isUploaded] : source.Patches())
            if (!std::exchange(isUploaded, true) || hasGrown)
                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, corner.x, corner.y, page, picture.Width, picture.Height, 1,
                                GL_RGBA, GL_UNSIGNED_BYTE, picture.Pixels.data());
    }

    void ApplyFilters(const Camera& camera)
    {
        for (const Ref<FrameFilter>& filter : camera.GetObject().GetAll<FrameFilter>())
            if (filter.As<Component>()->IsEnabled())
                Log::Guard([&] {
                    // A filter that gives no material, or one without a program, is passed over
                    // and the frame stays as it was.
                    if (const ShaderMaterial* material = filter->PrepareFilter(); material && material->Program)
                        Apply(*material);
                });
    }

    void Apply(const ShaderMaterial& material)
    {
        const Shader& shader = *material.Program;
        // A filter is compiled on first use and then kept under its key. One that fails is kept
        // too, so its error is logged once and not in each frame. New source under an old key is
        // not picked up.
        const Program& program =
            filters.try_emplace(shader.Key, shader.Key + ".glsl", FILTER_VERTEX, FILTER_INPUTS + shader.Source)
                .first->second;
        if (!program.Works())
            return;

        program.Use();
        for (const auto& [uniform, value] : material.Values)
            glUniform1f(program.Uniform(uniform), value);
        glBindTexture(GL_TEXTURE_2D, targets->Pictures[shown].Colors);
        // A filter must not read the picture it draws into, so the two swap roles: after one
        // filter the frame is in picture 1, after two it is back in picture 0.
        shown = 1 - shown;
        glBindFramebuffer(GL_FRAMEBUFFER, targets->Pictures[shown].Frame);
        glDisable(GL_BLEND);
        // The vertex shader works from the vertex number alone, so no stream's layout is needed.
        glBindVertexArray(0);
        // The corners fall at (-1, -1), (3, -1) and (-1, 3), so a single triangle covers the whole
        // view and leaves no diagonal seam.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Count(1);
    }

    // Draws from the layout and index buffer that are bound. GL wants the start in bytes, so index
    // 6 becomes 24. An empty range is not drawn and does not count as a draw call.
    void DrawIndexed(std::size_t first, std::size_t count)
    {
        if (count == 0)
            return;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
        Count(static_cast<int>(count / 3));
    }

    void Count(int triangles)
    {
        ++Statistics.DrawCalls;
        Statistics.Triangles += triangles;
    }

    Program modelProgram{"The model shader", MODEL_VERTEX, MODEL_FRAGMENT};
    Program flatProgram{"The sprite shader", FLAT_VERTEX, FLAT_FRAGMENT};
    std::map<std::string, Program> filters;

    // The order gives the locations in MODEL_VERTEX: position at 0, tint at 1.
    Stream<ModelBatch::Vertex> modelStream{{3, GL_FLOAT, offsetof(ModelBatch::Vertex, Position)},
                                           {4, GL_UNSIGNED_BYTE, offsetof(ModelBatch::Vertex, Tint)}};
    // The order must match the four locations in FLAT_VERTEX.
    Stream<DrawList::Vertex> flatStream{{4, GL_FLOAT, offsetof(DrawList::Vertex, Clip)},
                                        {2, GL_FLOAT, offsetof(DrawList::Vertex, Uv)},
                                        {4, GL_UNSIGNED_BYTE, offsetof(DrawList::Vertex, Tint)},
                                        {4, GL_UNSIGNED_BYTE, offsetof(DrawList::Vertex, Effects)}};
    // Made when the atlas first has a page, and replaced when it has more pages than layers.
    std::optional<Texture> atlas;
    int atlasLayers = 0;
    std::optional<Targets> targets;

    /// Which of the targets' pictures holds the frame.
    std::size_t shown = 0;

    ModelBatch models;
    DrawList list;
};

Renderer::Renderer(Display& display) : display(display), pipeline(std::make_unique<Pipeline>()) {}

// Defined here because deleting the pipeline needs its full type, which only this file has.
Renderer::~Renderer() = default;

void Renderer::Draw()
{
    Clear(Edges::AsInWindow);
    pipeline->DrawStage();
    pipeline->Show(display.Size());
    display.Present();
}

// Draws a whole frame but does not present it, so the window keeps what it shows.
Bitmap Renderer::Capture(Edges edges)
{
    Clear(edges);
    pipeline->DrawStage();
    return pipeline->Read();
}

Bitmap Renderer::CaptureCleared()
{
    Clear(Edges::AsInWindow);
    // Read looks at the first picture and not at the scene, so the cleared colour has to be
    // brought there.
    pipeline->Resolve();
    return pipeline->Read();
}

const FrameStatistics& Renderer::Statistics() const
{
    return pipeline->Statistics;
}

void Renderer::Clear(Edges edges)
{
    // A software device goes without samples unless smooth edges are asked for; other devices use
    // them for both kinds of edges.
    pipeline->Clear(edges == Edges::Smooth || !display.Device().IsSoftware ? SMOOTH_SAMPLES : 0);
}

}
