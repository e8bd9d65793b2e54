/*
 * Keeps one shared dictionary of named settings and the limits and features read from the GL
 * driver. init fills in the build facts when the shared object is made; gatherGPUInfo later adds
 * the GL values, each numeric limit and feature flag going both to a member and to a dictionary
 * key. Until then the members read zero or false. The typed getters go through getObject and cast
 * what they find, falling back to the caller's default.
 */
#include "marmot/MMConfiguration.h"

#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMDouble.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMPrettyPrinter.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/platform/linux/MMGL.h"

#include <cstring>

namespace marmot {

namespace {
MMConfiguration* s_gSharedConfiguration = nullptr;

// GL_MAX_SAMPLES of the multisample extensions.
const GLenum kGLMaxSamples = 0x8D57;

std::string glString(GLenum name)
{
    // glGetString returns null on an error, and a std::string must not be built from null, so null
    // becomes an empty string.
    const char* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}
} // namespace

const char* marmotVersion()
{
    return "marmot 2.2.6";
}

MMConfiguration::MMConfiguration()
    : m_nMaxTextureSize(0)
    , m_bSupportsPVRTC(false)
    , m_bSupportsNPOT(false)
    , m_bSupportsBGRA8888(false)
    , m_bSupportsDiscardFramebuffer(false)
    , m_bSupportsShareableVAO(false)
    , m_nMaxSamplesAllowed(0)
    , m_nMaxTextureUnits(0)
    , m_pGlExtensions(nullptr)
    , m_pValueDict(nullptr)
{
}

MMConfiguration::~MMConfiguration()
{
    MM_SAFE_RELEASE(m_pValueDict);
}

MMConfiguration* MMConfiguration::sharedConfiguration()
{
    if (!s_gSharedConfiguration) {
        s_gSharedConfiguration = new MMConfiguration();
        s_gSharedConfiguration->init();
    }
    return s_gSharedConfiguration;
}

void MMConfiguration::purgeConfiguration()
{
    // The next sharedConfiguration call builds a fresh object, with GPU values unset until
    // gatherGPUInfo runs again.
    MM_SAFE_RELEASE(s_gSharedConfiguration);
    s_gSharedConfiguration = nullptr;
}

bool MMConfiguration::init()
{
    m_pValueDict = new MMDictionary();
    m_pValueDict->setObject(MMString::create(marmotVersion()), "marmot.version");
    m_pValueDict->setObject(MMBool::create(false), "marmot.x.compiled_with_profiler");
    m_pValueDict->setObject(MMBool::create(true), "marmot.x.compiled_with_gl_state_cache");
    return true;
}

void MMConfiguration::gatherGPUInfo()
{
    m_pValueDict->setObject(MMString::create(glString(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(MMString::create(glString(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(MMString::create(glString(GL_VERSION)), "gl.version");

    // The string belongs to GL; the pointer is kept, not copied, and the destructor leaves it
    // alone.
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    m_nMaxTextureSize = value;
    m_pValueDict->setObject(MMInteger::create(m_nMaxTextureSize), "gl.max_texture_size");

    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    m_nMaxTextureUnits = value;
    m_pValueDict->setObject(MMInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    // GLES2 without a multisample extension rejects the query; 0 then.
    value = 0;
    glGetIntegerv(kGLMaxSamples, &value);
    // glGetError reports one flag per call, so the loop empties them all and the rejected query
    // does not surface in a later check.
    while (glGetError() != GL_NO_ERROR) {
    }
    m_nMaxSamplesAllowed = value;
    m_pValueDict->setObject(MMInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(MMBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");

    // Not queried: OpenGL ES 2 accepts such sizes in its core, with limits on wrapping and
    // mipmaps.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(MMBool::create(m_bSupportsNPOT), "gl.supports_NPOT");

    // The search is by substring, so this also matches the longer GL_IMG_texture_format_BGRA8888.
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(MMBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(MMBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    // Left without a prefix so that any vendor's form matches, such as GL_OES_vertex_array_object.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(MMBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

bool MMConfiguration::checkForGLExtension(const std::string& searchName) const
{
    // Before gatherGPUInfo the string is null and the answer is false. A name that is part of a
    // longer extension name also counts as found.
    return m_pGlExtensions && std::strstr(m_pGlExtensions, searchName.c_str()) != nullptr;
}

MMObject* MMConfiguration::getObject(const char* key) const
{
    return (key && m_pValueDict) ? m_pValueDict->objectForKey(std::string(key)) : nullptr;
}

void MMConfiguration::setObject(const char* key, MMObject* value)
{
    if (key && m_pValueDict)
        m_pValueDict->setObject(value, std::string(key));
}

const char* MMConfiguration::getCString(const char* key, const char* default_value) const
{
    if (MMString* str = dynamic_cast<MMString*>(getObject(key)))
        return str->getCString();
    return default_value;
}

bool MMConfiguration::getBool(const char* key, bool default_value) const
{
    // A missing key gives null, which fails both casts and so ends at the default. A string is
    // converted by its own boolValue.
    MMObject* ret = getObject(key);
    if (MMBool* boolObj = dynamic_cast<MMBool*>(ret))
        return boolObj->getValue();
    if (MMString* strObj = dynamic_cast<MMString*>(ret))
        return strObj->boolValue();
    return default_value;
}

double MMConfiguration::getNumber(const char* key, double default_value) const
{
    MMObject* ret = getObject(key);
    if (MMDouble* obj = dynamic_cast<MMDouble*>(ret))
        return obj->getValue();
    if (MMInteger* obj = dynamic_cast<MMInteger*>(ret))
        return obj->getValue();
    // Text settings work as numbers too, converted by the string's doubleValue.
    if (MMString* obj = dynamic_cast<MMString*>(ret))
        return obj->doubleValue();
    return default_value;
}

std::string MMConfiguration::dumpInfo() const
{
    MMPrettyPrinter visitor(0);
    if (m_pValueDict)
        m_pValueDict->acceptVisitor(visitor);
    return visitor.getResult();
}

} // namespace marmot
