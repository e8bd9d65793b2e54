#pragma once
// The process-wide owner of the frame loop: running scene, scheduler, input
// dispatchers, GL view and projection. Once per display refresh it advances
// time, ticks the scheduler and draws the scene; then the pool is drained.
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"
#include "marmot/platform/MMTypeInfo.h"

struct kmMat4;

namespace marmot {

class MMAccelerometer;
class MMActionManager;
class MMArray;
class MMEGLView;
class MMKeypadDispatcher;
class MMNode;
class MMScene;
class MMScheduler;
class MMSpriteBatchNode;
class MMTouchDispatcher;
struct mm_timeval;

typedef enum {
    kMMDirectorProjection2D,
    kMMDirectorProjection3D,
    kMMDirectorProjectionCustom,
    kMMDirectorProjectionDefault = kMMDirectorProjection3D,
} mmDirectorProjection;

// Draw calls of the current statistics window: every draw call adds to it.
extern unsigned int g_uNumberOfDraws;
#define MM_INCREMENT_GL_DRAWS(__n__) (::marmot::g_uNumberOfDraws += (__n__))

// Recomputes the projection for kMMDirectorProjectionCustom.
class MMDirectorDelegate {
public:
    virtual ~MMDirectorDelegate() = default;
    virtual void updateProjection() = 0;
};

class MMDirector : public MMObject, public TypeInfo {
public:
    MMDirector();
    ~MMDirector() override;

    // The single director, created on first use.
    static MMDirector* sharedDirector();

    virtual bool init();
    long getClassTypeInfo() override;

    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    virtual MMScheduler* getScheduler();
    virtual void setScheduler(MMScheduler* pScheduler);
    virtual MMTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(MMTouchDispatcher* pTouchDispatcher);
    virtual MMKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(MMKeypadDispatcher* pKeypadDispatcher);
    virtual MMActionManager* getActionManager();
    virtual void setActionManager(MMActionManager* pActionManager);
    virtual MMAccelerometer* getAccelerometer();
    virtual void setAccelerometer(MMAccelerometer* pAccelerometer);
    virtual float getDeltaTime();

    MMScene* getRunningScene() { return m_pRunningScene; }
    double getAnimationInterval() { return m_dAnimationInterval; }
    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    float getSecondsPerFrame() { return m_fSecondsPerFrame; }
    float getFrameRate() { return m_fFrameRate; }
    MMEGLView* getOpenGLView() { return m_pobOpenGLView; }
    void setOpenGLView(MMEGLView* pobOpenGLView);
    bool isNextDeltaTimeZero() { return m_bNextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
    bool isPaused() { return m_bPaused; }
    unsigned int getTotalFrames() { return m_uTotalFrames; }
    mmDirectorProjection getProjection() { return m_eProjection; }
    void setProjection(mmDirectorProjection kProjection);
    void setViewport();
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }
    MMDirectorDelegate* getDelegate() const { return m_pProjectionDelegate; }
    void setDelegate(MMDirectorDelegate* pDelegate) { m_pProjectionDelegate = pDelegate; }

    // Win size in points: the design resolution size.
    MMSize getWinSize();
    MMSize getWinSizeInPixels();
    MMSize getVisibleSize();
    MMPoint getVisibleOrigin();
    // View coordinates (origin top left, design units) to GL coordinates, and back.
    MMPoint convertToGL(const MMPoint& obPoint);
    MMPoint convertToUI(const MMPoint& obPoint);
    float getZEye();

    // The one scene; it enters at the next drawn frame.
    void runWithScene(MMScene* pScene);

    // A node drawn above whatever scene runs (sheets that belong to no scene,
    // such as the account service's pages). Retained; it enters at once and
    // leaves when replaced, cleared (null) or when the director ends.
    void setOverlayNode(MMNode* pNode);
    MMNode* getOverlayNode() const { return m_pOverlayNode; }
    // Tears the director down at the next tick.
    void end();
    void pause();
    void resume();
    void drawScene();

    void setAlphaBlending(bool bOn);
    void setDepthTest(bool bOn);
    void setGLDefaultValues();
    void setDefaultValues();
    void setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() { return m_fContentScaleFactor; }

    // The view's design resolution changed: win size, statistics and GL defaults follow.
    void updateWinSizeFromView();

    void createStatsLabel();

    // Letterbox decoration: the batch node's texture tiled over the bars that
    // show-all leaves, drawn over the full frame after the scene. mirrorMode
    // 1 to 4 flips one bar's tiles; horizontalImage tells how the art lies.
    void setEdgeSp(MMSpriteBatchNode* batchNode, int mirrorMode, bool horizontalImage);
    MMSpriteBatchNode* getEdgeBatchNode() const { return m_pEdgeBatchNode; }
    float getEdgeScaleX() const { return m_fEdgeScaleX; }
    float getEdgeScaleY() const { return m_fEdgeScaleY; }

protected:
    void purgeDirector();
    void setNextScene();
    void showStats();
    void calculateDeltaTime();

    MMSpriteBatchNode* m_pEdgeBatchNode;
    MMSize m_obEdgeFrameSize;
    MMSize m_obEdgeDesignSize;
    float m_fEdgeScaleX;
    float m_fEdgeScaleY;

    bool m_bPurgeDirecotorInNextLoop;
    MMEGLView* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;

    MMScheduler* m_pScheduler;
    MMActionManager* m_pActionManager;
    MMTouchDispatcher* m_pTouchDispatcher;
    MMKeypadDispatcher* m_pKeypadDispatcher;
    MMAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;

    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    // Statistics labels are character-atlas labels; none until those exist.
    MMNode* m_pFPSLabel;
    MMNode* m_pSPFLabel;
    MMNode* m_pDrawsLabel;

    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;

    MMScene* m_pRunningScene;
    MMScene* m_pNextScene;
    MMNode* m_pOverlayNode;
    bool m_bSendCleanupToScene;
    MMArray* m_pobScenesStack;
    struct mm_timeval* m_pLastUpdate;
    bool m_bNextDeltaTimeZero;
    mmDirectorProjection m_eProjection;
    MMSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    char* m_pszFPS;
    MMDirectorDelegate* m_pProjectionDelegate;

    friend class MMEGLViewProtocol;
};

// Clip = projection x model-view, read from the GL matrix stacks.
void GLToClipTransform(kmMat4* transformOut);

// The display-link form: driven by the platform's frame timer (MMDirectorCaller).
class MMDisplayLinkDirector : public MMDirector {
public:
    MMDisplayLinkDirector() : m_bInvalid(false) {}

    void mainLoop() override;
    void setAnimationInterval(double dValue) override;
    void startAnimation() override;
    void stopAnimation() override;
    bool isInvalid() const { return m_bInvalid; }

protected:
    bool m_bInvalid;
};

} // namespace marmot
