/*
 * Compiles and links the built-in GL programs when the shared cache is first requested, and stores
 * them in a dictionary by name. That first sharedShaderCache() call therefore needs a current GL
 * context. Each type number selects both the sources and attributes in loadDefaultShader() and the
 * key in kKeys. Further programs can join through addProgram() and are found by the same lookup.
 */
#include "marmot/shaders/MMShaderCache.h"

#include "marmot/cocoa/MMDictionary.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaders.h"

namespace marmot {

namespace {

// These values index kKeys and drive the switch in loadDefaultShader(). A new type goes before
// kMMShaderType_MAX and needs an entry in both.
enum {
    kMMShaderType_PositionTextureColor,
    kMMShaderType_PositionTextureColorAlphaTest,
    kMMShaderType_PositionColor,
    kMMShaderType_PositionTexture,
    kMMShaderType_PositionTexture_uColor,
    kMMShaderType_PositionTextureA8Color,
    kMMShaderType_Position_uColor,
    kMMShaderType_PositionLengthTexureColor,
    kMMShaderType_ControlSwitch,
    kMMShaderType_MAX,
};

// Must stay in enum order; a swapped pair would file a program under another program's key without
// any error.
const char* const kKeys[kMMShaderType_MAX] = {
    kMMShader_PositionTextureColor,   kMMShader_PositionTextureColorAlphaTest,
    kMMShader_PositionColor,          kMMShader_PositionTexture,
    kMMShader_PositionTexture_uColor, kMMShader_PositionTextureA8Color,
    kMMShader_Position_uColor,        kMMShader_PositionLengthTexureColor,
    kMMShader_ControlSwitch,
};

MMShaderCache* s_pSharedShaderCache = nullptr;

} // namespace

MMShaderCache::MMShaderCache() = default;

MMShaderCache::~MMShaderCache()
{
    MM_SAFE_RELEASE(m_pPrograms);
}

MMShaderCache* MMShaderCache::sharedShaderCache()
{
    if (!s_pSharedShaderCache) {
        s_pSharedShaderCache = new MMShaderCache();
        // Builds the programs at once, so the first caller bears the whole compile cost.
        s_pSharedShaderCache->init();
    }
    return s_pSharedShaderCache;
}

void MMShaderCache::purgeSharedShaderCache()
{
    MM_SAFE_RELEASE(s_pSharedShaderCache);
    // Clearing the pointer lets the next sharedShaderCache() call build a new set, for example in
    // a new GL context.
    s_pSharedShaderCache = nullptr;
}

bool MMShaderCache::init()
{
    // Must exist before loadDefaultShaders(), which stores into it.
    m_pPrograms = new MMDictionary();
    loadDefaultShaders();
    return true;
}

void MMShaderCache::loadDefaultShaders()
{
    for (int type = 0; type < kMMShaderType_MAX; ++type) {
        MMGLProgram* program = new MMGLProgram();
        loadDefaultShader(program, type);
        m_pPrograms->setObject(program, kKeys[type]);
        // Gives up the reference from new, leaving the dictionary as the holder.
        program->release();
    }
}

// Each case compiles its sources and binds only the attributes its vertex shader declares. The
// shared tail then links, so the bindings take effect, and looks up the uniforms, which needs a
// linked program.
void MMShaderCache::loadDefaultShader(MMGLProgram* p, int type)
{
    switch (type) {
    case kMMShaderType_PositionTextureColor:
        p->initWithVertexShaderByteArray(mmPositionTextureColor_vert, mmPositionTextureColor_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameColor, kMMVertexAttrib_Color);
        p->addAttribute(kMMAttributeNameTexCoord, kMMVertexAttrib_TexCoords);
        break;
    // MM_alpha_value is not set here. GL starts uniforms at 0, so until a caller sets it only
    // texels with alpha 0 are discarded.
    case kMMShaderType_PositionTextureColorAlphaTest:
        p->initWithVertexShaderByteArray(mmPositionTextureColor_vert, mmPositionTextureColorAlphaTest_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameColor, kMMVertexAttrib_Color);
        p->addAttribute(kMMAttributeNameTexCoord, kMMVertexAttrib_TexCoords);
        break;
    case kMMShaderType_PositionColor:
        p->initWithVertexShaderByteArray(mmPositionColor_vert, mmPositionColor_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameColor, kMMVertexAttrib_Color);
        break;
    case kMMShaderType_PositionTexture:
        p->initWithVertexShaderByteArray(mmPositionTexture_vert, mmPositionTexture_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameTexCoord, kMMVertexAttrib_TexCoords);
        break;
    // The colour comes from the u_color uniform, so no colour attribute is bound. It starts as all
    // zeros, and the user of the program has to set it before anything visible is drawn.
    case kMMShaderType_PositionTexture_uColor:
        p->initWithVertexShaderByteArray(mmPositionTexture_uColor_vert, mmPositionTexture_uColor_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameTexCoord, kMMVertexAttrib_TexCoords);
        break;
    case kMMShaderType_PositionTextureA8Color:
        p->initWithVertexShaderByteArray(mmPositionTextureA8Color_vert, mmPositionTextureA8Color_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameColor, kMMVertexAttrib_Color);
        p->addAttribute(kMMAttributeNameTexCoord, kMMVertexAttrib_TexCoords);
        break;
    case kMMShaderType_Position_uColor:
        p->initWithVertexShaderByteArray(mmPosition_uColor_vert, mmPosition_uColor_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        break;
    case kMMShaderType_PositionLengthTexureColor:
        p->initWithVertexShaderByteArray(mmPositionColorLengthTexture_vert, mmPositionColorLengthTexture_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        // This vertex shader spells the attribute with a lower-case c. GLSL names are
        // case-sensitive, so kMMAttributeNameTexCoord would not match it.
        p->addAttribute("a_texcoord", kMMVertexAttrib_TexCoords);
        p->addAttribute(kMMAttributeNameColor, kMMVertexAttrib_Color);
        break;
    // The fragment shader samples u_texture and u_mask, not MM_Texture0, so updateUniforms() finds
    // no built-in sampler. Both start at unit 0; the user must look them up by name and give the
    // mask its own unit.
    case kMMShaderType_ControlSwitch:
        p->initWithVertexShaderByteArray(mmPositionTextureColor_vert, mmExSwitchMask_frag);
        p->addAttribute(kMMAttributeNamePosition, kMMVertexAttrib_Position);
        p->addAttribute(kMMAttributeNameColor, kMMVertexAttrib_Color);
        p->addAttribute(kMMAttributeNameTexCoord, kMMVertexAttrib_TexCoords);
        break;
    default:
        // An unknown type leaves before linking, since no shaders were compiled for it.
        return;
    }
    p->link();
    p->updateUniforms();
}

MMGLProgram* MMShaderCache::programForKey(const char* key)
{
    if (!key || !m_pPrograms)
        return nullptr;
    // The cast relies on the dictionary holding nothing but programs, which the parameter type of
    // addProgram() ensures.
    return static_cast<MMGLProgram*>(m_pPrograms->objectForKey(key));
}

void MMShaderCache::addProgram(MMGLProgram* program, const char* key)
{
    if (program && key)
        m_pPrograms->setObject(program, key);
}

} // namespace marmot
