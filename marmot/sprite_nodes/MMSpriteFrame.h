#pragma once
// One rectangle of a texture with what is needed to place it: whether it lies
// turned in the texture, its trimmed offset from the untrimmed centre and the
// untrimmed size. Points and pixels differ by the content scale factor.

#include <string>

#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMTexture2D;

class MMSpriteFrame : public MMObject {
public:
    MMSpriteFrame();
    ~MMSpriteFrame() override;

    // rect in points.
    static MMSpriteFrame* createWithTexture(MMTexture2D* pobTexture, const MMRect& rect);
    static MMSpriteFrame* createWithTexture(MMTexture2D* pobTexture, const MMRect& rectInPixels, bool rotated,
                                            const MMPoint& offsetInPixels, const MMSize& originalSizeInPixels);

    bool initWithTexture(MMTexture2D* pobTexture, const MMRect& rect);
    bool initWithTexture(MMTexture2D* pobTexture, const MMRect& rectInPixels, bool rotated,
                         const MMPoint& offsetInPixels, const MMSize& originalSizeInPixels);
    // As above with the texture loaded on demand from the file.
    bool initWithTextureFilename(const char* filename, const MMRect& rectInPixels, bool rotated,
                                 const MMPoint& offsetInPixels, const MMSize& originalSizeInPixels);

    MMObject* copyWithZone(MMZone* pZone) override;

    const MMRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const MMRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }
    const MMRect& getRect() const { return m_obRect; }
    void setRect(const MMRect& rect);
    const MMPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const MMPoint& offsetInPixels);
    const MMSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const MMSize& sizeInPixels) { m_obOriginalSizeInPixels = sizeInPixels; }
    const MMSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const MMSize& sizeInPoints) { m_obOriginalSize = sizeInPoints; }
    const MMPoint& getOffset() const { return m_obOffset; }
    void setOffset(const MMPoint& offsets);
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // The held texture, else the one loaded from the file name (not kept), else null.
    MMTexture2D* getTexture();
    void setTexture(MMTexture2D* pobTexture);

protected:
    MMPoint m_obOffset;
    MMSize m_obOriginalSize;
    MMRect m_obRectInPixels;
    bool m_bRotated;
    MMRect m_obRect;
    MMPoint m_obOffsetInPixels;
    MMSize m_obOriginalSizeInPixels;
    MMTexture2D* m_pobTexture;
    std::string m_strTextureFilename;
};

}  // namespace marmot
