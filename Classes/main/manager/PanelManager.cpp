/*
 * Keeps a retained array of panels that is made when the first one is added and released with the
 * manager. Adding does not look for duplicates, so a panel added twice needs two removals.
 */
#include "Classes/main/manager/PanelManager.h"

#include "Classes/framework/uiControl/MMPanel.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"

namespace {
PanelManager* s_instance = nullptr;
}

PanelManager* PanelManager::shareManager()
{
    if (!s_instance) s_instance = new PanelManager();
    return s_instance;
}

void PanelManager::destroyForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

PanelManager::~PanelManager()
{
    MM_SAFE_RELEASE(m_panels);
}

void PanelManager::addPanel(MMPanel* panel)
{
    if (!m_panels) {
        m_panels = marmot::MMArray::create();
        // create() returns an autoreleased array; without this retain the member would dangle once
        // the pool drains.
        m_panels->retain();
    }
    m_panels->addObject(panel);
}

void PanelManager::removePanel(MMPanel* panel)
{
    if (!m_panels) return;
    m_panels->removeObject(panel);
}
