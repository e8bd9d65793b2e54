#pragma once
// PVR texture files (versions 2 and 3), plain, gzip or in an MMZ container.
// Headers, level counts and lengths are checked against the data: a file that
// claims more than it holds is refused with a log line.

#include <cstddef>
#include <cstdint>

#include "marmot/cocoa/MMObject.h"
#include "marmot/textures/MMTexture2D.h"

namespace marmot {

struct MMPVRMipmap {
    const unsigned char* address;
    unsigned int len;
};

struct MMPVRTexturePixelFormatInfo {
    unsigned int internalFormat;
    unsigned int format;
    unsigned int type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    MMTexture2DPixelFormat ccPixelFormat;
};

enum { MM_PVRMIPMAP_MAX = 16 };

class MMTexturePVR : public MMObject {
public:
    MMTexturePVR();
    ~MMTexturePVR() override;

    // On failure the object releases itself: the caller must not release it.
    bool initWithContentsOfFile(const char* path);
    // The same on bytes in memory (no self-release); used by the file reader.
    bool initWithData(const unsigned char* data, size_t length);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcedPremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    MMTexture2DPixelFormat getFormat() const { return m_eFormat; }
    bool isRetainName() const { return m_bRetainName; }
    void setRetainName(bool retainName) { m_bRetainName = retainName; }
    // Level sizes found by the last parse (valid for tests after a load).
    unsigned int getMipmapLength(unsigned int level) const { return level < m_uNumberOfMipmaps ? m_asMipmaps[level].len : 0; }

    bool unpackPVRv2Data(const unsigned char* data, size_t len);
    bool unpackPVRv3Data(const unsigned char* dataPointer, size_t dataLength);
    bool createGLTexture();

private:
    void reset();
    bool addLevel(const unsigned char* address, uint64_t size, unsigned int width, unsigned int height,
                  const unsigned char* end);

    MMPVRMipmap m_asMipmaps[MM_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    unsigned int m_uName;
    unsigned int m_uGeneration = 0;  // the context generation m_uName belongs to
    bool m_bHasAlpha;
    bool m_bHasPremultipliedAlpha;
    bool m_bForcePremultipliedAlpha;
    bool m_bRetainName;
    MMTexture2DPixelFormat m_eFormat;
    const MMPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
};

} // namespace marmot
