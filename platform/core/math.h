/*
 * Plain value arithmetic for positions, colours and object transforms. The structured piece is
 * Affine: trs() builds a local transform, operator* folds it into its parent's, and apply() and
 * applyInverse() carry points out and back. The functions share no state, so calls may come in any
 * order.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours, rectangles.
#include <cmath>

namespace platform {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    Vec2 xy() const { return {x, y}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

/// Axis-aligned rectangle, min corner and max corner.
struct Rect {
    Vec2 min, max;
    // All four edges count as inside, so two rectangles that touch both contain a point on their
    // common edge.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }
// `t` is not clamped: lerp(2, 6, 1.5) gives 8.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

/// 2D affine transform (rotation about z, non-uniform scale in x/y); z passes through as depth.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // column-major 2x2: x' = a*x + c*y + tx
    float tx = 0, ty = 0, tz = 0;
    float rotZ = 0;                // accumulated rotation in degrees
    float sx = 1, sy = 1, sz = 1;  // accumulated (lossy) scale

    // Scales first, then rotates, then moves. With 90 degrees and scale (2, 1), the point (1, 0)
    // lands at about (0, 2) plus `pos`.
    static Affine trs(Vec3 pos, float rotDeg, Vec3 scale) {
        float r = degToRad(rotDeg), cs = std::cos(r), sn = std::sin(r);
        Affine m;
        m.a = cs * scale.x;
        m.b = sn * scale.x;
        m.c = -sn * scale.y;
        m.d = cs * scale.y;
        m.tx = pos.x;
        m.ty = pos.y;
        m.tz = pos.z;
        m.rotZ = rotDeg;
        m.sx = scale.x;
        m.sy = scale.y;
        m.sz = scale.z;
        return m;
    }
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z * sz + tz}; }
    // Undoes apply() by inverting the 2x2 part through its determinant. A zero x or y scale has no
    // inverse and gives the origin; a zero z scale only flattens the depth to 0.
    Vec3 applyInverse(Vec3 p) const {
        float det = a * d - b * c;
        if (det == 0) return {0, 0, 0};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, sz != 0 ? (p.z - tz) / sz : 0};
    }
    // The right-hand transform acts first, so the parent goes on the left; swapping the operands
    // gives another result.
    friend Affine operator*(const Affine& p, const Affine& l) {
        Affine m;
        m.a = p.a * l.a + p.c * l.b;
        m.b = p.b * l.a + p.d * l.b;
        m.c = p.a * l.c + p.c * l.d;
        m.d = p.b * l.c + p.d * l.d;
        m.tx = p.a * l.tx + p.c * l.ty + p.tx;
        m.ty = p.b * l.tx + p.d * l.ty + p.ty;
        // The parent's scale stretches the child's depth before its own offset is added: parent tz
        // 1 and sz 2 with child tz 3 give 7.
        m.tz = p.tz + l.tz * p.sz;
        // Angles are simply added and never wrapped, so 350 and 20 give 370. Under a non-uniform
        // parent scale a turned child is sheared, which only a to d record.
        m.rotZ = p.rotZ + l.rotZ;
        m.sx = p.sx * l.sx;
        m.sy = p.sy * l.sy;
        m.sz = p.sz * l.sz;
        return m;
    }
};

}  // namespace platform
