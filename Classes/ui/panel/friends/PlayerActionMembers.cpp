/*
 * Holds the named nodes of a player action popup and the operations on them. The owner passes each
 * layout name to bind, calls complete to learn whether a node is missing, and prepareFrame to set
 * up the menu and frame. Captions and buttons are then changed by index, and the destructor
 * releases whatever is still bound.
 */
#include "Classes/ui/panel/friends/PlayerActionMembers.h"

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"

namespace {

// Index i means the same button here, in kCaptionNames and in the buttons and captions arrays, so
// the lists must keep one order: "m_pBtnThird" goes to buttons[2] and "m_sBtnThirdFont" to
// captions[2].
const char* const kButtonNames[PlayerActionMembers::kButtons] = {"m_pBtnFirst", "m_pBtnSecond", "m_pBtnThird",
                                                                  "m_pBtnFourth"};
const char* const kCaptionNames[PlayerActionMembers::kButtons] = {"m_sBtnFirstFont", "m_sBtnSecondFont",
                                                                   "m_sBtnThirdFont", "m_sBtnFourthFont"};

}  // namespace

PlayerActionMembers::~PlayerActionMembers()
{
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pInfo);
    for (int i = 0; i < kButtons; ++i) {
        MM_SAFE_RELEASE(buttons[i]);
        MM_SAFE_RELEASE(captions[i]);
    }
}

bool PlayerActionMembers::bind(const std::string& name, marmot::MMNode* node)
{
    if (name == "m_pMenu") {
        bindLayoutMember(m_pMenu, node, "m_pMenu");
        return true;
    }
    if (name == "m_pInfo") {
        bindLayoutMember(m_pInfo, node, "m_pInfo");
        return true;
    }
    for (int i = 0; i < kButtons; ++i) {
        if (name == kButtonNames[i]) {
            bindLayoutMember(buttons[i], node, kButtonNames[i]);
            return true;
        }
        if (name == kCaptionNames[i]) {
            bindLayoutMember(captions[i], node, kCaptionNames[i]);
            return true;
        }
    }
    return false;
}

bool PlayerActionMembers::complete(const char* owner) const
{
    bool whole = true;
    // Logs a missing node and carries on, so one call names all the gaps instead of stopping at
    // the first.
    auto need = [&](const void* member, const char* name) {
        if (member != nullptr) return;
        marmot::MMLog("%s: the layout gave no %s", owner, name);
        whole = false;
    };
    need(m_pMenu, "m_pMenu");
    need(m_pInfo, "m_pInfo");
    for (int i = 0; i < kButtons; ++i) {
        need(buttons[i], kButtonNames[i]);
        need(captions[i], kCaptionNames[i]);
    }
    return whole;
}

void PlayerActionMembers::prepareFrame()
{
    if (m_pMenu) m_pMenu->setTouchPriority(-2049);
    if (m_pInfo == nullptr) return;
    m_pInfo->setInfoUIType(1);
    m_pInfo->setInfoBtnType(0);
    m_pInfo->setSubTitle("", false);
}

void PlayerActionMembers::setCaption(int index, const char* text)
{
    if (index >= 0 && index < kButtons && captions[index]) captions[index]->setString(text);
}

void PlayerActionMembers::dropButton(int index)
{
    if (index < 0 || index >= kButtons) return;
    if (buttons[index]) {
        // The retained reference keeps the node valid while it leaves its parent, so the release
        // comes second. Nulling the slot makes setCaption, a second dropButton and the destructor
        // pass over it; complete would now report it as missing.
        buttons[index]->removeFromParentAndCleanup(true);
        MM_SAFE_RELEASE_NULL(buttons[index]);
    }
    if (captions[index]) {
        captions[index]->removeFromParentAndCleanup(true);
        MM_SAFE_RELEASE_NULL(captions[index]);
    }
}
