#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
namespace extension {
class MMNodeLoader;
}
}  // namespace marmot
class MessageCenter;

// The six-path tower (panel type 16, page type 1 of the trials pager; layout
// "LiudaoLayer"): the start page with yesterday's result and rank, and four
// sub-layers loaded on first use and kept: the floor award ("LiudaoAward"),
// the start-buff choice ("LiudaoStartBuf"), the floor view ("LiudaoPlay") and
// the run buff choice ("LiudaoPlayBuf"). The server's tower replies
// (LiudaoManager's handlers) pick the page; the panel turns the sub-layers'
// notifications into "ChooseBuff" and "AttackLiudao" and offers the revive
// purchase when no revives are left.
class LiudaoLayer : public MMPanel,
                    public marmot::extension::MMBMemberVariableAssigner,
                    public marmot::extension::MMBSelectorResolver,
                    public marmot::extension::MMNodeLoaderListener {
public:
    // The page kinds of showLayer.
    enum { kAward = 1, kStart = 2, kStartBuf = 3, kPlay = 4, kPlayBuf = 5 };

    LiudaoLayer() = default;
    ~LiudaoLayer() override;
    // Autoreleased; null when init fails. Loads the tower's sheet.
    static LiudaoLayer* create();
    // Panel type 16, page type 1.
    bool init() override;
    // The layer's entry only (no panel registry), a handler that only notes
    // where touches begin, the observers and a fresh MessageCenter for the
    // revive prompt.
    void onEnter() override;
    void onExit() override;
    // Keeps the touch's location and the pager's offset for the tap guard.
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // "uiLiudaoStart": the start page; the object is not read.
    void setData(marmot::MMObject* object) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    // Asks for "LiudaoStatus"; everything stays hidden until a reply.
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void showPlayBufNode(marmot::MMObject* object = nullptr);
    void showPlayNode(marmot::MMObject* object = nullptr);
    void showAwardNode(marmot::MMObject* object = nullptr);
    // "UI_LIUDAO_CHOICEBUF" (an MMString): "ChooseBuff <text>".
    void choiceBuf(marmot::MMObject* object);
    // "UI_LIUDAO_ATK" (an MMInteger difficulty): "AttackLiudao <d>", or the
    // revive purchase prompt when no revives are left.
    void attackLv(marmot::MMObject* object);
    void onStart(marmot::MMObject* sender);
    void onRank(marmot::MMObject* sender);
    void showLayer(int kind);

    // Borrowed; null until first shown.
    marmot::MMNode* getCurLayer() const { return m_curLayer; }
    marmot::MMNode* getSubLayer(int kind) const;
    marmot::MMNode* getStartNode() const { return m_startNode; }
    marmot::MMNode* getRectNode() const { return m_rectNode; }
    marmot::MMNode* getRankNode() const { return m_rankNode; }

private:
    void initNode(marmot::MMNode*& node, const char* name, marmot::extension::MMNodeLoader* loader);
    void optAwardNode();
    void optPlayNode();
    void optPlayBufNode();
    void optStartBufNode();
    void optStartNode();
    void optChuangRlt(marmot::MMLabelTTF* label);
    void optRectNode(bool shown, const std::string& title = "");

    marmot::MMNode* m_rectNode = nullptr;
    marmot::MMNode* m_rankNode = nullptr;
    marmot::MMNode* m_startNode = nullptr;
    marmot::MMNode* m_awardLayer = nullptr;
    marmot::MMNode* m_startBufLayer = nullptr;
    marmot::MMNode* m_playLayer = nullptr;
    marmot::MMNode* m_playBufLayer = nullptr;
    marmot::MMNode* m_curLayer = nullptr;  // one of the four, not retained again
    MessageCenter* m_messageCenter = nullptr;
};

class LiudaoLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static LiudaoLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
