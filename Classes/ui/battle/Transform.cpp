/*
 * Gives a sprite its own shader program that writes the weighted brightness of each texel to all
 * three colour channels. If the shaders do not compile, the sprite keeps the program it had and
 * stays in colour.
 */
#include "Classes/ui/battle/Transform.h"

#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaders.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// The weights add up to 1, so white stays white, while a pure red texel becomes a grey of 0.299.
const char* const kGreyFragment =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main()\n"
    "{\n"
    "    vec4 texel = texture2D(u_texture, v_texCoord);\n"
    "    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));\n"
    "    gl_FragColor = vec4(grey, grey, grey, texel.a);\n"
    "}\n";

}  // namespace

void Transform::TransformCCSpriteToGray(marmot::MMSprite* sprite)
{
    if (!sprite) return;
    auto* program = new marmot::MMGLProgram();
    if (!program->initWithVertexShaderByteArray(marmot::mmPositionTextureColor_vert, kGreyFragment)) {
        program->release();
        return;
    }
    sprite->setShaderProgram(program);
    program->release();
    // Attribute locations bound here take effect at the next link, so all three must precede
    // link(), and the uniforms can be looked up only after it.
    program->addAttribute(marmot::kMMAttributeNamePosition, marmot::kMMVertexAttrib_Position);
    program->addAttribute(marmot::kMMAttributeNameColor, marmot::kMMVertexAttrib_Color);
    program->addAttribute(marmot::kMMAttributeNameTexCoord, marmot::kMMVertexAttrib_TexCoords);
    program->link();
    program->updateUniforms();
    // One draw at once with the new program, as the sprite draws itself.
    sprite->draw();
}
