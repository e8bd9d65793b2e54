/*
 * Keeps track of one guide panel in the running scene and forwards calls to it. The scene owns the
 * panel; the pointer here is borrowed and is cleared by removeGuide or by the panel's destructor
 * through panelGone. Showing a step, setting the index and changing visibility create a missing
 * panel, while removing it or switching touches does not.
 */
#include "Classes/ui/guide/NewPlayerGuideManager.h"

#include "Classes/ui/guide/NewPlayerGuidePanel.h"
#include "marmot/MMDirector.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

using marmot::MMDirector;

void NewPlayerGuideManager::createGuide()
{
    if (m_pGuidePanel != nullptr) return;
    MMDirector* director = MMDirector::sharedDirector();
    marmot::MMScene* scene = director->getRunningScene();
    NewPlayerGuidePanel* panel = NewPlayerGuidePanel::create();
    if (panel == nullptr) return;
    const marmot::MMSize win = director->getWinSize();
    panel->setPosition(marmot::MMPoint(win.width / 2, win.height / 2));
    // showGuideStep finds the panel again by this tag.
    panel->setTag(kPanelTag);
    // A new panel lets touches through until setGuideTouchEnable turns them on.
    panel->setGuideTouchEnable(false);
    // m_pGuidePanel stays null here, so the next call tries again, and the autoreleased panel is
    // dropped.
    if (scene == nullptr) {
        // Nothing to host it: the guide waits for a scene.
        return;
    }
    scene->addChild(panel, kPanelZOrder);
    m_pGuidePanel = panel;
}

void NewPlayerGuideManager::showGuideStep(int index)
{
    marmot::MMScene* scene = MMDirector::sharedDirector()->getRunningScene();
    // The scene, not the stored pointer, says whether the panel still exists.
    m_pGuidePanel = scene != nullptr ? dynamic_cast<NewPlayerGuidePanel*>(scene->getChildByTag(kPanelTag)) : nullptr;
    if (m_pGuidePanel == nullptr) createGuide();
    if (m_pGuidePanel != nullptr) m_pGuidePanel->showGuideStep(index);
}

void NewPlayerGuideManager::setGuideIndex(int index)
{
    if (m_pGuidePanel == nullptr) createGuide();
    if (m_pGuidePanel != nullptr) m_pGuidePanel->setGuideIndex(index);
}

void NewPlayerGuideManager::setGuideVisible(bool visible)
{
    if (m_pGuidePanel == nullptr) createGuide();
    if (m_pGuidePanel != nullptr) m_pGuidePanel->setGuideVisible(visible);
    MMDirector::sharedDirector()->setDepthTest(visible);
}

void NewPlayerGuideManager::removeGuide()
{
    if (m_pGuidePanel == nullptr) return;
    m_pGuidePanel->removeFromParentAndCleanup(true);
    m_pGuidePanel = nullptr;
}

void NewPlayerGuideManager::setGuideTouchEnable(bool enable)
{
    if (m_pGuidePanel != nullptr) m_pGuidePanel->setGuideTouchEnable(enable);
}

// Maps a finished stage to a step index: stage 3 gives 10, stage 11 gives 35. Anything outside 0
// to 11 starts again at 0.
int NewPlayerGuideManager::resumeIndexForStage(int stage)
{
    static const int kResume[] = {0, 3, 6, 10, 12, 15, 19, 21, 24, 27, 30, 35};
    if (stage < 0 || stage > 11) return 0;
    return kResume[stage];
}

void NewPlayerGuideManager::setFinishGuideIndex(int stage)
{
    // Stored unchecked; only the index is bounded. A stage of 12 is kept as 12 but resumes at 0.
    m_nFinishGuideIndex = stage;
    setGuideIndex(resumeIndexForStage(stage));
}
