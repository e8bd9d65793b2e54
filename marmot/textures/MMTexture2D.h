#pragma once
// One GL ES 2.0 texture and what the renderer needs to know about it.

#include <cstdint>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMGLProgram;
class MMImage;
struct mmFontDefinition;

typedef enum {
    kMMTexture2DPixelFormat_RGBA8888 = 0,
    kMMTexture2DPixelFormat_RGB888,
    kMMTexture2DPixelFormat_RGB565,
    kMMTexture2DPixelFormat_A8,
    kMMTexture2DPixelFormat_I8,
    kMMTexture2DPixelFormat_AI88,
    kMMTexture2DPixelFormat_RGBA4444,
    kMMTexture2DPixelFormat_RGB5A1,
    kMMTexture2DPixelFormat_PVRTC4,
    kMMTexture2DPixelFormat_PVRTC2,
    kMMTexture2DPixelFormat_Default = kMMTexture2DPixelFormat_RGBA8888,
} MMTexture2DPixelFormat;

class MMTexture2D : public MMObject {
public:
    MMTexture2D();
    ~MMTexture2D() override;

    // False when GL gave no texture or refused the upload (the format cannot
    // be uploaded, no context, too large).
    bool initWithData(const void* data, MMTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const MMSize& contentSize);
    bool initWithImage(MMImage* uiImage);
    bool initWithString(const char* text, mmFontDefinition* textDefinition);
    bool initWithPVRFile(const char* file);
    bool initWithETCFile(const char* file);

    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    virtual MMTexture2DPixelFormat getPixelFormat();
    virtual unsigned int getPixelsWide();
    virtual unsigned int getPixelsHigh();
    virtual unsigned int getName();
    virtual float getMaxS();
    virtual void setMaxS(float maxS);
    virtual float getMaxT();
    virtual void setMaxT(float maxT);
    // In points (pixels ÷ the director's content scale factor).
    virtual MMSize getContentSize();
    virtual MMGLProgram* getShaderProgram();
    virtual void setShaderProgram(MMGLProgram* program);

    const MMSize& getContentSizeInPixels() { return m_tContentSize; }
    bool hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
    bool hasMipmaps() { return m_bHasMipmaps; }

    static void setDefaultAlphaPixelFormat(MMTexture2DPixelFormat format);
    static MMTexture2DPixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlpha();

    static unsigned int bitsPerPixelForFormat(MMTexture2DPixelFormat format);
    // Unpack alignment for a row of that many pixels: 8, 4, 2 or 1.
    static unsigned int unpackAlignmentFor(MMTexture2DPixelFormat format, unsigned int pixelsWide);
    // Repacks 32-bit RGBA pixels (or 24-bit RGB when hasAlpha is false and the
    // target is RGB565) into the format. Returns a new[] buffer, or null when
    // the format keeps the source bytes (RGBA8888) or cannot be produced.
    static unsigned char* convertPixels(const unsigned char* src, unsigned int pixels, MMTexture2DPixelFormat format,
                                        bool hasAlpha);

protected:
    bool initPremultipliedATextureWithImage(MMImage* image, unsigned int pixelsWide, unsigned int pixelsHigh);

    MMTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    unsigned int m_uName;
    unsigned int m_uGeneration = 0;  // the context generation m_uName belongs to
    float m_fMaxS;
    float m_fMaxT;
    MMSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    MMGLProgram* m_pShaderProgram;
};

} // namespace marmot
