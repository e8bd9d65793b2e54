#pragma once
// GLSL sources of the built-in programs. Each vertex and fragment source is
// compiled after the precision line and the uniform prelude of MMGLProgram.

namespace marmot {

extern const char* mmPositionTextureColor_vert;
extern const char* mmPositionTextureColor_frag;
extern const char* mmPositionTextureColorAlphaTest_frag;
extern const char* mmPositionColor_vert;
extern const char* mmPositionColor_frag;
extern const char* mmPositionTexture_vert;
extern const char* mmPositionTexture_frag;
extern const char* mmPositionTexture_uColor_vert;
extern const char* mmPositionTexture_uColor_frag;
extern const char* mmPositionTextureA8Color_vert;
extern const char* mmPositionTextureA8Color_frag;
extern const char* mmPosition_uColor_vert;
extern const char* mmPosition_uColor_frag;
extern const char* mmPositionColorLengthTexture_vert;
extern const char* mmPositionColorLengthTexture_frag;
extern const char* mmExSwitchMask_frag;

} // namespace marmot
