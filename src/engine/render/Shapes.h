#pragma once

#include "engine/base/Math.h"

#include <array>
#include <vector>

/// The primitive parts that models are made of. Solids stand on the origin; spheres, rings and outlines are centred.
namespace tillwave::Shapes
{

struct Point
{
    Vec3 Position;
    Vec3 Normal;
    float Alpha = 1;
};

/// Triangles may be wound either way: their front is the side of their normals.
struct Mesh
{
    std::vector<Point> Points;
    std::vector<std::array<int, 3>> Triangles;
};

/// How a shape goes round its Y axis: in so many sides for a full turn, over so many degrees from -Z towards +X.
struct Turning
{
    int Sides = 12;
    Vec2 Sweep{0, 360};
};

Mesh Box(Vec3 size, float bevel);

/// The belt between two latitudes of a sphere of radius 1.
Mesh Sphere(Vec2 latitudes, Turning turning);
Mesh Cylinder(float bottomRadius, float topRadius, float height, float bevel, Turning turning);
Mesh Capsule(float radius, float height, Turning turning);
Mesh Torus(float radius, float thickness, Turning turning);

/// The profile is pairs of radius and height, going up the outside. Sharp bends stay sharp.
Mesh Lathe(const std::vector<Vec2>& profile, Turning turning);

/// An outline in the XY plane, which must not cross itself, made `depth` thick.
Mesh Extrusion(std::vector<Vec2> outline, float depth, float bevel);

/// A flat rectangle that faces up, with rounded corners; only its rim when `rim` is not 0.
Mesh Plate(Vec2 size, float cornerRadius, float rim, int sides);

/// A plate whose edge fades away over `softness`. Its normals lie flat and point outwards.
Mesh Blob(Vec2 size, float cornerRadius, float softness);

/// Gives every triangle a normal of its own.
Mesh Faceted(const Mesh& mesh);

}
