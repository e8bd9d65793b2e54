/*
 * Creates GL textures from raw pixels, images, rendered text and PVR files, and owns the resulting
 * texture name. Text is rendered to an image, an image is brought to the chosen pixel format, and
 * both end in initWithData, which uploads and fills in size, texture coordinates and shader; PVR
 * files take their name from a loader object instead. A stored name is paired with the GL context
 * generation it was made in and is deleted only while that generation is current. Two file-wide
 * settings, the format for images with alpha and the PVR premultiplied flag, act on later loads.
 */
#include "marmot/textures/MMTexture2D.h"

#include <new>

#include "marmot/MMConfiguration.h"
#include "marmot/MMDirector.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMImage.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMGLProgram.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/support/mmUtils.h"
#include "marmot/textures/MMFontDefinition.h"
#include "marmot/textures/MMTextureETC.h"
#include "marmot/textures/MMTexturePVR.h"

namespace marmot {

namespace {
MMTexture2DPixelFormat g_defaultAlphaPixelFormat = kMMTexture2DPixelFormat_Default;
bool PVRHaveAlphaPremultiplied_ = false;
} // namespace

MMTexture2D::MMTexture2D()
    : m_ePixelFormat(kMMTexture2DPixelFormat_Default)
    , m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_uName(0)
    , m_fMaxS(0.0f)
    , m_fMaxT(0.0f)
    , m_bHasPremultipliedAlpha(false)
    , m_bHasMipmaps(false)
    , m_pShaderProgram(nullptr)
{
}

MMTexture2D::~MMTexture2D()
{
    if (m_pShaderProgram) {
        m_pShaderProgram->release();
        m_pShaderProgram = nullptr;
    }
    // Texture names belong to a context. After the context has been replaced, the old number could
    // denote a different texture, so it is left alone.
    if (m_uName && mmGLIsCurrentGeneration(m_uGeneration)) mmGLDeleteTexture(m_uName);
}

MMTexture2DPixelFormat MMTexture2D::getPixelFormat() { return m_ePixelFormat; }
unsigned int MMTexture2D::getPixelsWide() { return m_uPixelsWide; }
unsigned int MMTexture2D::getPixelsHigh() { return m_uPixelsHigh; }
unsigned int MMTexture2D::getName() { return m_uName; }
float MMTexture2D::getMaxS() { return m_fMaxS; }
void MMTexture2D::setMaxS(float maxS) { m_fMaxS = maxS; }
float MMTexture2D::getMaxT() { return m_fMaxT; }
void MMTexture2D::setMaxT(float maxT) { m_fMaxT = maxT; }
MMGLProgram* MMTexture2D::getShaderProgram() { return m_pShaderProgram; }

// The stored size is in pixels and the result is divided by the content scale: 256 pixels at scale
// 2 give 128. A scale of zero or less counts as 1, which avoids dividing by zero.
MMSize MMTexture2D::getContentSize()
{
    float scale = MMDirector::sharedDirector()->getContentScaleFactor();
    if (scale <= 0.0f) scale = 1.0f;
    return MMSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void MMTexture2D::setShaderProgram(MMGLProgram* program)
{
    // Retained before the old one is released, so that setting the program already held cannot
    // drop its last reference. Null just clears it.
    if (program) program->retain();
    if (m_pShaderProgram) m_pShaderProgram->release();
    m_pShaderProgram = program;
}

unsigned int MMTexture2D::bitsPerPixelForFormat(MMTexture2DPixelFormat format)
{
    switch (format) {
    case kMMTexture2DPixelFormat_RGBA8888: return 32;
    case kMMTexture2DPixelFormat_RGB888: return 24;
    case kMMTexture2DPixelFormat_RGB565:
    case kMMTexture2DPixelFormat_AI88:
    case kMMTexture2DPixelFormat_RGBA4444:
    case kMMTexture2DPixelFormat_RGB5A1: return 16;
    case kMMTexture2DPixelFormat_A8:
    case kMMTexture2DPixelFormat_I8: return 8;
    case kMMTexture2DPixelFormat_PVRTC4: return 4;
    case kMMTexture2DPixelFormat_PVRTC2: return 2;
    default: return 0;
    }
}

unsigned int MMTexture2D::unpackAlignmentFor(MMTexture2DPixelFormat format, unsigned int pixelsWide)
{
    // GL rounds the start of each row up to this alignment, while the rows here are packed without
    // padding, so the value must divide the row length. RGB888 at width 5 has 15 bytes per row and
    // needs 1; A8 at width 6 has 6 and gets 2; RGBA8888 at width 3 has 12 and gets 4.
    unsigned int bytesPerRow = bitsPerPixelForFormat(format) * pixelsWide / 8;
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

// Returns a new array the caller owns, or null when the format is not handled for this source or
// memory runs out. The source has 4 bytes per pixel with alpha and 3 without, in the order red,
// green, blue, alpha, with packed rows.
unsigned char* MMTexture2D::convertPixels(const unsigned char* src, unsigned int pixels,
                                          MMTexture2DPixelFormat format, bool hasAlpha)
{
    auto out16 = [&](auto pack) -> unsigned char* {
        uint16_t* dst = new (std::nothrow) uint16_t[pixels];
        if (!dst) return nullptr;
        const unsigned char* p = src;
        size_t step = hasAlpha ? 4 : 3;
        for (unsigned int i = 0; i < pixels; ++i, p += step) dst[i] = pack(p);
        return reinterpret_cast<unsigned char*>(dst);
    };
    switch (format) {
    case kMMTexture2DPixelFormat_RGB565:
        return out16([](const unsigned char* p) {
            // Keeps the top 5, 6 and 5 bits. Red 255, green 128, blue 0 give 0xF800 + 0x0400 + 0 =
            // 0xFC00.
            return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
        });
    case kMMTexture2DPixelFormat_RGBA4444:
        if (!hasAlpha) return nullptr;
        return out16([](const unsigned char* p) {
            // Keeps the top four bits of each channel: 255, 128, 0, 255 become 0xF80F.
            return static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
        });
    case kMMTexture2DPixelFormat_RGB5A1:
        if (!hasAlpha) return nullptr;
        return out16([](const unsigned char* p) {
            // Alpha shrinks to its top bit: 127 becomes 0 and 128 becomes 1.
            return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7));
        });
    case kMMTexture2DPixelFormat_AI88:
        if (!hasAlpha) return nullptr;
        return out16([](const unsigned char* p) {
            // Little-endian bytes: luminance first, then alpha.
            return static_cast<uint16_t>(p[0] | (p[3] << 8));
        });
    case kMMTexture2DPixelFormat_A8:
    case kMMTexture2DPixelFormat_I8: {
        if (!hasAlpha) return nullptr;
        unsigned char* dst = new (std::nothrow) unsigned char[pixels];
        if (!dst) return nullptr;
        // A8 keeps the alpha byte, I8 takes red alone as the luminance; the other channels are
        // dropped.
        int channel = format == kMMTexture2DPixelFormat_A8 ? 3 : 0;
        for (unsigned int i = 0; i < pixels; ++i) dst[i] = src[i * 4 + channel];
        return dst;
    }
    case kMMTexture2DPixelFormat_RGB888: {
        if (!hasAlpha) return nullptr;
        unsigned char* dst = new (std::nothrow) unsigned char[static_cast<size_t>(pixels) * 3];
        if (!dst) return nullptr;
        for (unsigned int i = 0; i < pixels; ++i) {
            dst[i * 3] = src[i * 4];
            dst[i * 3 + 1] = src[i * 4 + 1];
            dst[i * 3 + 2] = src[i * 4 + 2];
        }
        return dst;
    }
    default:
        return nullptr;
    }
}

// Fields change only after the upload has succeeded, so a failed call leaves an earlier texture
// and its size intact.
bool MMTexture2D::initWithData(const void* data, MMTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const MMSize& contentSize)
{
    GLenum format, type;
    switch (pixelFormat) {
    case kMMTexture2DPixelFormat_RGBA8888: format = GL_RGBA; type = GL_UNSIGNED_BYTE; break;
    case kMMTexture2DPixelFormat_RGB888: format = GL_RGB; type = GL_UNSIGNED_BYTE; break;
    case kMMTexture2DPixelFormat_RGB565: format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
    case kMMTexture2DPixelFormat_A8: format = GL_ALPHA; type = GL_UNSIGNED_BYTE; break;
    case kMMTexture2DPixelFormat_I8: format = GL_LUMINANCE; type = GL_UNSIGNED_BYTE; break;
    case kMMTexture2DPixelFormat_AI88: format = GL_LUMINANCE_ALPHA; type = GL_UNSIGNED_BYTE; break;
    case kMMTexture2DPixelFormat_RGBA4444: format = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; break;
    case kMMTexture2DPixelFormat_RGB5A1: format = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; break;
    default:
        MMLog("MMTexture2D: pixel format %d cannot be uploaded from raw data", static_cast<int>(pixelFormat));
        return false;
    }
    if (pixelsWide == 0 || pixelsHigh == 0) return false;

    glPixelStorei(GL_UNPACK_ALIGNMENT, static_cast<GLint>(unpackAlignmentFor(pixelFormat, pixelsWide)));
    // Clears errors left by earlier GL calls, so the check after the upload reports only what
    // happened from here on.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) {
        MMLog("MMTexture2D: no GL texture could be created (is a GL context current?)");
        return false;
    }
    mmGLBindTexture2D(name);
    // Only level 0 is uploaded. The GL default minifying filter expects mipmaps and would leave
    // the texture incomplete; clamping is what OpenGL ES 2 needs for sizes that are not powers of
    // two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The internal format repeats format because OpenGL ES 2 requires the two to match. Null data
    // reserves storage with undefined content.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(pixelsWide),
                 static_cast<GLsizei>(pixelsHigh), 0, format, type, data);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        MMLog("MMTexture2D: upload of %u x %u pixels failed (GL error 0x%04X)", pixelsWide, pixelsHigh, err);
        mmGLDeleteTexture(name);
        return false;
    }
    if (m_uName && mmGLIsCurrentGeneration(m_uGeneration)) mmGLDeleteTexture(m_uName);
    m_uName = name;
    m_uGeneration = mmGLContextGeneration();

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // Share of the texture the content covers: 100 pixels of content in 128 give 0.78125.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Raw data is taken as not premultiplied; initPremultipliedATextureWithImage sets the flag
    // after this call.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTexture));
    return true;
}

bool MMTexture2D::initWithImage(MMImage* uiImage)
{
    if (!uiImage || !uiImage->getData()) return false;
    unsigned int w = uiImage->getWidth();
    unsigned int h = uiImage->getHeight();
    int maxSize = MMConfiguration::sharedConfiguration()->getMaxTextureSize();
    if (maxSize <= 0) {
        // The limits are read once a context exists.
        MMConfiguration::sharedConfiguration()->gatherGPUInfo();
        maxSize = MMConfiguration::sharedConfiguration()->getMaxTextureSize();
    }
    if (w == 0 || h == 0 || static_cast<int>(w) > maxSize || static_cast<int>(h) > maxSize) {
        MMLog("MMTexture2D: image of %u x %u exceeds the maximum texture size %d", w, h, maxSize);
        return false;
    }
    return initPremultipliedATextureWithImage(uiImage, w, h);
}

bool MMTexture2D::initPremultipliedATextureWithImage(MMImage* image, unsigned int width, unsigned int height)
{
    bool hasAlpha = image->hasAlpha();
    MMTexture2DPixelFormat format;
    if (hasAlpha) {
        format = g_defaultAlphaPixelFormat;
    } else {
        format = image->getBitsPerComponent() >= 8 ? kMMTexture2DPixelFormat_RGB888 : kMMTexture2DPixelFormat_RGB565;
    }
    const unsigned char* src = image->getData();
    unsigned char* converted = nullptr;
    if (format != kMMTexture2DPixelFormat_RGBA8888) {
        converted = convertPixels(src, width * height, format, hasAlpha);
        if (!converted) {
            MMLog("MMTexture2D: cannot convert image pixels to format %d", static_cast<int>(format));
            return false;
        }
    }
    bool ok = initWithData(converted ? converted : src, format, width, height,
                           MMSize(static_cast<float>(width), static_cast<float>(height)));
    // glTexImage2D has copied the pixels by now, so the buffer can go on success and failure
    // alike; it is null when nothing was converted.
    delete[] converted;
    // Has to follow initWithData, which resets the flag to false.
    if (ok) m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return ok;
}

bool MMTexture2D::initWithString(const char* text, mmFontDefinition* def)
{
    if (!text || !*text || !def) return false;
    int vertical;
    // The vertical part fills the high hex digit and the horizontal part the low one: centre and
    // centre give 0x33, top and left 0x11, bottom and right 0x22. An unknown vertical value fails,
    // while an unknown horizontal value ends up as right.
    switch (def->m_vertAlignment) {
    case kMMVerticalTextAlignmentTop: vertical = 0x10; break;
    case kMMVerticalTextAlignmentCenter: vertical = 0x30; break;
    case kMMVerticalTextAlignmentBottom: vertical = 0x20; break;
    default: return false;
    }
    int horizontal = def->m_alignment == kMMTextAlignmentCenter ? 3 : def->m_alignment == kMMTextAlignmentLeft ? 1 : 2;
    MMImage::ETextAlign align = static_cast<MMImage::ETextAlign>(vertical | horizontal);

    // Values of a disabled shadow or stroke are replaced by zero, so leftovers in the definition
    // do not reach the renderer.
    bool shadow = def->m_shadow.m_shadowEnabled;
    float shadowDX = shadow ? def->m_shadow.m_shadowOffset.width : 0;
    float shadowDY = shadow ? def->m_shadow.m_shadowOffset.height : 0;
    float shadowBlur = shadow ? def->m_shadow.m_shadowBlur : 0;
    float shadowOpacity = shadow ? def->m_shadow.m_shadowOpacity : 0;
    bool stroke = def->m_stroke.m_strokeEnabled;
    // Colour bytes become fractions of 1: 51 / 255 = 0.2.
    float strokeR = stroke ? def->m_stroke.m_strokeColor.r / 255.0f : 0;
    float strokeG = stroke ? def->m_stroke.m_strokeColor.g / 255.0f : 0;
    float strokeB = stroke ? def->m_stroke.m_strokeColor.b / 255.0f : 0;
    float strokeSize = stroke ? def->m_stroke.m_strokeSize : 0;

    // A box no int can hold (a damaged layout file) counts as no box.
    MMImage* image = new MMImage();
    bool ok = image->initWithStringShadowStroke(
        text, mmTruncToInt(def->m_dimensions.width), mmTruncToInt(def->m_dimensions.height), align,
        def->m_fontName.c_str(), def->m_fontSize, def->m_fontFillColor.r / 255.0f, def->m_fontFillColor.g / 255.0f,
        def->m_fontFillColor.b / 255.0f, shadow, shadowDX, shadowDY, shadowOpacity, shadowBlur, stroke, strokeR,
        strokeG, strokeB, strokeSize);
    if (ok) ok = initWithImage(image);
    image->release();
    return ok;
}

bool MMTexture2D::initWithPVRFile(const char* file)
{
    MMTexturePVR* pvr = new MMTexturePVR();
    if (!pvr->initWithContentsOfFile(file)) {
        // The PVR object has released itself.
        return false;
    }
    if (pvr->getName() == 0) {
        MMLog("MMTexture2D: PVR file %s holds no image levels", file ? file : "(null)");
        pvr->release();
        return false;
    }
    // The name passes to this object, so the loader must be told to keep the GL texture before it
    // is released below; otherwise m_uName would denote a deleted texture.
    pvr->setRetainName(true);
    if (m_uName && mmGLIsCurrentGeneration(m_uGeneration)) mmGLDeleteTexture(m_uName);
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_uName = pvr->getName();
    m_uGeneration = mmGLContextGeneration();
    m_tContentSize = MMSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = PVRHaveAlphaPremultiplied_;
    m_ePixelFormat = pvr->getFormat();
    // One level means no mipmaps; the flag decides which minifying filters the two TexParameters
    // methods may use.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    setShaderProgram(MMShaderCache::sharedShaderCache()->programForKey(kMMShader_PositionTexture));
    return true;
}

bool MMTexture2D::initWithETCFile(const char* file)
{
    MMTextureETC* etc = new MMTextureETC();
    bool ok = etc->initWithFile(file);
    etc->release();
    return ok;
}

void MMTexture2D::setAliasTexParameters()
{
    mmGLBindTexture2D(m_uName);
    // A mipmapped filter on a texture with a single level would make it incomplete, so it is
    // chosen only when more levels exist. Magnification has no mipmap variants. The texture stays
    // bound afterwards.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void MMTexture2D::setAntiAliasTexParameters()
{
    mmGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void MMTexture2D::setDefaultAlphaPixelFormat(MMTexture2DPixelFormat format)
{
    g_defaultAlphaPixelFormat = format;
}

MMTexture2DPixelFormat MMTexture2D::defaultAlphaPixelFormat()
{
    return g_defaultAlphaPixelFormat;
}

// Has to be set before initWithPVRFile runs; textures loaded earlier keep the value they copied.
void MMTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    PVRHaveAlphaPremultiplied_ = haveAlphaPremultiplied;
}

bool MMTexture2D::PVRImagesHavePremultipliedAlpha()
{
    return PVRHaveAlphaPremultiplied_;
}

} // namespace marmot
