#pragma once
// One GL ES 2.0 program: compiles the two shaders behind the built-in uniform
// prelude, binds attributes to the engine's fixed indices, and sends uniform
// values through a per-location cache so repeated values cost no GL call.
#include "marmot/cocoa/MMObject.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace marmot {

enum {
    kMMVertexAttrib_Position = 0,
    kMMVertexAttrib_Color = 1,
    kMMVertexAttrib_TexCoords = 2,
    kMMVertexAttrib_MAX
};

enum {
    kMMUniformPMatrix = 0,
    kMMUniformMVMatrix,
    kMMUniformMVPMatrix,
    kMMUniformTime,
    kMMUniformSinTime,
    kMMUniformCosTime,
    kMMUniformRandom01,
    kMMUniformSampler,
    kMMUniform_MAX
};

// Program keys of the shader cache.
extern const char* const kMMShader_PositionTextureColor;
extern const char* const kMMShader_PositionTextureColorAlphaTest;
extern const char* const kMMShader_PositionColor;
extern const char* const kMMShader_PositionTexture;
extern const char* const kMMShader_PositionTexture_uColor;
extern const char* const kMMShader_PositionTextureA8Color;
extern const char* const kMMShader_Position_uColor;
extern const char* const kMMShader_PositionLengthTexureColor;
extern const char* const kMMShader_ControlSwitch;

// Built-in uniform names, in the order of the locations.
extern const char* const kMMUniformPMatrix_s;
extern const char* const kMMUniformMVMatrix_s;
extern const char* const kMMUniformMVPMatrix_s;
extern const char* const kMMUniformTime_s;
extern const char* const kMMUniformSinTime_s;
extern const char* const kMMUniformCosTime_s;
extern const char* const kMMUniformRandom01_s;
extern const char* const kMMUniformSampler_s;
extern const char* const kMMUniformAlphaTestValue;

// Attribute names.
extern const char* const kMMAttributeNameColor;
extern const char* const kMMAttributeNamePosition;
extern const char* const kMMAttributeNameTexCoord;

class MMGLProgram : public MMObject {
public:
    MMGLProgram();
    ~MMGLProgram() override;

    bool initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource);
    void addAttribute(const char* attributeName, unsigned int index);
    bool link();
    void use();
    void updateUniforms();

    // Location of a uniform of this program (-1 when absent).
    int getUniformLocationForName(const char* name) const;

    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(int location, const float* matrix, unsigned int numberOfMatrices);
    void setUniformsForBuiltins();

    // False when nothing must be sent: a negative location or the same bytes as last time.
    bool updateUniformLocation(int location, const void* data, unsigned int bytes);

    // The last GL info log of the given shader or of the program.
    static std::vector<char> shaderLog(unsigned int shader);
    static std::vector<char> programLog(unsigned int program);

    unsigned int getProgram() const { return m_uProgram; }
    int getUniformLocation(int builtin) const { return m_uUniforms[builtin]; }
    bool usesTime() const { return m_bUsesTime; }

private:
    bool compileShader(unsigned int* shader, unsigned int type, const char* source);

    unsigned int m_uProgram = 0;
    unsigned int m_uGeneration = 0;  // the context generation m_uProgram belongs to
    unsigned int m_uVertShader = 0;
    unsigned int m_uFragShader = 0;
    int m_uUniforms[kMMUniform_MAX] = {};
    std::unordered_map<int, std::vector<std::uint8_t>> m_uniformCache;
    bool m_bUsesTime = false;
    bool m_hasShaderCompiler = true;
};

} // namespace marmot
