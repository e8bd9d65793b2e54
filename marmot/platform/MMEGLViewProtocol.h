#pragma once
// The platform-neutral half of the GL view: fits the design resolution onto the
// frame (pixels), keeps the viewport and scales that drawing, scissor and touch
// conversion use, and turns raw platform touches into MMTouch objects.
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {

class EGLTouchDelegate;
class MMSet;

enum ResolutionPolicy {
    // Stretches to the frame; the two scales stay independent.
    kResolutionExactFit,
    // Fills the frame keeping the aspect ratio; the design area may be cut.
    kResolutionNoBorder,
    // Whole design area visible; bars where the aspect ratios differ.
    kResolutionShowAll,
    // Design height kept; the width follows the frame.
    kResolutionFixedHeight,
    // Design width kept; the height follows the frame (at most twice the width).
    kResolutionFixedWidth,
    kResolutionUnKnown,
};

// Most touches that can be down at once.
static const int kMMMaxTouches = 5;

class MMEGLViewProtocol {
public:
    MMEGLViewProtocol();
    virtual ~MMEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    virtual const MMSize& getFrameSize() const;
    virtual void setFrameSize(float width, float height);
    virtual MMSize getVisibleSize() const;
    virtual MMPoint getVisibleOrigin() const;
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const MMSize& getDesignResolutionSize() const;
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual MMRect getScissorRect();
    virtual void setViewName(const char* pszViewName);
    const char* getViewName();

    // When the input the next handleTouches* call carries was made, in
    // seconds on the engine clock (MMTime::monotonicSeconds); that call's
    // touches take it. A platform that knows sets it before the call; without
    // it a touch's time is the clock's when the call comes.
    void setNextEventTime(double seconds);

    // Parallel arrays from the platform: ids and positions in frame pixels, origin top left.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    const MMRect& getViewPortRect() const;
    float getScaleX() const;
    float getScaleY() const;
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

    // Frees every touch slot (tests, and a view being torn down).
    static void resetTouches();
    // Slots in use, as a bitmap (bit i = slot i).
    static unsigned int getTouchIndexBits();

private:
    void getSetOfTouchesEndOrCancel(MMSet& set, int num, int ids[], float xs[], float ys[], double time);
    // The time set for this call, or the clock's now; used once.
    double takeEventTime();

    double m_nextEventTime = 0;
    bool m_hasNextEventTime = false;

protected:
    EGLTouchDelegate* m_pDelegate;
    // Surface size in pixels.
    MMSize m_obScreenSize;
    // Size the scene is laid out in, in design units.
    MMSize m_obDesignResolutionSize;
    // Where the design area lands on the frame, in pixels (origin bottom left).
    MMRect m_obViewPortRect;
    char m_szViewName[50];
    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

} // namespace marmot
