/*
 * Shows one companion's details inside the collection's entry frame, building on NPCInfo for the
 * content. The layout reader binds the frame here and passes other names to NPCInfo; onNodeLoaded
 * then wires the close button. After that loadNPC picks the companion to show, either the player's
 * own or a copy made for its type, and hands it to setData. When nothing can be shown it closes
 * the page and returns false.
 */
#include "Classes/ui/TuJian/TuJianWjWuJiang.h"

#include <cstdlib>

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/TuJian/TuJianNormal.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/MMCommon.h"

namespace {

// Both ends are included: 10901 and 10940 are hero forms, 10941 is not.
constexpr int kFirstHeroForm = 10901;
constexpr int kLastHeroForm = 10940;

}  // namespace

TuJianWjWuJiang::TuJianWjWuJiang()
{
    // Inherited fields, set in the constructor so that they hold before init and the layout
    // loading run.
    m_viewHeight = 630;
    // The entry frame dims the screen.
    m_ownBackdrop = false;
}

TuJianWjWuJiang::~TuJianWjWuJiang()
{
    MM_SAFE_RELEASE(m_normalInfo);
}

TuJianWjWuJiang* TuJianWjWuJiang::create()
{
    auto* page = new TuJianWjWuJiang();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

// With -9100 the frame stays at -9100, the scrolled buttons get -9101 and the scroll view -9103.
// The base call must come first, or it could overwrite these values.
void TuJianWjWuJiang::setTipLayerTouchPriority(int priority)
{
    TipLayer::setTipLayerTouchPriority(priority);
    if (m_normalInfo) m_normalInfo->setTipLayerTouchPriority(priority, false);
    if (marmot::extension::MMScrollView* scroll = getScrollView()) {
        scroll->setTouchPriority(priority - 3);
        // The buttons in the scrolled content (the magic item's icon) come
        // before the frame, which takes every touch.
        TipLayer::setTipTouchPriority(scroll->getContainer(), priority - 1);
    }
}

bool TuJianWjWuJiang::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target == this && name && std::string(name) == "normalInfo") {
        bindLayoutMember(m_normalInfo, node, name);
        return true;
    }
    return NPCInfo::onAssignCCBMemberVariable(target, name, node);
}

// Returns null without asking NPCInfo, so no menu item of this layout gets a handler by name.
marmot::SEL_MenuHandler TuJianWjWuJiang::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TuJianWjWuJiang::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    if (m_normalInfo) {
        m_normalInfo->setBtnCloseCallBack(this, menu_selector(TuJianWjWuJiang::close));
        m_normalInfo->TipLayer::setTipLayerTouchPriority(-9100);
    }
    NPCInfo::onNodeLoaded(node, loader);
}

bool TuJianWjWuJiang::loadNPC(std::string typeId)
{
    if (m_normalInfo) m_normalInfo->setTitle(1, typeId);
    PersonManager* people = PersonManager::shareManager();
    Person* me = people->getMe();
    // Checked before the hero range, so an owned hero form is shown with its own data.
    if (me && me->isHavaNPC(typeId)) {
        setData(me->getNpcByTypeID(typeId), 0);
        return true;
    }
    // The copy carries a reference that this method has to give up, which is why every later path
    // releases it.
    Character* shown = people->copyNpcByType(typeId, NPC_TYPE_CHARACTER);
    if (shown == nullptr) {
        marmot::MMLog("TuJianWjWuJiang: no companion template %s; the page closes", typeId.c_str());
        close();
        return false;
    }
    const int type = strtoi(typeId);
    if (type >= kFirstHeroForm && type <= kLastHeroForm) {
        NPC* hero = me ? me->getHeroNPC() : nullptr;
        if (hero == nullptr) {
            marmot::MMLog("TuJianWjWuJiang: hero form %s without a hero; the page closes", typeId.c_str());
            shown->release();
            close();
            return false;
        }
        shown->name = hero->name;
        if (people->getIsShowNPCInfoNext()) {
            // Doubles the value and adds one, which appends a binary 1: "5" (101) becomes "11"
            // (1011), and an empty text becomes "1". The flag is cleared once used, so the next
            // hero form shows the plain value.
            shown->relation = std::to_string(2LL * std::strtoll(hero->relation.c_str(), nullptr, 10) + 1);
            people->setIsShowNPCInfoNext(false);
        } else {
            shown->relation = hero->relation;
        }
    }
    setData(shown, 3);
    shown->release();
    return true;
}

// May destroy the page, so loadNPC releases its copy first and returns right after.
void TuJianWjWuJiang::close(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}

std::string TuJianWjWuJiang::lockedTalentText(int grade)
{
    return WordFormat::format(WordController::GetInstance()->GetWordByKey("PActivate"), {grade});
}

TuJianWjWuJiangLoader* TuJianWjWuJiangLoader::loader()
{
    auto* loader = new TuJianWjWuJiangLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TuJianWjWuJiangLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TuJianWjWuJiang::create();
}
