#pragma once
// A frame animation: sprite frames in playing order, each shown for a number of
// delay units, the length of one unit, a loop count and whether the sprite
// shows its earlier frame again at the end.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMArray;
class MMSpriteFrame;

class MMAnimation : public MMObject {
public:
    MMAnimation();
    ~MMAnimation() override;

    // Empty, loops 1.
    static MMAnimation* create();
    // arrayOfAnimationFrames holds MMAnimationFrame objects; they are shared, not copied.
    static MMAnimation* create(MMArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    bool init();
    bool initWithAnimationFrames(MMArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(MMSpriteFrame* pFrame);
    // False (and nothing added) when the image cannot be loaded.
    bool addSpriteFrameWithFileName(const char* pszFileName);

    virtual float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() const { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float fDelayPerUnit) { m_fDelayPerUnit = fDelayPerUnit; }
    virtual float getDuration() const;
    virtual MMArray* getFrames() const { return m_pFrames; }
    virtual void setFrames(MMArray* pFrames);
    virtual bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool bRestore) { m_bRestoreOriginalFrame = bRestore; }
    virtual unsigned int getLoops() const { return m_uLoops; }
    virtual void setLoops(unsigned int uLoops) { m_uLoops = uLoops; }

    MMObject* copyWithZone(MMZone* pZone) override;

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    float m_fDuration;
    MMArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

}  // namespace marmot
