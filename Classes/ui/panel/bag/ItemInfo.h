#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot
namespace sClient {
class Item;
}
class CommonInfo;

// The item detail popup (layout "ItemInfo" in the shared frame): icon on its
// quality background, name, description and, when the player owns an item of
// that type, the owned count. setData offers the item's action on the right
// button (open a chest, use, rename, jump); setDataOfTemplate only informs.
// The popup keeps the record it shows alive (a caller may free a template
// copy as soon as the popup is added); an action on the player's own stack
// finds it again in the bag by its id, and a stack the bag no longer holds
// closes the popup with "还没有拥有该道具".
class ItemInfo : public TipLayer,
                 public marmot::extension::MMBMemberVariableAssigner,
                 public marmot::extension::MMBSelectorResolver,
                 public marmot::extension::MMNodeLoaderListener {
public:
    ItemInfo() = default;
    ~ItemInfo() override;
    static ItemInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Own priority p; the frame p - 1.
    void setTipLayerTouchPriority(int priority) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Instance mode: acts on the player's own record of the type when there
    // is one, else on `item`.
    virtual void setData(sClient::Item* item, bool showButtons);
    virtual void setDataOfTemplate(sClient::Item* item);
    void setDataBase(sClient::Item* item);

    virtual void callBackRightBtn(marmot::MMObject* sender);
    virtual void callBackCloseBtn(marmot::MMObject* sender);
    void callBackLeftBtn(marmot::MMObject* sender);
    void openInBatchLogic(marmot::MMObject* sender);
    void useItemLogic(marmot::MMObject* sender);
    void changeNameLogic(marmot::MMObject* sender);

    CommonInfo* getInfo() const { return m_pInfo; }
    sClient::Item* getItem() const { return m_pItem; }
    bool isOwned() const { return m_bOwned; }

private:
    // Retains the record shown (releasing the one before).
    void keep(sClient::Item* item);
    // The player's own stack shown, as the bag holds it now; null (the
    // popup says so and closes) once the bag no longer has it.
    sClient::Item* ownedNow();

    marmot::MMNode* middleNode = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* des = nullptr;
    marmot::MMSprite* m_sIconBg = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMSprite* m_sCountBG = nullptr;
    marmot::MMLabelTTF* m_lCountLabel = nullptr;
    sClient::Item* m_pItem = nullptr;  // retained
    bool m_bOwned = false;
};

class ItemInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static ItemInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
