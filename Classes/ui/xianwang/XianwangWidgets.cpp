/*
 * Puts text, pictures, visibility and tab state on layout nodes, and leaves a null node alone. The
 * head picture takes the longest path: the first companion type id is looked up in PersonManager,
 * the character found supplies a frame name, and xianwangShowFrame sets that frame if it is
 * loaded.
 */
#include "Classes/ui/xianwang/XianwangWidgets.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItem.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

void xianwangShowHead(marmot::MMSprite* head, const Vx::Protocol::XianWangOther& other)
{
    if (head == nullptr) return;
    std::string frame = "friend000_b.png";
    if (other.others().actortypeids_size() > 0) {
        const std::string typeId = std::to_string(other.others().actortypeids(0));
        marmot::MMDictionary* known = PersonManager::shareManager()->getAllNpcDic();
        // An id missing from the dictionary is only logged; the character lookup below still runs,
        // and the placeholder stays if it answers null.
        if (known == nullptr || known->objectForKey(typeId) == nullptr)
            marmot::MMLog("xianwang: unknown companion type %s, shown with the default template", typeId.c_str());
        Character* kind = PersonManager::shareManager()->getCharacterByType(typeId);
        if (kind) frame = UIHelper::getCodeByType(1, kind->code, "image/element/character/renwu/");
    }
    xianwangShowFrame(head, frame.c_str());
}

void xianwangShow(marmot::MMNode* node, bool visible)
{
    if (node) node->setVisible(visible);
}

void xianwangSetLabel(marmot::MMNode* node, const std::string& text)
{
    // The cast gives null for a null node as well as for another node type.
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) label->setString(text.c_str());
}

void xianwangShowFrame(marmot::MMSprite* sprite, const char* frame)
{
    marmot::MMSpriteFrame* found = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (sprite && found) sprite->setDisplayFrame(found);
}

void xianwangSelectTab(marmot::MMMenuItem* tab, bool chosen)
{
    if (tab == nullptr) return;
    // On an image item setEnabled picks the picture itself, so selected() has to come after it.
    tab->setEnabled(!chosen);
    if (chosen) tab->selected();
    else tab->unselected();
}
