/*
 * Holds the GLSL text that MMShaderCache pairs into programs. Vertex shaders transform a_position
 * by MM_MVPMatrix, which the prelude from MMGLProgram declares, so the sources do not compile
 * alone. Attribute names must match those bound before linking, and varyings must match by name
 * and type between the two stages of a pair.
 */
#include "marmot/shaders/MMShaders.h"

namespace marmot {

// Types 0, 1 and 8 share this vertex shader.
const char* mmPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = MM_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies texel and vertex colour per channel: a white texel shows the vertex colour unchanged,
// and vertex alpha 0.5 halves the texel's alpha.
const char* mmPositionTextureColor_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D MM_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(MM_Texture0, v_texCoord);
}
)";

const char* mmPositionTextureColorAlphaTest_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D MM_Texture0;
uniform float MM_alpha_value;
void main()
{
    vec4 texColor = texture2D(MM_Texture0, v_texCoord);
    if (texColor.a <= MM_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* mmPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = MM_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* mmPositionColor_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* mmPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = MM_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* mmPositionTexture_frag = R"(
precision lowp float;
varying vec2 v_texCoord;
uniform sampler2D MM_Texture0;
void main()
{
    gl_FragColor = texture2D(MM_Texture0, v_texCoord);
}
)";

const char* mmPositionTexture_uColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = MM_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// One u_color tints the whole draw call, so changing the tint needs no vertex data.
const char* mmPositionTexture_uColor_frag = R"(
precision lowp float;
uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D MM_Texture0;
void main()
{
    gl_FragColor = texture2D(MM_Texture0, v_texCoord) * u_color;
}
)";

const char* mmPositionTextureA8Color_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = MM_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* mmPositionTextureA8Color_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D MM_Texture0;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(MM_Texture0, v_texCoord).a);
}
)";

// The colour is passed on as a varying with the same value at every vertex. gl_PointSize matters
// only when points are drawn.
const char* mmPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = MM_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* mmPosition_uColor_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Premultiplies the colour by its alpha: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). The blend
// function should therefore not multiply by source alpha again.
const char* mmPositionColorLengthTexture_vert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = MM_MVPMatrix * a_position;
}
)";

const char* mmPositionColorLengthTexture_frag = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The mask affects only alpha: texture alpha 1 with mask alpha 0.25 leaves a quarter of the vertex
// alpha. Both samplers read the same coordinates, so the two images must line up.
const char* mmExSwitchMask_frag = R"(
precision lowp float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, maskColor.a * texColor.a);
}
)";

} // namespace marmot
