/*
 * Builds a model from a JSON tree of parts. The JSON is read into a `Part`, and `ModelBuilder`
 * walks down from it: `Add` makes a part's mesh once, `AddCopy` places it for each mirrored or
 * repeated copy and goes on to the inner and included parts, and `AddMesh` writes the triangles
 * into a piece. A chain of `Scope`s leads from each copy back to the root, and through it a part
 * finds its pose, colour and bone.
 */
#include "engine/render/Model.h"

#include "engine/render/Shapes.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace tillwave
{
namespace
{

constexpr int MAX_INCLUDE_DEPTH = 16;

/// Parts are gathered into pieces by squares of this side.
constexpr float PIECE_SIZE = 5;

/// Above whatever is painted on the floor.
constexpr float SHADOW_LIFT = 0.035f;
constexpr Color SHADOW_COLOR{0.16f, 0.13f, 0.36f, 0.23f};

/// A colour or a colour's name; or a list of them, which the copies of a repeated part take in turn.
struct Swatch
{
    // Never empty once read, or the remainder in `For` would divide by zero.
    std::vector<std::string> Choices;

    // Starts over after the last: of three colours, copy 4 takes the second.
    const std::string& For(std::size_t copy) const { return Choices[copy % Choices.size()]; }
};

}

template <>
struct Codec<Swatch>
{
    static void Read(const Json& json, Swatch& swatch)
    {
        if (JsonAccess::IsText(json))
            swatch.Choices = {JsonAccess::ReadText(json)};
        else
            ReadJson(json, swatch.Choices);
        if (swatch.Choices.empty())
            throw JsonError("no colour");
    }
};

namespace
{

// Three ways to copy a part: `At` lists the places and overrides the others, `Grid` counts cells
// along each axis, and otherwise `Count` copies stand in a row.
struct Repeat
{
    using OnlyRead = void;

    int Count = 1;
    std::optional<Vec3> Grid;
    Vec3 Step{0};
    // Added with each step, like `Step`, so later copies are turned further. Not used with `At`.
    Vec3 Turn{0};
    bool Centered = false;
    std::vector<Vec3> At;

    static void Describe(Fields<Repeat>& fields)
    {
        fields.Add("count", &Repeat::Count);
        fields.Add("grid", &Repeat::Grid);
        fields.Add("step", &Repeat::Step);
        fields.Add("turn", &Repeat::Turn);
        fields.Add("centered", &Repeat::Centered);
        fields.Add("at", &Repeat::At);
    }

    /// The pose of each copy, and its place in a list of colours.
    std::vector<std::pair<Mat4, std::size_t>> Copies() const
    {
        std::vector<std::pair<Mat4, std::size_t>> copies;
        for (const Vec3 offset : At)
            copies.emplace_back(glm::translate(Mat4(1), offset), copies.size());
        if (!At.empty())
            return copies;

        const glm::ivec3 cells = Grid.value_or(Vec3(Count, 1, 1));
        // The number of steps from the first copy to the last, half of which is taken off to
        // centre them. Three copies with a `Step` of 2 along x then stand at -2, 0 and 2.
        const Vec3 span = Grid ? *Grid - 1.0f : Vec3(static_cast<float>(Count - 1));
        for (int y = 0; y < cells.y; ++y)
            for (int z = 0; z < cells.z; ++z)
                for (int x = 0; x < cells.x; ++x)
                {
                    // In a row all three axes count the same step, so `Step` may point in any
                    // direction; in a grid each axis counts its own.
                    const Vec3 steps =
                        (Grid ? Vec3(x, y, z) : Vec3(static_cast<float>(x))) - span * (Centered ? 0.5f : 0);
                    // The sum of the cell's numbers makes neighbours differ: two colours over a
                    // flat grid form a chequerboard.
                    copies.emplace_back(glm::translate(Mat4(1), Step * steps) * glm::mat4_cast(Euler(Turn * steps)),
                                        x + y + z);
                }
        return copies;
    }
};

/// A shape, a group of parts or a whole file.
struct Part
{
    using OnlyRead = void;

    // One shape per part: when several are given, the first that `MeshOf` tests wins.
    std::optional<Vec3> Box, Sphere;
    std::optional<Vec2> Cylinder, Cone, Capsule, Torus, Plate, Shadow;
    std::optional<float> Disc;
    std::vector<Vec2> Lathe, Extrude;
    std::string Include;
    std::vector<Part> Parts;

    float Bevel = 0;
    // A cylinder's radius at the top; the same as at the bottom when not given.
    std::optional<float> Top;
    // Only for a box: the scale of its top in x and z.
    std::optional<Vec2> Taper;
    float Depth = 0.1f;
    float Rim = 0;
    // Only for a shadow, which carries it to its vertices in place of a normal.
    float Height = 0;
    float Soft = 0.16f;
    int Sides = 12;
    Vec2 Sweep{0, 360};
    Vec2 Belt{-90, 90};
    bool Faceted = false;

    Vec3 At{0};
    Vec3 Turn{0};
    Vec3 Scale{1};
    // Any of the letters x, y and z. Each one doubles the copies.
    std::string Mirror;
    std::optional<Repeat> Repeats;
    // Inner parts belong to this bone too, unless they name their own.
    std::string Bone;

    std::optional<Swatch> Paint;
    float Shade = 1;
    float Alpha = 1;
    bool Glow = false;
    Colors Defaults;
    OrderedMap<std::string, Swatch> Recolor;

    static void Describe(Fields<Part>& fields)
    {
        fields.Add("box", &Part::Box);
        fields.Add("sphere", &Part::Sphere);
        fields.Add("cylinder", &Part::Cylinder);
        fields.Add("cone", &Part::Cone);
        fields.Add("capsule", &Part::Capsule);
        fields.Add("torus", &Part::Torus);
        fields.Add("plate", &Part::Plate);
        fields.Add("shadow", &Part::Shadow);
        fields.Add("disc", &Part::Disc);
        fields.Add("lathe", &Part::Lathe);
        fields.Add("extrude", &Part::Extrude);
        fields.Add("include", &Part::Include);
        fields.Add("parts", &Part::Parts);
        fields.Add("bevel", &Part::Bevel);
        fields.Add("top", &Part::Top);
        fields.Add("taper", &Part::Taper);
        fields.Add("depth", &Part::Depth);
        fields.Add("rim", &Part::Rim);
        fields.Add("height", &Part::Height);
        fields.Add("soft", &Part::Soft);
        fields.Add("sides", &Part::Sides);
        fields.Add("sweep", &Part::Sweep);
        fields.Add("belt", &Part::Belt);
        fields.Add("faceted", &Part::Faceted);
        fields.Add("at", &Part::At);
        fields.Add("turn", &Part::Turn);
        fields.Add("scale", &Part::Scale);
        fields.Add("mirror", &Part::Mirror);
        fields.Add("repeat", &Part::Repeats);
        fields.Add("bone", &Part::Bone);
        fields.Add("color", &Part::Paint);
        fields.Add("shade", &Part::Shade);
        fields.Add("alpha", &Part::Alpha);
        fields.Add("glow", &Part::Glow);
        fields.Add("colors", &Part::Defaults);
        fields.Add("recolor", &Part::Recolor);
    }

    static Asset<Part> Load(const std::string& key)
    {
        const std::string file = key + ".json";
        return Content::Find(file) ? std::make_shared<Part>(Content::ReadRecord<Part>(file)) : nullptr;
    }
};

// Scales x and z by height, from 1 at y = 0 to `atTop` at `height`. With `atTop` (0.5, 1), a point
// halfway up has its x multiplied by 0.75.
void Narrow(Shapes::Mesh& mesh, float height, Vec2 atTop)
{
    for (Shapes::Point& point : mesh.Points)
        point.Position *= Mix(Vec3(1), Vec3(atTop.x, 1, atTop.y), point.Position.y / height);
}

/// Empty for a part that only holds others.
Shapes::Mesh MeshOf(const Part& part)
{
    // Fewer than three sides would enclose nothing.
    const Shapes::Turning turning{std::max(part.Sides, 3), part.Sweep};
    if (part.Box)
    {
        Shapes::Mesh box = Shapes::Box(*part.Box, part.Bevel);
        if (part.Taper)
            Narrow(box, part.Box->y, *part.Taper);
        return box;
    }
    if (part.Sphere)
        return Shapes::Sphere(part.Belt, turning);
    if (part.Cylinder)
        return Shapes::Cylinder(part.Cylinder->x, part.Top.value_or(part.Cylinder->x), part.Cylinder->y, part.Bevel,
                                turning);
    // The profile runs from the middle of the base to its rim and up to the tip, as radius and
    // height.
    if (part.Cone)
        return Shapes::Lathe({{0, 0}, {part.Cone->x, 0}, {0, part.Cone->y}}, turning);
    if (part.Capsule)
        return Shapes::Capsule(part.Capsule->x, part.Capsule->y, turning);
    if (part.Torus)
        return Shapes::Torus(part.Torus->x, part.Torus->y, turning);
    if (part.Plate)
        return Shapes::Plate(*part.Plate, part.Bevel, part.Rim, turning.Sides);
    // A square plate whose bevel is half its side.
    if (part.Disc)
        return Shapes::Plate(Vec2(*part.Disc * 2), *part.Disc, part.Rim, turning.Sides);
    if (part.Shadow)
        return Shapes::Blob(*part.Shadow, part.Bevel, part.Soft);
    if (!part.Extrude.empty())
        return Shapes::Extrusion(part.Extrude, part.Depth, part.Bevel);
    // A part without any shape also gets here, with an empty profile.
    return Shapes::Lathe(part.Lathe, turning);
}

/// A part with what it has from the parts around it.
struct Scope
{
    // The scopes live on the stack of the recursion and point at each other, so none may be kept
    // after `Add` returns.
    const Part& Own;
    const Scope* Outer = nullptr;
    Mat4 Pose{1};
    std::size_t Copy = 0;
    int Includes = 0;
};

class ModelBuilder
{
public:
    Asset<Model> Build(const Part& root)
    {
        // The root is passed as its own outer scope. That outermost one only ends the chain:
        // `PaintOf` stops before it, having already seen the root's colours one scope further in.
        Add(root, {root});
        return std::make_shared<Model>(std::move(model));
    }

private:
    void Add(const Part& part, const Scope& outer)
    {
        // Without a `Repeat` of its own a part keeps the copy number of the group around it, so
        // everything in the third copy of a group takes the third colour of its list.
        std::vector<std::pair<Mat4, std::size_t>> copies{{Mat4(1), outer.Copy}};
        if (part.Repeats)
            copies = part.Repeats->Copies();

        Shapes::Mesh mesh = MeshOf(part);
        if (part.Faceted)
            mesh = Shapes::Faceted(mesh);
        // Read from the right: the part is scaled, then turned, then moved.
        const Mat4 pose = glm::scale(glm::translate(Mat4(1), part.At) * glm::mat4_cast(Euler(part.Turn)), part.Scale);
        // The mirror is applied after the offsets, so a whole row is mirrored across its parent's
        // axes. A part at x = 1 mirrored in x also appears at x = -1.
        for (const Mat4& mirror : Mirrors(part.Mirror))
            for (const auto& [offset, copy] : copies)
                AddCopy(mesh, {part, &outer, outer.Pose * mirror * offset * pose, copy, outer.Includes});
    }

    void AddCopy(const Shapes::Mesh& mesh, Scope scope)
    {
        const Part& part = scope.Own;
        if (!mesh.Points.empty())
            AddMesh(mesh, scope);
        for (const Part& inner : part.Parts)
            Add(inner, scope);
        if (part.Include.empty())
            return;

        const Asset<Part> included = Assets::Load<Part>(part.Include);
        if (!included)
            throw JsonError("cannot include \"" + part.Include + "\"");
        // `scope` is a copy, so this counts only the includes on the way down to here, and a file
        // may be included many times side by side.
        if (++scope.Includes > MAX_INCLUDE_DEPTH)
            throw JsonError("\"" + part.Include + "\" includes itself");
        // The including part becomes the outer scope, so its `Recolor` and `Defaults` reach into
        // the included file.
        Add(*included, scope);
    }

    void AddMesh(const Shapes::Mesh& mesh, const Scope& scope)
    {
        const Part& part = scope.Own;
        // The sphere's mesh is made without a size, so its three radii are applied here as a
        // scale.
        const Mat4 pose = glm::scale(scope.Pose, part.Sphere.value_or(Vec3(1)));
        // The inverse transpose keeps normals at right angles to the surface when the scale is
        // uneven.
        const glm::mat3 normalPose = glm::transpose(glm::inverse(glm::mat3(pose)));
        const std::uint16_t paint =
            IndexOf(part.Shadow && !part.Paint ? Model::Paint{{}, SHADOW_COLOR} : PaintOf(scope));
        // Either the part's own alpha or that of its colour makes it glass; a shadow stays a
        // shadow whatever its alpha.
        const bool isClear = part.Alpha < 1 || model.Paints[paint].Default.A < 1;
        Model::Piece& piece = PieceFor(scope, part.Shadow ? Model::Pass::Shadow
                                              : isClear   ? Model::Pass::Glass
                                                          : Model::Pass::Solid);

        // Kept apart until the triangles are done, because they need the true normals, which
        // shadows and glowing parts lose further down.
        std::vector<Model::Vertex> vertices;
        for (const Shapes::Point& point : mesh.Points)
            vertices.push_back({pose * Vec4(point.Position, 1), Normalized(normalPose * point.Normal), paint,
                                part.Shade, part.Alpha * point.Alpha});

        const auto first = static_cast<std::uint32_t>(piece.Vertices.size());
        for (const auto& [a, b, c] : mesh.Triangles)
        {
            const Vec3 corner = vertices[a].Position;
            const Vec3 across = glm::cross(vertices[b].Position - corner, vertices[c].Position - corner);
            // A triangle without area, as at a pole or where the scale is flat, has no direction
            // to normalize.
            if (glm::length(across) < 1e-7f)
                continue;
            // A mirrored pose reverses the winding, so the winding alone cannot tell the front.
            // The side that the vertex normals point to does.
            const Vec3 out = part.Shadow ? UP : vertices[a].Normal + vertices[b].Normal + vertices[c].Normal;
            const Vec3 front = glm::normalize(glm::dot(across, out) < 0 ? -across : across);
            // The plane is the normal and a distance such that dot(normal, point) + distance is 0:
            // facing up at y = 2 it is (0, 1, 0, -2).
            piece.Triangles.push_back({{first + a, first + b, first + c}, {front, -glm::dot(front, corner)}});
        }

        for (Model::Vertex& vertex : vertices)
        {
            if (part.Shadow)
            {
                vertex.Position.y += SHADOW_LIFT;
                // Grows with the pose's scale along y: a height of 2 in a part scaled by 1.5
                // becomes 3.
                vertex.Normal.y = part.Height * glm::length(pose[1]);
            }
            else if (part.Glow)
                vertex.Normal = Vec3(0);
            // The first vertex sets the box outright, so that it need not contain the values a new
            // piece starts with.
            piece.Min = piece.Vertices.empty() ? vertex.Position : glm::min(piece.Min, vertex.Position);
            piece.Max = piece.Vertices.empty() ? vertex.Position : glm::max(piece.Max, vertex.Position);
            piece.Vertices.push_back(vertex);
        }
    }

    static std::vector<Mat4> Mirrors(const std::string& axes)
    {
        std::vector<Mat4> mirrors{Mat4(1)};
        for (const char axis : axes)
        {
            if (axis < 'x' || axis > 'z')
                throw JsonError("\"" + axes + "\" are no axes to mirror");
            Vec3 flip(1);
            flip[axis - 'x'] = -1;
            // Loops over a copy, since the list grows meanwhile. "xz" gives four poses: unchanged,
            // flipped in x, in z and in both.
            for (const Mat4& earlier : std::vector(mirrors))
                mirrors.push_back(glm::scale(earlier, flip));
        }
        return mirrors;
    }

    /// Follows the colour's name outwards through the parts that rename it or give it a default.
    static Model::Paint PaintOf(const Scope& scope)
    {
        std::string name;
        std::optional<Color> color;
        // Goes from the part itself outwards, so the innermost colour is the one taken, while a
        // default given further out replaces one from further in.
        for (const Scope* at = &scope; at->Outer; at = at->Outer)
        {
            if (name.empty() && at->Own.Paint)
                name = at->Own.Paint->For(at->Copy);
            if (const Swatch* renamed = at->Own.Recolor.Find(name))
            {
                // A default found under the old name no longer applies. If a file gives "trim" a
                // default and the part including it recolours "trim" to "gold", the search goes on
                // for "gold".
                name = renamed->For(at->Copy);
                color.reset();
            }
            if (const Color* given = at->Own.Defaults.Find(name))
                color = *given;
        }

        // Tested only after the renaming, so a name may also be recoloured to a literal colour.
        // Such a paint has no name, and a part without any colour is white.
        if (const std::optional<Color> literal = name.empty() ? WHITE : Color::Parse(name))
            return {{}, *literal};
        if (color)
            return {name, *color};
        // The last resort is the list of colours shared by all models.
        const Asset<Part> common = Assets::Load<Part>("models/colors");
        if (!common || !common->Defaults.contains(name))
            throw JsonError("no colour is called \"" + name + "\"");
        return {name, *common->Defaults.Find(name)};
    }

    std::uint16_t IndexOf(const Model::Paint& paint)
    {
        const auto index = static_cast<std::uint16_t>(std::ranges::find(model.Paints, paint) - model.Paints.begin());
        // Not found means one past the end, which is just where the new paint goes. Equal paints
        // share an index.
        if (index == model.Paints.size())
            model.Paints.push_back(paint);
        return index;
    }

    Model::Piece& PieceFor(const Scope& scope, Model::Pass pass)
    {
        // The nearest bone named on the way out; empty if there is none up to the root.
        const Scope* jointed = &scope;
        while (jointed->Own.Bone.empty() && jointed->Outer)
            jointed = jointed->Outer;

        // The copy's origin decides, so a mesh is never split, however far it reaches. Cells are
        // centred on multiples of the side: x = 7.4 falls in cell 1 and 7.6 in cell 2. Height does
        // not count.
        const glm::ivec3 cell = glm::round(Vec3(scope.Pose[3]) / PIECE_SIZE);
        // The map holds indices because `Pieces` may move as it grows. For the same reason the
        // returned reference holds only until the next new piece.
        const auto [entry, isNew] = pieces.try_emplace({jointed->Own.Bone, pass, cell.x, cell.z}, model.Pieces.size());
        if (isNew)
            model.Pieces.push_back({jointed->Own.Bone, pass});
        return model.Pieces[entry->second];
    }

    Model model;
    std::map<std::tuple<std::string, Model::Pass, int, int>, std::size_t> pieces;
};

}

Asset<Model> Model::Load(const std::string& key)
{
    const std::string file = key + ".json";
    // Stays null when there is no such file, while a file with errors throws.
    Asset<Model> model;
    if (Content::Find(file))
        Content::ReadJson(file, [&](const Json& json) { model = FromJson(json); });
    return model;
}

Asset<Model> Model::FromJson(const Json& json)
{
    // The namespace is needed because the member of the same name hides the free function.
    return ModelBuilder().Build(tillwave::FromJson<Part>(json));
}

}
