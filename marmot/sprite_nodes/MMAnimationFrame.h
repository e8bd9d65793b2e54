#pragma once
// One frame of a frame animation: the sprite frame, how many delay units it
// lasts, and optional data attached to it.

#include "marmot/cocoa/MMObject.h"

namespace marmot {

class MMDictionary;
class MMSpriteFrame;

class MMAnimationFrame : public MMObject {
public:
    MMAnimationFrame();
    ~MMAnimationFrame() override;

    bool initWithSpriteFrame(MMSpriteFrame* spriteFrame, float delayUnits, MMDictionary* userInfo);

    virtual MMSpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    virtual void setSpriteFrame(MMSpriteFrame* pSpriteFrame);
    virtual float getDelayUnits() const { return m_fDelayUnits; }
    virtual void setDelayUnits(float fDelayUnits) { m_fDelayUnits = fDelayUnits; }
    virtual MMDictionary* getUserInfo() const { return m_pUserInfo; }
    virtual void setUserInfo(MMDictionary* pUserInfo);

    MMObject* copyWithZone(MMZone* pZone) override;

protected:
    MMSpriteFrame* m_pSpriteFrame;
    float m_fDelayUnits;
    MMDictionary* m_pUserInfo;
};

}  // namespace marmot
