/*
 * Holds a time, a reference-counted value and the easing settings. The value is shared with
 * whoever else retains it.
 */
#pragma once
// One keyframe of an animated property or of a callback or sound channel.
#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

class MMBKeyframe : public MMObject {
public:
    MMBKeyframe() = default;
    ~MMBKeyframe() override;

    // A copied pointer would be released by both destructors, so copying is ruled out.
    MMBKeyframe(const MMBKeyframe&) = delete;
    MMBKeyframe& operator=(const MMBKeyframe&) = delete;

    // Borrowed: retain it to keep it beyond this keyframe's life. Null until a value is set.
    MMObject* getValue() { return m_pValue; }
    void setValue(MMObject* pValue);
    float getTime() { return m_fTime; }
    void setTime(float fTime) { m_fTime = fTime; }
    int getEasingType() { return m_nEasingType; }
    void setEasingType(int nEasingType) { m_nEasingType = nEasingType; }
    float getEasingOpt() { return m_fEasingOpt; }
    void setEasingOpt(float fEasingOpt) { m_fEasingOpt = fEasingOpt; }

private:
    MMObject* m_pValue = nullptr;
    float m_fTime = 0.0f;
    int m_nEasingType = 0;
    float m_fEasingOpt = 0.0f;
};

} // namespace extension
} // namespace marmot
