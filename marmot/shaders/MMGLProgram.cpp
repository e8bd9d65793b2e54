/*
 * Builds a GL program and feeds its uniforms. The order is fixed: initWithVertexShaderByteArray()
 * compiles and attaches, addAttribute() binds indices, link() applies them, and updateUniforms()
 * looks up the built-in locations. Before drawing, use() makes the program current and
 * setUniformsForBuiltins() sends matrices, time and random values. The setters pass through
 * m_uniformCache, which drops values equal to the last ones sent. They do not call use()
 * themselves, so the program must already be current.
 */
#include "marmot/shaders/MMGLProgram.h"

#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/mmGLStateCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace marmot {

const char* const kMMShader_PositionTextureColor = "ShaderPositionTextureColor";
const char* const kMMShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
const char* const kMMShader_PositionColor = "ShaderPositionColor";
const char* const kMMShader_PositionTexture = "ShaderPositionTexture";
const char* const kMMShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
const char* const kMMShader_PositionTextureA8Color = "ShaderPositionTextureA8Color";
const char* const kMMShader_Position_uColor = "ShaderPosition_uColor";
const char* const kMMShader_PositionLengthTexureColor = "ShaderPositionLengthTextureColor";
const char* const kMMShader_ControlSwitch = "Shader_ControlSwitch";

// Names that the prelude also declares must be spelled identically there, or their lookup in
// updateUniforms() yields -1. MM_Texture0 and MM_alpha_value are not in the prelude; the fragment
// sources that need them declare them.
const char* const kMMUniformPMatrix_s = "MM_PMatrix";
const char* const kMMUniformMVMatrix_s = "MM_MVMatrix";
const char* const kMMUniformMVPMatrix_s = "MM_MVPMatrix";
const char* const kMMUniformTime_s = "MM_Time";
const char* const kMMUniformSinTime_s = "MM_SinTime";
const char* const kMMUniformCosTime_s = "MM_CosTime";
const char* const kMMUniformRandom01_s = "MM_Random01";
const char* const kMMUniformSampler_s = "MM_Texture0";
const char* const kMMUniformAlphaTestValue = "MM_alpha_value";

const char* const kMMAttributeNameColor = "a_color";
const char* const kMMAttributeNamePosition = "a_position";
const char* const kMMAttributeNameTexCoord = "a_texCoord";

namespace {

// Put before each source. A uniform that is declared but unused is normally dropped by the linker
// and gets location -1, so declaring them all costs a program nothing later.
const char* const kUniformPrelude =
    "uniform mat4 MM_PMatrix;\n"
    "uniform mat4 MM_MVMatrix;\n"
    "uniform mat4 MM_MVPMatrix;\n"
    "uniform vec4 MM_Time;\n"
    "uniform vec4 MM_SinTime;\n"
    "uniform vec4 MM_CosTime;\n"
    "uniform vec4 MM_Random01;\n"
    "//MM INCLUDES END\n\n";

// A program that does not build is a programming error: stop with GL's log.
[[noreturn]] void fatal(const std::string& message)
{
    MMAssertFail("program builds", message.c_str(), __FILE__, __LINE__);
}

} // namespace

MMGLProgram::MMGLProgram()
{
    for (int& u : m_uUniforms)
        u = 0;
}

MMGLProgram::~MMGLProgram()
{
    // A program name means something only in the context that created it. After a context change
    // the same number could belong to another object, so a stale one is left alone. Deletion goes
    // through the state cache so that it also forgets the program.
    if (m_uProgram && mmGLIsCurrentGeneration(m_uGeneration))
        mmGLDeleteProgram(m_uProgram);
}

std::vector<char> MMGLProgram::shaderLog(unsigned int shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the text NUL-terminated and makes data() a valid empty string when GL
    // reports length 0.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

std::vector<char> MMGLProgram::programLog(unsigned int program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    return log;
}

bool MMGLProgram::initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource)
{
    m_uProgram = glCreateProgram();
    // Recorded together with the name so that the destructor can tell whether the program still
    // belongs to the live context.
    m_uGeneration = mmGLContextGeneration();
    m_uVertShader = m_uFragShader = 0;
    // A null source skips that stage; its shader name stays 0 and nothing is attached for it.
    if (vertexSource && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vertexSource))
        return false;
    if (fragmentSource && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fragmentSource))
        return false;
    if (m_uVertShader)
        glAttachShader(m_uProgram, m_uVertShader);
    if (m_uFragShader)
        glAttachShader(m_uProgram, m_uFragShader);
    // Cached values belong to the locations of one program; kept for a new one, they could
    // suppress its first uploads.
    m_uniformCache.clear();
    MM_CHECK_GL_ERROR_DEBUG();
    return true;
}

bool MMGLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source)
{
    if (!source)
        return false;
    const char* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kUniformPrelude,
        source,
    };
    *shader = glCreateShader(type);
    // Null lengths tell GL that each string is NUL-terminated.
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        // A built-in shader always compiles; failing here is a broken driver or source.
        std::vector<char> log = shaderLog(*shader);
        fatal(std::string("ERROR: Failed to compile ")
              + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader:\n" + log.data()
              + "\nsource:\n" + source);
    }
    return status == GL_TRUE;
}

void MMGLProgram::addAttribute(const char* attributeName, unsigned int index)
{
    // A binding takes effect at the next link, so this must be called before link(). The program
    // must already exist.
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool MMGLProgram::link()
{
    glLinkProgram(m_uProgram);
    // GL only flags an attached shader for deletion and frees it once it is no longer attached, so
    // the linked program keeps working. Zeroing the names afterwards prevents a second delete.
    if (m_uVertShader)
        glDeleteShader(m_uVertShader);
    if (m_uFragShader)
        glDeleteShader(m_uFragShader);
    m_uVertShader = m_uFragShader = 0;
    GLint status = GL_TRUE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (!status) {
        std::vector<char> log = programLog(m_uProgram);
        fatal(std::string("ERROR: Failed to link program ") + std::to_string(m_uProgram) + ":\n"
              + log.data());
    }
    return true;
}

void MMGLProgram::use()
{
    mmGLUseProgram(m_uProgram);
}

void MMGLProgram::updateUniforms()
{
    // Locations are assigned by linking, so they can be queried only after link(). Any uniform the
    // program does not use gets -1, which the setters ignore.
    m_uUniforms[kMMUniformPMatrix] = glGetUniformLocation(m_uProgram, kMMUniformPMatrix_s);
    m_uUniforms[kMMUniformMVMatrix] = glGetUniformLocation(m_uProgram, kMMUniformMVMatrix_s);
    m_uUniforms[kMMUniformMVPMatrix] = glGetUniformLocation(m_uProgram, kMMUniformMVPMatrix_s);
    m_uUniforms[kMMUniformTime] = glGetUniformLocation(m_uProgram, kMMUniformTime_s);
    m_uUniforms[kMMUniformSinTime] = glGetUniformLocation(m_uProgram, kMMUniformSinTime_s);
    m_uUniforms[kMMUniformCosTime] = glGetUniformLocation(m_uProgram, kMMUniformCosTime_s);
    m_uUniforms[kMMUniformRandom01] = glGetUniformLocation(m_uProgram, kMMUniformRandom01_s);
    m_uUniforms[kMMUniformSampler] = glGetUniformLocation(m_uProgram, kMMUniformSampler_s);
    // One live time uniform is enough to turn on the per-draw time work in
    // setUniformsForBuiltins().
    m_bUsesTime = m_uUniforms[kMMUniformTime] != -1 || m_uUniforms[kMMUniformSinTime] != -1
        || m_uUniforms[kMMUniformCosTime] != -1;
    // glUniform calls act on the current program, so this one has to be current before the sampler
    // is pointed at texture unit 0.
    use();
    setUniformLocationWith1i(m_uUniforms[kMMUniformSampler], 0);
}

int MMGLProgram::getUniformLocationForName(const char* name) const
{
    return name ? glGetUniformLocation(m_uProgram, name) : -1;
}

// Records the value before the caller sends it. If another program were current at that moment,
// the value would be stored here without reaching this program, and later identical calls would be
// skipped.
bool MMGLProgram::updateUniformLocation(int location, const void* data, unsigned int bytes)
{
    if (location < 0)
        return false;
    auto it = m_uniformCache.find(location);
    // The first value for a location is always sent, even if it equals GL's initial zero. Setting
    // 0 twice therefore costs one GL call: the first stores it, the second matches.
    if (it == m_uniformCache.end()) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_uniformCache.emplace(location, std::vector<std::uint8_t>(p, p + bytes));
        return true;
    }
    // A location is always set with the same size; compare within the stored copy.
    std::vector<std::uint8_t>& stored = it->second;
    unsigned int n = bytes < stored.size() ? bytes : static_cast<unsigned int>(stored.size());
    // The comparison is bytewise, so 0.0 and -0.0 count as different values.
    if (std::memcmp(stored.data(), data, n) == 0)
        return false;
    std::memcpy(stored.data(), data, n);
    return true;
}

void MMGLProgram::setUniformLocationWith1i(int location, int i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1)))
        glUniform1i(location, i1);
}

void MMGLProgram::setUniformLocationWith1f(int location, float f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1)))
        glUniform1f(location, f1);
}

void MMGLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4)
{
    const float v[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, v, sizeof(v)))
        glUniform4f(location, f1, f2, f3, f4);
}

void MMGLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned int numberOfArrays)
{
    // Four floats per vector: two vectors compare and store 32 bytes.
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays))
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void MMGLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrix,
                                                  unsigned int numberOfMatrices)
{
    // Sixteen floats per matrix, 64 bytes each. GL ES 2.0 accepts only GL_FALSE for transpose, so
    // the data must already be column-major.
    if (updateUniformLocation(location, matrix, sizeof(float) * 16 * numberOfMatrices))
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrix);
}

void MMGLProgram::setUniformsForBuiltins()
{
    kmMat4 matrixP;
    kmMat4 matrixMV;
    kmMat4 matrixMVP;
    kmGLGetMatrix(KM_GL_PROJECTION, &matrixP);
    kmGLGetMatrix(KM_GL_MODELVIEW, &matrixMV);
    // Projection times modelview: a vertex goes through the modelview matrix first, then the
    // projection.
    kmMat4Multiply(&matrixMVP, &matrixP, &matrixMV);

    setUniformLocationWithMatrix4fv(m_uUniforms[kMMUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kMMUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kMMUniformMVPMatrix], matrixMVP.mat, 1);

    if (m_bUsesTime) {
        MMDirector* director = MMDirector::sharedDirector();
        // Time is derived from the frame count, not a clock. With 120 frames and an interval of
        // 1/60 it is 2, and MM_Time becomes (0.2, 2, 4, 8).
        float time = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kMMUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kMMUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kMMUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    // Skipped when unused, which also leaves the shared rand() sequence untouched.
    if (m_uUniforms[kMMUniformRandom01] != -1) {
        const float scale = 4.656612873e-10f;
        // Scales the integer down to a fraction: a rand() result of 1073741824 becomes about 0.5.
        float r0 = static_cast<float>(std::rand()) * scale;
        float r1 = static_cast<float>(std::rand()) * scale;
        float r2 = static_cast<float>(std::rand()) * scale;
        float r3 = static_cast<float>(std::rand()) * scale;
        setUniformLocationWith4f(m_uUniforms[kMMUniformRandom01], r0, r1, r2, r3);
    }
}

} // namespace marmot
