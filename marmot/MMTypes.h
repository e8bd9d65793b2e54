/*
 * Defines colours, positions, texture coordinates and blend factors as plain structs, with small
 * inline functions that build or compare some of them. The structs nest: a vertex joins a
 * position, a colour and a texture coordinate, and triangles and quads are made of vertices.
 * Colours come as bytes (0 to 255) or floats (nominally 0 to 1), with converters between the two.
 * Corner order differs between the quad types, so fill them by member name rather than by position
 * in an initialiser.
 */
#pragma once
// Plain value types handed to the graphics hardware and passed around by value.
// The widths and field order are what the vertex buffers rely on.

#include <cstdint>

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

typedef struct _mmColor3B {
    uint8_t r;
    uint8_t g;
    uint8_t b;
} mmColor3B;

inline mmColor3B mmc3(uint8_t r, uint8_t g, uint8_t b)
{
    mmColor3B c = {r, g, b};
    return c;
}

inline bool mmc3BEqual(const mmColor3B& a, const mmColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

static const mmColor3B mmWHITE = {255, 255, 255};
static const mmColor3B mmYELLOW = {255, 255, 0};
static const mmColor3B mmBLUE = {0, 0, 255};
static const mmColor3B mmGREEN = {0, 255, 0};
static const mmColor3B mmRED = {255, 0, 0};
static const mmColor3B mmMAGENTA = {255, 0, 255};
static const mmColor3B mmBLACK = {0, 0, 0};
static const mmColor3B mmORANGE = {255, 127, 0};
static const mmColor3B mmGRAY = {166, 166, 166};

// Four single bytes with byte alignment, so it fits between float members of a vertex without
// padding.
typedef struct _mmColor4B {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
} mmColor4B;

inline mmColor4B mmc4(uint8_t r, uint8_t g, uint8_t b, uint8_t o)
{
    mmColor4B c = {r, g, b, o};
    return c;
}

typedef struct _mmColor4F {
    float r;
    float g;
    float b;
    float a;
} mmColor4F;

inline mmColor4F mmc4f(float r, float g, float b, float a)
{
    mmColor4F c = {r, g, b, a};
    return c;
}

inline mmColor4F mmc4FFromc3B(mmColor3B c)
{
    // Scales 0..255 to 0..1, so 127 becomes about 0.498. Alpha is set to 1 because the source has
    // none, which makes the result opaque.
    mmColor4F c4 = {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
    return c4;
}

inline mmColor4F mmc4FFromc4B(mmColor4B c)
{
    mmColor4F c4 = {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    return c4;
}

inline mmColor4B mmc4BFromc4F(mmColor4F c)
{
    // The cast drops the fraction instead of rounding: 0.5 * 255 = 127.5 becomes 127. Components
    // must lie within 0 to 1, as nothing here clamps them.
    mmColor4B ret = {(uint8_t)(c.r * 255), (uint8_t)(c.g * 255), (uint8_t)(c.b * 255), (uint8_t)(c.a * 255)};
    return ret;
}

// Exact float comparison: shades reached by different arithmetic may compare unequal, and a NaN
// component equals nothing, itself included.
inline bool mmc4FEqual(mmColor4F a, mmColor4F b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

typedef struct _mmVertex2F {
    float x;
    float y;
} mmVertex2F;

inline mmVertex2F vertex2(float x, float y)
{
    mmVertex2F c = {x, y};
    return c;
}

typedef struct _mmVertex3F {
    float x;
    float y;
    float z;
} mmVertex3F;

inline mmVertex3F vertex3(float x, float y, float z)
{
    mmVertex3F c = {x, y, z};
    return c;
}

typedef struct _mmTex2F {
    float u;
    float v;
} mmTex2F;

inline mmTex2F tex2(float u, float v)
{
    mmTex2F t = {u, v};
    return t;
}

// 16 bytes: position at 0, colour at 8, size at 12.
typedef struct _mmPointSprite {
    mmVertex2F pos;
    mmColor4B color;
    float size;
} mmPointSprite;

// Top row first, left before right; mmQuad3 puts the bottom row first.
typedef struct _mmQuad2 {
    mmVertex2F tl;
    mmVertex2F tr;
    mmVertex2F bl;
    mmVertex2F br;
} mmQuad2;

typedef struct _mmQuad3 {
    mmVertex3F bl;
    mmVertex3F br;
    mmVertex3F tl;
    mmVertex3F tr;
} mmQuad3;

// 2D position, colour, texture coordinates (20 bytes).
typedef struct _mmV2F_C4B_T2F {
    mmVertex2F vertices;
    mmColor4B colors;
    mmTex2F texCoords;
} mmV2F_C4B_T2F;

// The float colour makes this vertex 32 bytes: position at 0, colour at 8, texture coordinates at
// 24.
typedef struct _mmV2F_C4F_T2F {
    mmVertex2F vertices;
    mmColor4F colors;
    mmTex2F texCoords;
} mmV2F_C4F_T2F;

// Interleaved vertex: position at 0, colour at 12, texture coordinates at 16; 24 bytes.
typedef struct _mmV3F_C4B_T2F {
    mmVertex3F vertices;
    mmColor4B colors;
    mmTex2F texCoords;
} mmV3F_C4B_T2F;

typedef struct _mmV2F_C4B_T2F_Triangle {
    mmV2F_C4B_T2F a;
    mmV2F_C4B_T2F b;
    mmV2F_C4B_T2F c;
} mmV2F_C4B_T2F_Triangle;

// Bottom row first, 80 bytes. Corner 0 is bottom-left here but top-left in mmV3F_C4B_T2F_Quad, so
// one index list does not suit both.
typedef struct _mmV2F_C4B_T2F_Quad {
    mmV2F_C4B_T2F bl;
    mmV2F_C4B_T2F br;
    mmV2F_C4B_T2F tl;
    mmV2F_C4B_T2F tr;
} mmV2F_C4B_T2F_Quad;

// Corners top-left, bottom-left, top-right, bottom-right; 96 bytes.
typedef struct _mmV3F_C4B_T2F_Quad {
    mmV3F_C4B_T2F tl;
    mmV3F_C4B_T2F bl;
    mmV3F_C4B_T2F tr;
    mmV3F_C4B_T2F br;
} mmV3F_C4B_T2F_Quad;

typedef struct _mmV2F_C4F_T2F_Quad {
    mmV2F_C4F_T2F bl;
    mmV2F_C4F_T2F br;
    mmV2F_C4F_T2F tl;
    mmV2F_C4F_T2F tr;
} mmV2F_C4F_T2F_Quad;

typedef struct _mmT2F_Quad {
    mmTex2F bl;
    mmTex2F br;
    mmTex2F tl;
    mmTex2F tr;
} mmT2F_Quad;

// Graphics blend factors (GL enums, kept as plain numbers so this header needs no GL).
typedef struct _mmBlendFunc {
    uint32_t src;
    uint32_t dst;
} mmBlendFunc;

static const uint32_t MM_GL_ZERO = 0;
static const uint32_t MM_GL_ONE = 1;
static const uint32_t MM_GL_SRC_ALPHA = 0x0302;
static const uint32_t MM_GL_ONE_MINUS_SRC_ALPHA = 0x0303;

// Premultiplied-alpha textures draw with (ONE, ONE_MINUS_SRC_ALPHA).
static const mmBlendFunc kMMBlendFuncPremultiplied = {MM_GL_ONE, MM_GL_ONE_MINUS_SRC_ALPHA};
// Any other texture draws with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
static const mmBlendFunc kMMBlendFuncNonPremultiplied = {MM_GL_SRC_ALPHA, MM_GL_ONE_MINUS_SRC_ALPHA};
// Source times one plus destination times zero: the new pixel replaces the old one, as if blending
// were off.
static const mmBlendFunc kMMBlendFuncDisable = {MM_GL_ONE, MM_GL_ZERO};

// Three floats, four bytes and two floats give 12 + 4 + 8 = 24, and four such vertices give 96. A
// field added or widened stops the build here instead of shifting the vertex data.
static_assert(sizeof(mmV3F_C4B_T2F) == 24, "interleaved vertex is 24 bytes");
static_assert(sizeof(mmV3F_C4B_T2F_Quad) == 96, "quad is 96 bytes");

}  // namespace marmot
