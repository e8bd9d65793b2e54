#pragma once
// One decoded picture as RGBA bytes (rows top to bottom), on its way to a texture.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMImage : public MMObject {
public:
    enum EImageFormat {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown
    };

    // High nibble vertical (1 top, 2 bottom, 3 centre), low nibble horizontal
    // (1 left, 2 right, 3 centre).
    enum ETextAlign {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    // Largest number of pixels one image may hold; bigger images are refused
    // before anything is allocated.
    static const unsigned int kMaxPixels = 8192u * 8192u;

    MMImage();
    ~MMImage() override;

    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    // The encoding is recognised from the bytes; only kFmtRawData changes how
    // they are taken (width, height and bits per component then apply).
    bool initWithImageData(void* pData, int nDataLen, EImageFormat eFmt = kFmtUnKnown, int nWidth = 0,
                           int nHeight = 0, int nBitsPerComponent = 8);
    bool initWithString(const char* pText, int nWidth = 0, int nHeight = 0, ETextAlign eAlignMask = kAlignCenter,
                        const char* pFontName = nullptr, int nSize = 0);
    bool initWithStringShadowStroke(const char* pText, int nWidth = 0, int nHeight = 0,
                                    ETextAlign eAlignMask = kAlignCenter, const char* pFontName = nullptr,
                                    int nSize = 0, float textTintR = 1, float textTintG = 1, float textTintB = 1,
                                    bool shadow = false, float shadowOffsetX = 0, float shadowOffsetY = 0,
                                    float shadowOpacity = 0, float shadowBlur = 0, bool stroke = false,
                                    float strokeR = 1, float strokeG = 1, float strokeB = 1, float strokeSize = 1);

    unsigned char* getData() { return m_pData; }
    int getDataLen() const { return m_nWidth * m_nHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPreMulti; }

    unsigned short getWidth() const { return m_nWidth; }
    unsigned short getHeight() const { return m_nHeight; }
    int getBitsPerComponent() const { return m_nBitsPerComponent; }

protected:
    bool initWithWebpData(void* pData, int nDataLen);
    bool initWithRawData(void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent,
                         bool bPreMulti = false);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData; // new[]
    bool m_bHasAlpha;
    bool m_bPreMulti;

private:
    MMImage(const MMImage&);
    MMImage& operator=(const MMImage&);
};

} // namespace marmot
