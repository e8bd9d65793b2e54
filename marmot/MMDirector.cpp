/*
 * Runs the frame loop and owns what it needs: scheduler, action manager, input dispatchers, scenes
 * and statistics labels. mainLoop calls drawScene, which measures the elapsed time, updates the
 * scheduler, swaps in a waiting scene, draws and shows the buffer. setOpenGLView must come before
 * anything is drawn, since it supplies the design size that projection, labels and coordinate
 * conversion depend on. runWithScene queues the first scene and starts the loop. end only raises a
 * flag; the next mainLoop then tears down the scenes, the shared caches and the director itself.
 */
#include "marmot/MMDirector.h"
#include "marmot/MMDirectorDrawing.h"

#include "marmot/MMConfiguration.h"
#include "marmot/MMMacros.h"
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMActionManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMAutoreleasePool.h"
#include "marmot/draw_nodes/MMDrawingPrimitives.h"
#include "marmot/keypad_dispatcher/MMKeypadDispatcher.h"
#include "marmot/label_nodes/MMLabelBMFont.h"
#include "marmot/label_nodes/MMStatsLabels.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/math/kmGLMatrix.h"
#include "marmot/math/kmMat4.h"
#include "marmot/math/kmVec3.h"
#include "marmot/platform/MMAccelerometer.h"
#include "marmot/platform/MMApplication.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/platform/MMFileUtils.h"
#include "marmot/platform/MMTime.h"
#include "marmot/platform/linux/MMEGLView.h"
#include "marmot/platform/linux/MMGL.h"
#include "marmot/shaders/MMShaderCache.h"
#include "marmot/sprite_nodes/MMAnimationCache.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteBatchNode.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/shaders/mmGLStateCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/support/user_default/MMUserDefault.h"
#include "marmot/textures/MMTexture2D.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>

namespace marmot {

// Draw calls since the last showStats, which displays the number and sets it back to zero.
unsigned int g_uNumberOfDraws = 0;

namespace {
MMDisplayLinkDirector* s_SharedDirector = nullptr;
// While false, drawScene still updates the scheduler and changes scenes, but returns before it
// clears or draws.
bool s_drawsFrames = true;
// drawScene draws the picture only: no frame runs, nothing is shown.
bool s_drawingOnly = false;
} // namespace

void setDirectorDrawsFrames(bool drawing)
{
    s_drawsFrames = drawing;
}

void drawDirectorPicture()
{
    // Raised just for this one call, so the time step, updates, scene change, frame count and
    // buffer swap are skipped. The picture stays in the buffer for the caller.
    s_drawingOnly = true;
    MMDirector::sharedDirector()->drawScene();
    s_drawingOnly = false;
}

MMDirector* MMDirector::sharedDirector()
{
    if (!s_SharedDirector) {
        // The pointer is set before init runs, so code reached from init that asks for the shared
        // director gets this same object.
        s_SharedDirector = new MMDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

MMDirector::MMDirector()
    : m_pEdgeBatchNode(nullptr)
    , m_fEdgeScaleX(0.0f)
    , m_fEdgeScaleY(0.0f)
    , m_bPurgeDirecotorInNextLoop(false)
    , m_pobOpenGLView(nullptr)
    , m_dAnimationInterval(1.0 / 60)
    , m_dOldAnimationInterval(1.0 / 60)
    , m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_pTouchDispatcher(nullptr)
    , m_pKeypadDispatcher(nullptr)
    , m_pAccelerometer(nullptr)
    , m_fDeltaTime(0.0f)
    , m_bDisplayStats(false)
    , m_fAccumDt(0.0f)
    , m_fFrameRate(0.0f)
    , m_pFPSLabel(nullptr)
    , m_pSPFLabel(nullptr)
    , m_pDrawsLabel(nullptr)
    , m_bPaused(false)
    , m_uTotalFrames(0)
    , m_uFrames(0)
    , m_fSecondsPerFrame(0.0f)
    , m_pRunningScene(nullptr)
    , m_pNextScene(nullptr)
    , m_pOverlayNode(nullptr)
    , m_bSendCleanupToScene(false)
    , m_pobScenesStack(nullptr)
    , m_pLastUpdate(nullptr)
    , m_bNextDeltaTimeZero(false)
    , m_eProjection(kMMDirectorProjectionDefault)
    , m_fContentScaleFactor(1.0f)
    , m_pszFPS(nullptr)
    , m_pProjectionDelegate(nullptr)
{
}

bool MMDirector::init()
{
    setDefaultValues();

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack = new MMArray();
    m_pobScenesStack->init();

    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = m_pSPFLabel = m_pDrawsLabel = nullptr;
    m_uTotalFrames = m_uFrames = 0;
    m_pszFPS = new char[10];
    std::memset(m_pszFPS, 0, 10);
    // startAnimation writes the real time here before the first scene runs, so the first step is
    // not measured from an empty stamp.
    m_pLastUpdate = new struct mm_timeval();
    m_bPaused = false;
    m_bPurgeDirecotorInNextLoop = false;
    m_obWinSizeInPoints = MMSize(0, 0);
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new MMScheduler();
    // Actions advance before every other per-frame update.
    m_pActionManager = new MMActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, INT_MIN, false);
    m_pTouchDispatcher = new MMTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new MMKeypadDispatcher();
    m_pAccelerometer = new MMAccelerometer();

    // Matched by the pop in the destructor.
    MMPoolManager::sharedPoolManager()->push();
    return true;
}

MMDirector::~MMDirector()
{
    MM_SAFE_RELEASE(m_pEdgeBatchNode);
    MM_SAFE_RELEASE(m_pFPSLabel);
    MM_SAFE_RELEASE(m_pSPFLabel);
    MM_SAFE_RELEASE(m_pDrawsLabel);
    MM_SAFE_RELEASE(m_pRunningScene);
    MM_SAFE_RELEASE(m_pOverlayNode);
    MM_SAFE_RELEASE(m_pobScenesStack);
    MM_SAFE_RELEASE(m_pScheduler);
    MM_SAFE_RELEASE(m_pActionManager);
    MM_SAFE_RELEASE(m_pTouchDispatcher);
    MM_SAFE_RELEASE(m_pKeypadDispatcher);
    // The accelerometer is owned outright rather than reference counted, so it is deleted, not
    // released.
    delete m_pAccelerometer;
    m_pAccelerometer = nullptr;

    // The pools go after the members above have been released, so objects handed to a pool during
    // those releases still have one.
    MMPoolManager::sharedPoolManager()->pop();
    MMPoolManager::purgePoolManager();

    delete m_pLastUpdate;
    m_pLastUpdate = nullptr;
    delete[] m_pszFPS;
    m_pszFPS = nullptr;
    // Lets the next sharedDirector call build a new director instead of returning this dead one.
    if (s_SharedDirector == this)
        s_SharedDirector = nullptr;
}

long MMDirector::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(MMDirector).name());
    return id;
}

void MMDirector::setDefaultValues()
{
    MMConfiguration* conf = MMConfiguration::sharedConfiguration();

    // The rate is a divisor and must be above zero: 60 gives an interval of 1/60 s, 30 gives 1/30
    // s.
    double fps = conf->getNumber("marmot.x.fps", 60);
    m_dOldAnimationInterval = m_dAnimationInterval = 1.0 / fps;

    m_bDisplayStats = conf->getBool("marmot.x.display_fps", false);

    // A missing key means "3d". Text that matches none of the three names leaves the projection as
    // it was.
    const char* projection = conf->getCString("marmot.x.gl.projection", "3d");
    if (std::strcmp(projection, "3d") == 0)
        m_eProjection = kMMDirectorProjection3D;
    else if (std::strcmp(projection, "2d") == 0)
        m_eProjection = kMMDirectorProjection2D;
    else if (std::strcmp(projection, "custom") == 0)
        m_eProjection = kMMDirectorProjectionCustom;

    // As with the projection, an unknown name changes nothing and the texture class keeps its
    // current default.
    const char* pixelFormat = conf->getCString("marmot.x.texture.pixel_format_for_png", "rgba8888");
    if (std::strcmp(pixelFormat, "rgba8888") == 0)
        MMTexture2D::setDefaultAlphaPixelFormat(kMMTexture2DPixelFormat_RGBA8888);
    else if (std::strcmp(pixelFormat, "rgba4444") == 0)
        MMTexture2D::setDefaultAlphaPixelFormat(kMMTexture2DPixelFormat_RGBA4444);
    else if (std::strcmp(pixelFormat, "rgba5551") == 0)
        MMTexture2D::setDefaultAlphaPixelFormat(kMMTexture2DPixelFormat_RGB5A1);

    bool pvrAlphaPremultiplied = conf->getBool("marmot.x.texture.pvrv2_has_alpha_premultiplied", false);
    MMTexture2D::PVRImagesHavePremultipliedAlpha(pvrAlphaPremultiplied);
}

void MMDirector::setGLDefaultValues()
{
    // Needs a current GL context and a window size already set, because setProjection computes its
    // matrices from that size.
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void MMDirector::drawScene()
{
    if (!s_drawingOnly) {
        calculateDeltaTime();

        // A paused director skips updates but goes on to draw, so the last state stays on screen.
        if (!m_bPaused)
            m_pScheduler->update(m_fDeltaTime);

        // Scenes change here, between update and drawing, so a scene is not replaced while it is
        // being updated or visited, and the new one is drawn in this same frame.
        if (m_pNextScene)
            setNextScene();

        if (!s_drawsFrames) {
            m_uTotalFrames++;
            return;
        }
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Saves the base matrix left by setProjection, so whatever the visits below do to it is undone
    // for the next frame.
    kmGLPushMatrix();

    if (m_pRunningScene)
        m_pRunningScene->visit();

    // Drawn after the scene, so with the depth test off it lies on top, and it stays through scene
    // changes.
    if (m_pOverlayNode)
        m_pOverlayNode->visit();

    if (m_bDisplayStats)
        showStats();

    // With a 960x640 design in a 1280x720 frame the scale is 1280/960 = 1.333, giving a viewport
    // of 1280x853 from the lower left corner. The rows above 720 fall outside the frame.
    if (m_pEdgeBatchNode && m_pobOpenGLView) {
        // The decoration covers the whole frame: one design unit is 1/k pixels.
        glViewport(0, 0, static_cast<GLsizei>(m_obEdgeDesignSize.width * m_fEdgeScaleX),
                   static_cast<GLsizei>(m_obEdgeDesignSize.height * m_fEdgeScaleY));
        m_pEdgeBatchNode->visit();
        // Goes back to the normal viewport; otherwise the next frame's scene would be stretched
        // over the bars.
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obEdgeDesignSize.width, m_obEdgeDesignSize.height);
    }

    kmGLPopMatrix();

    if (s_drawingOnly)
        return;

    m_uTotalFrames++;

    if (m_pobOpenGLView)
        m_pobOpenGLView->swapBuffers();

    // Measured from the stamp calculateDeltaTime took at the start of this frame, so it covers
    // updates, drawing and the buffer swap. It is shown as the seconds per frame.
    if (m_bDisplayStats) {
        struct mm_timeval now;
        if (MMTime::gettimeofdayMarmot(&now, nullptr) == 0)
            m_fSecondsPerFrame = static_cast<float>((now.tv_sec - m_pLastUpdate->tv_sec)
                                                    + (now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0);
    }
}

void MMDirector::calculateDeltaTime()
{
    struct mm_timeval now;
    // On failure the old stamp stays, so the next good reading also covers this frame's time.
    if (MMTime::gettimeofdayMarmot(&now, nullptr) != 0) {
        MMLog("error in gettimeofday");
        m_fDeltaTime = 0;
        return;
    }
    // A one-shot request: this step counts as zero, but the stamp below still moves on, so the
    // skipped time is not added to the next step.
    if (m_bNextDeltaTimeZero) {
        m_fDeltaTime = 0;
        m_bNextDeltaTimeZero = false;
    } else {
        // Seconds and microseconds are subtracted apart, and the second part may be negative: from
        // 10 s 999000 us to 11 s 4000 us gives 1 - 0.995 = 0.005 s.
        m_fDeltaTime = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec)
            + static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
        // A system clock set back would otherwise run the scheduler with negative time.
        if (m_fDeltaTime < 0)
            m_fDeltaTime = 0;
    }
    *m_pLastUpdate = now;
}

float MMDirector::getDeltaTime()
{
    return m_fDeltaTime;
}

void MMDirector::setOpenGLView(MMEGLView* pobOpenGLView)
{
    MMAssert(pobOpenGLView, "opengl view should not be null");
    // Setting the same view again does nothing; updateWinSizeFromView is the way to pick up a
    // changed size.
    if (m_pobOpenGLView == pobOpenGLView)
        return;

    MMConfiguration* conf = MMConfiguration::sharedConfiguration();
    // Queries the driver, so the view's GL context must be current by now.
    conf->gatherGPUInfo();

    // The Linux view is a process-wide object: it is replaced, never deleted here.
    m_pobOpenGLView = pobOpenGLView;
    // Must precede the next two calls: the labels are placed by this size and the projection is
    // built from it.
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();

    createStatsLabel();
    setGLDefaultValues();

    // The view passes touches to this dispatcher until purgeDirector takes it away again.
    m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

void MMDirector::updateWinSizeFromView()
{
    // Repeats just the steps of setOpenGLView that depend on the size; GPU values and the touch
    // delegate stay as they are.
    if (!m_pobOpenGLView)
        return;
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
}

void MMDirector::setViewport()
{
    if (m_pobOpenGLView)
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
}

void MMDirector::setProjection(mmDirectorProjection kProjection)
{
    // The matrices below divide by or scale with this size, so both sides must be above zero.
    MMSize size = m_obWinSizeInPoints;

    setViewport();

    switch (kProjection) {
    case kMMDirectorProjection2D: {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
        // One unit is one design point, with the origin at the lower left, whatever a node's depth
        // between -1024 and 1024.
        kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kMMDirectorProjection3D: {
        float zeye = getZEye();
        kmMat4 matrixPerspective, matrixLookup;
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4Identity(&matrixPerspective);
        // The far plane lies at twice the eye distance, so for a height of 640 nodes are visible
        // down to about z = -553.
        kmMat4PerspectiveProjection(&matrixPerspective, 60, size.width / size.height, 0.1f, zeye * 2);
        kmGLMultMatrix(&matrixPerspective);

        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmVec3 eye, center, up;
        // Looking straight at the middle of the design area makes the z = 0 plane fill the view,
        // so flat nodes land almost where the 2D projection puts them.
        kmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
        kmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4LookAt(&matrixLookup, &eye, &center, &up);
        kmGLMultMatrix(&matrixLookup);
        break;
    }
    // The delegate sets the matrices itself; without one they stay as they were.
    case kMMDirectorProjectionCustom:
        if (m_pProjectionDelegate)
            m_pProjectionDelegate->updateProjection();
        break;
    default:
        MMLog("marmot: Director: unrecognized projection");
        break;
    }

    // Remembered so that setGLDefaultValues can apply the same projection again after a size
    // change.
    m_eProjection = kProjection;
    mmSetProjectionMatrixDirty();
}

float MMDirector::getZEye()
{
    // The 60 degree view spans 2 * tan(30) = 1.1547 times the distance, and 1.1566 is close to
    // that. For a height of 640 the eye stands at 553.3, where about 639 units of the z = 0 plane
    // are visible.
    return m_obWinSizeInPoints.height / 1.1566f;
}

void MMDirector::setAlphaBlending(bool bOn)
{
    // The first factor expects colours already multiplied by alpha: half-transparent red is (0.5,
    // 0, 0, 0.5). With blending off the source replaces what is there.
    if (bOn)
        mmGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        mmGLBlendFunc(GL_ONE, GL_ZERO);
    MM_CHECK_GL_ERROR_DEBUG();
}

void MMDirector::setDepthTest(bool bOn)
{
    if (bOn) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a later node at the same depth draw over an earlier one.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    MM_CHECK_GL_ERROR_DEBUG();
}

void GLToClipTransform(kmMat4* transformOut)
{
    kmMat4 projection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmMat4 modelview;
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelview);
    // Uses whatever matrices are current, so the conversions below fit the base view only when
    // called outside a node's visit.
    kmMat4Multiply(transformOut, &projection, &modelview);
}

MMPoint MMDirector::convertToGL(const MMPoint& uiPoint)
{
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmMat4 transformInv;
    // Undoes projection and modelview together, taking a clip-space point back to world
    // coordinates.
    kmMat4Inverse(&transformInv, &transform);

    // The z of the clip-space origin, so the point lands on the z = 0 plane.
    float zClip = transform.mat[14] / transform.mat[15];

    MMSize glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    // Maps the top-left origin with y down to the clip range -1..1 with y up. With a 960x640
    // design, (240, 160) becomes (-0.5, 0.5), which ends near (240, 480) in GL points.
    kmVec3 clipCoord = {2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip};

    kmVec3 glCoord;
    kmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);
    return MMPoint(glCoord.x, glCoord.y);
}

MMPoint MMDirector::convertToUI(const MMPoint& glPoint)
{
    kmMat4 transform;
    GLToClipTransform(&transform);

    kmVec3 clipCoord;
    kmVec3 glCoord = {glPoint.x, glPoint.y, 0.0f};
    kmVec3TransformCoord(&clipCoord, &glCoord, &transform);

    MMSize glSize = m_pobOpenGLView ? m_pobOpenGLView->getDesignResolutionSize() : m_obWinSizeInPoints;
    // The reverse of convertToGL: clip (-0.5, 0.5) on 960x640 gives x = 960 * 0.25 = 240 and y =
    // 640 * 0.25 = 160.
    return MMPoint(glSize.width * (clipCoord.x * 0.5f + 0.5f), glSize.height * (-clipCoord.y * 0.5f + 0.5f));
}

MMSize MMDirector::getWinSize()
{
    return m_obWinSizeInPoints;
}

MMSize MMDirector::getWinSizeInPixels()
{
    // A 960x640 point size with a factor of 2 gives 1920x1280.
    return MMSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

MMSize MMDirector::getVisibleSize()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : MMSize(0, 0);
}

MMPoint MMDirector::getVisibleOrigin()
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : MMPoint(0, 0);
}

void MMDirector::runWithScene(MMScene* pScene)
{
    MMAssert(pScene != nullptr, "This command can only be used to start the MMDirector. There is already a scene present.");
    // For the first scene only; the scene is not entered here but in setNextScene during the next
    // drawScene.
    MMAssert(m_pRunningScene == nullptr, "m_pRunningScene should be null");
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    // Stored without a retain of its own; setNextScene takes the director's reference when it
    // makes the scene current.
    m_pNextScene = pScene;
    startAnimation();
}

void MMDirector::end()
{
    // Deferred because the caller may be running inside an update or a touch handler of the very
    // objects that purgeDirector destroys.
    m_bPurgeDirecotorInNextLoop = true;
}

void MMDirector::purgeDirector()
{
    // Updates and touches are cut off first, so neither can reach a scene that is half torn down.
    m_pScheduler->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();

    setOverlayNode(nullptr);
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    // Cleared because the reference is already given up; the destructor would otherwise release
    // the scene a second time.
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    // Nulled as well as released, since the destructor releases the same members again.
    MM_SAFE_RELEASE_NULL(m_pFPSLabel);
    MM_SAFE_RELEASE_NULL(m_pSPFLabel);
    MM_SAFE_RELEASE_NULL(m_pDrawsLabel);

    // Every cache that holds textures goes with the context they were made
    // in: a frame kept past it would be drawn with a name that means nothing,
    // or another picture, in the next one (and its sheet, listed as loaded,
    // would not be read again).
    FNTConfigRemoveCache();
    mmDrawFree();
    MMAnimationCache::purgeSharedAnimationCache();
    MMSpriteFrameCache::purgeSharedSpriteFrameCache();
    MMTextureCache::purgeSharedTextureCache();
    MMShaderCache::purgeSharedShaderCache();
    MMFileUtils::purgeFileUtils();
    // Named settings and gathered GPU values are lost here; a new director reads the defaults
    // until they are set again.
    MMConfiguration::purgeConfiguration();
    MMUserDefault::purgeSharedUserDefault();
    MMNotificationCenter::purgeNotificationCenter();
    // The cached GL state describes the old context, and trusting it in a new one would skip calls
    // that are needed.
    mmGLInvalidateStateCache();

    if (m_pobOpenGLView) {
        // The view outlives the director: it must not keep the dispatcher.
        m_pobOpenGLView->setTouchDelegate(nullptr);
        m_pobOpenGLView->end();
    }
    m_pobOpenGLView = nullptr;

    // Gives up the reference held since sharedDirector created the object. If it was the last, the
    // destructor runs now, so no member may be touched after this.
    release();
}

void MMDirector::setOverlayNode(MMNode* pNode)
{
    // Passing null removes the overlay; passing the current node is ignored, so it does not exit
    // and enter again.
    if (pNode == m_pOverlayNode)
        return;
    if (m_pOverlayNode) {
        m_pOverlayNode->onExitTransitionDidStart();
        m_pOverlayNode->onExit();
        m_pOverlayNode->cleanup();
        m_pOverlayNode->release();
    }
    m_pOverlayNode = pNode;
    if (m_pOverlayNode) {
        // The overlay belongs to no scene, so the director holds it and sends it the enter and
        // exit calls a scene's children would get from their parent.
        m_pOverlayNode->retain();
        m_pOverlayNode->onEnter();
        m_pOverlayNode->onEnterTransitionDidFinish();
    }
}

void MMDirector::setNextScene()
{
    // The outgoing scene has fully exited before the new one enters, so the two are not active
    // together.
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
    }
    // The flag tells whether the outgoing scene is finished for good; otherwise it is exited
    // without cleanup.
    if (m_bSendCleanupToScene && m_pRunningScene)
        m_pRunningScene->cleanup();
    if (m_pRunningScene)
        m_pRunningScene->release();
    m_pRunningScene = m_pNextScene;
    if (m_pNextScene)
        m_pNextScene->retain();
    // Cleared before onEnter, so that a scene requested from there is not wiped out but waits for
    // the next frame.
    m_pNextScene = nullptr;

    if (m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void MMDirector::pause()
{
    // A second pause would save the slow interval as the old one, and resume would then stay at
    // four frames a second.
    if (m_bPaused)
        return;
    m_dOldAnimationInterval = m_dAnimationInterval;
    // A paused director still draws, four times a second.
    setAnimationInterval(1 / 4.0);
    m_bPaused = true;
}

void MMDirector::resume()
{
    if (!m_bPaused)
        return;
    setAnimationInterval(m_dOldAnimationInterval);
    // Moves the stamp to now, so the length of the pause does not arrive as one huge step.
    if (MMTime::gettimeofdayMarmot(m_pLastUpdate, nullptr) != 0)
        MMLog("marmot: Director: Error in gettimeofday");
    m_bPaused = false;
    m_fDeltaTime = 0;
}

void MMDirector::showStats()
{
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;

    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        // The rate is an average over just more than half a second: 31 frames of 1/60 s add up to
        // 0.517 s, and 31 / 0.517 gives 60. The texts change only then, which keeps them readable.
        if (m_fAccumDt > 0.5f) {
            m_fFrameRate = m_uFrames / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;
            stats::setTexts(m_pFPSLabel, m_pSPFLabel, m_pDrawsLabel, m_fFrameRate, m_fSecondsPerFrame,
                            g_uNumberOfDraws);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // Reset after the labels are drawn, so draws they add are left out of the next count, while
    // those of the edge decoration after this call fall into it.
    g_uNumberOfDraws = 0;
}

void MMDirector::createStatsLabel()
{
    // Character-atlas labels over the built-in statistics font; when the font
    // cannot be decoded they stay absent and showStats only resets the counter.
    stats::discardLabels(&m_pFPSLabel, &m_pSPFLabel, &m_pDrawsLabel);
    // Reads the window size and the visible origin, so callers must update the size and view
    // first.
    stats::createLabels(m_obWinSizeInPoints.height, getVisibleOrigin(), &m_pFPSLabel, &m_pSPFLabel, &m_pDrawsLabel);
}

void MMDirector::setEdgeSp(MMSpriteBatchNode* batchNode, int mirrorMode, bool horizontalImage)
{
    // Fills the bars beside or above and below the design area with repeated copies of the batch's
    // texture. Needs the view, because bar sizes come from its viewport.
    if (!m_pobOpenGLView || !batchNode || !batchNode->getTexture())
        return;
    const MMRect viewPort = m_pobOpenGLView->getViewPortRect();
    int ox = static_cast<int>(viewPort.origin.x);
    int oy = static_cast<int>(viewPort.origin.y);
    // No bars, nothing to decorate.
    if (ox == 0 && oy == 0)
        return;

    const MMSize frame = m_pobOpenGLView->getFrameSize();
    const MMSize design = m_pobOpenGLView->getDesignResolutionSize();
    m_obEdgeFrameSize = frame;
    m_obEdgeDesignSize = design;
    // Converts frame pixels to the design units of the viewport drawScene sets for the decoration;
    // the scale below is its inverse. For 960x640 in 1280x720, k is 0.75 and the scale 1.333, so a
    // 100 pixel bar is 75 units wide.
    const float k = std::min(design.width / frame.width, design.height / frame.height);
    m_fEdgeScaleX = m_fEdgeScaleY = std::max(frame.width / design.width, frame.height / design.height);

    // Retained before the old one is released, so passing the same node again cannot destroy it in
    // between.
    MM_SAFE_RETAIN(batchNode);
    MM_SAFE_RELEASE(m_pEdgeBatchNode);
    m_pEdgeBatchNode = batchNode;

    MMTexture2D* texture = batchNode->getTexture();
    // Made just to read the picture's size; it is not added to the batch.
    MMSprite* probe = MMSprite::createWithTexture(texture);
    const int tw = probe ? static_cast<int>(probe->getContentSize().width) : 0;
    const int th = probe ? static_cast<int>(probe->getContentSize().height) : 0;
    if (tw <= 0 || th <= 0)
        return;

    const bool sideBars = ox != 0;
    bool rotated;
    float a;
    int count;
    if (sideBars) {
        // The picture is turned when its direction does not follow the bar: a horizontal one
        // beside the design area, a vertical one above and below it.
        rotated = horizontalImage;
        // The scale that makes the picture fill the bar's thickness, in pixels per texture unit. A
        // 50x100 upright picture in a 100 pixel side bar gets 2, and ceil(720 / (2 * 100)) = 4
        // copies cover the height.
        a = rotated ? static_cast<float>(ox) / th : static_cast<float>(ox) / tw;
        count = static_cast<int>(std::ceil(frame.height / (a * (rotated ? tw : th))));
    } else {
        rotated = !horizontalImage;
        a = horizontalImage ? static_cast<float>(oy) / th : static_cast<float>(oy) / tw;
        count = static_cast<int>(std::ceil(frame.width / (a * (horizontalImage ? tw : th))));
    }

    // The first pass fills the left or bottom bar, the second the right or top one.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < count; ++j) {
            const float jw = static_cast<float>(j * tw);
            const float jh = static_cast<float>(j * th);
            MMSprite* sprite = MMSprite::createWithTexture(texture);
            if (!sprite)
                return;
            MMPoint anchor;
            float rotation = 0;
            MMPoint position;
            bool flipX = false;
            bool flipY = false;
            if (sideBars && rotated) {
                // A quarter turn counter-clockwise, so the picture's width runs up the bar. The
                // anchors and the added tw or th terms make up for the turn and keep each copy
                // inside its bar.
                rotation = -90;
                if (i == 0) {
                    anchor = MMPoint(1, 0);
                    position = MMPoint(k * ox, k * a * (tw + jw));
                    // Throughout these branches a mirror mode flips one of the two bars, across
                    // its thickness; a mode that the branch does not test leaves both unflipped.
                    flipY = mirrorMode == 1;
                } else {
                    anchor = MMPoint(0, 0);
                    position = MMPoint(k * (viewPort.size.width + ox) + k * a * th, k * a * jw);
                    flipY = mirrorMode == 2;
                }
            } else if (sideBars) {
                if (i == 0) {
                    // Anchored at the lower right corner on the design area's edge, so the copy
                    // reaches outward to the frame's left side.
                    anchor = MMPoint(1, 0);
                    position = MMPoint(k * ox, k * a * jh);
                    flipX = mirrorMode == 3;
                } else {
                    anchor = MMPoint(0, 0);
                    position = MMPoint(k * (viewPort.size.width + ox), k * a * jh);
                    flipX = mirrorMode == 4;
                }
            } else if (rotated) {
                // A quarter turn clockwise; copies advance by the picture's height, which now runs
                // along the bar.
                rotation = 90;
                if (i == 0) {
                    anchor = MMPoint(0, 1);
                    position = MMPoint(k * a * (th + jh), k * oy);
                    flipX = mirrorMode == 4;
                } else {
                    anchor = MMPoint(0, 0);
                    position = MMPoint(k * a * jh, k * (viewPort.size.height + oy) + k * a * tw);
                    flipX = mirrorMode == 3;
                }
            } else {
                if (i == 0) {
                    // The top left corner sits on the design area's lower edge, so the copy hangs
                    // down into the bottom bar.
                    anchor = MMPoint(0, 1);
                    position = MMPoint(k * a * jw, k * oy);
                    flipY = mirrorMode == 2;
                } else {
                    anchor = MMPoint(0, 0);
                    position = MMPoint(k * a * jw, k * (viewPort.size.height + oy));
                    flipY = mirrorMode == 1;
                }
            }
            sprite->setAnchorPoint(anchor);
            sprite->setRotation(rotation);
            sprite->setPosition(position);
            sprite->setFlipX(flipX);
            sprite->setFlipY(flipY);
            // Texture units to pixels to design units: with k = 0.75 and a = 2 the 50 wide picture
            // becomes 75 units, which is 100 pixels on screen.
            sprite->setScale(k * a);
            batchNode->addChild(sprite);
        }
    }
}

void MMDirector::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor != m_fContentScaleFactor) {
        m_fContentScaleFactor = scaleFactor;
        createStatsLabel();
    }
}

MMScheduler* MMDirector::getScheduler() { return m_pScheduler; }

void MMDirector::setScheduler(MMScheduler* pScheduler)
{
    if (m_pScheduler != pScheduler) {
        // Nothing is carried over: init scheduled the action manager on the old scheduler, so it
        // must be scheduled on the new one for actions to advance.
        MM_SAFE_RETAIN(pScheduler);
        MM_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

MMActionManager* MMDirector::getActionManager() { return m_pActionManager; }

void MMDirector::setActionManager(MMActionManager* pActionManager)
{
    if (m_pActionManager != pActionManager) {
        MM_SAFE_RETAIN(pActionManager);
        MM_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

MMTouchDispatcher* MMDirector::getTouchDispatcher() { return m_pTouchDispatcher; }

void MMDirector::setTouchDispatcher(MMTouchDispatcher* pTouchDispatcher)
{
    if (m_pTouchDispatcher != pTouchDispatcher) {
        MM_SAFE_RETAIN(pTouchDispatcher);
        MM_SAFE_RELEASE(m_pTouchDispatcher);
        m_pTouchDispatcher = pTouchDispatcher;
    }
}

MMKeypadDispatcher* MMDirector::getKeypadDispatcher() { return m_pKeypadDispatcher; }

void MMDirector::setKeypadDispatcher(MMKeypadDispatcher* pKeypadDispatcher)
{
    // The retain comes first, so setting the current dispatcher again leaves its count unchanged
    // instead of destroying it.
    MM_SAFE_RETAIN(pKeypadDispatcher);
    MM_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = pKeypadDispatcher;
}

MMAccelerometer* MMDirector::getAccelerometer() { return m_pAccelerometer; }

void MMDirector::setAccelerometer(MMAccelerometer* pAccelerometer)
{
    // Takes ownership of the new object. Without this check, setting the same one again would
    // delete it and keep a dangling pointer.
    if (m_pAccelerometer != pAccelerometer) {
        delete m_pAccelerometer;
        m_pAccelerometer = pAccelerometer;
    }
}

// Display-link form.

void MMDisplayLinkDirector::startAnimation()
{
    // Stamps the time so that the first frame does not count the period in which the loop stood
    // still.
    if (MMTime::gettimeofdayMarmot(m_pLastUpdate, nullptr) != 0)
        MMLog("marmot: DisplayLinkDirector: Error on gettimeofday");
    m_bInvalid = false;
    MMApplication::sharedApplication()->setAnimationInterval(m_dAnimationInterval);
}

void MMDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirecotorInNextLoop) {
        // Cleared before the purge, because purgeDirector may delete this object and nothing here
        // may use it afterwards.
        m_bPurgeDirecotorInNextLoop = false;
        purgeDirector();
    } else if (!m_bInvalid) {
        drawScene();
        // Pops the autorelease pool after each frame, so temporary objects do not pile up; keep
        // one longer by retaining it.
        MMPoolManager::sharedPoolManager()->pop();
    }
}

void MMDisplayLinkDirector::stopAnimation()
{
    // Stops drawing and updates in mainLoop, but a pending end is still carried out since that
    // flag is tested first.
    m_bInvalid = true;
}

void MMDisplayLinkDirector::setAnimationInterval(double dValue)
{
    m_dAnimationInterval = dValue;
    // A running loop is restarted to hand the new interval to the application, which also renews
    // the time stamp. A stopped one just stores the value for the next startAnimation.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

} // namespace marmot
