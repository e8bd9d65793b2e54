#ifndef CLASSES_UI_PANEL_COMMON_COMMONINFO_H
#define CLASSES_UI_PANEL_COMMON_COMMONINFO_H

#include <string>

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMLabelTTF;
class MMLayerColor;
class MMMenu;
class MMMenuItemImage;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// Button of the shared frame as the setters and getters name it.
enum CommonInfo_BtnType {
    CommonInfo_BtnLeft = 0,
    CommonInfo_BtnMiddle = 1,
    CommonInfo_BtnRight = 2,
    CommonInfo_BtnClose = 3,
};

// The shared popup frame ("CommonInfo" in "mmb/"): a nine-slice background in
// one of seven sizes, title and sub-title, a close button, up to three bottom
// buttons and a layer dimming the screen. Owners pick the size and buttons and
// give each button a callback; the frame never closes itself. Callback
// targets are not retained: the owner outlives the frame's buttons.
class CommonInfo : public TipLayer,
                   public marmot::extension::MMBMemberVariableAssigner,
                   public marmot::extension::MMBSelectorResolver,
                   public marmot::extension::MMNodeLoaderListener {
public:
    typedef void (marmot::MMObject::*Callback)(marmot::MMObject*);
    static constexpr int kUiTypeCount = 7;
    // The lower strip's height: the buttons' row and a margin over it.
    static constexpr float kDownBgHeight = 92;
    // The layout's button tags (not the button type numbers).
    enum ButtonTag { kTagMiddle = 0, kTagClose = 1, kTagLeft = 2, kTagRight = 3 };

    CommonInfo();
    ~CommonInfo() override;

    static CommonInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual int getInfoUIType();
    virtual void setInfoUIType(int type);
    virtual int getInfoBtnType();
    virtual void setInfoBtnType(int type);
    virtual std::string getInfoName();
    virtual void setInfoName(std::string name);

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    // Menu at -2059, lower strip hidden.
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // The selector of all four buttons: calls the callback of the sender's tag.
    virtual void callBackBtn(marmot::MMObject* sender);

    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    // The two layout steps, without clamping.
    void showUIByType(int type);
    void showBtnByType(int type);

    // A null text keeps the current one; `show` shows or hides the label.
    void setTitle(const char* text, bool show);
    void setSubTitle(const char* text, bool show);
    void setLabelString(CommonInfo_BtnType type, const char* text);
    // Borrowed; null for types outside 0..3.
    marmot::MMMenuItemImage* getBtnByType(CommonInfo_BtnType type);
    void showDownBg(bool show);
    // Style 0 adds the inner background; other styles nothing.
    void setBgStyle(int style);
    void setBGLayerPositon(marmot::MMPoint point);
    void moveBgToCenter();

    void setBtnCallBack(CommonInfo_BtnType type, marmot::MMObject* target, Callback selector);
    void setLeftBtnCallBack(marmot::MMObject* target, Callback selector);
    void setMiddleBtnCallBack(marmot::MMObject* target, Callback selector);
    void setRightBtnCallBack(marmot::MMObject* target, Callback selector);
    void setCloseBtnCallBack(marmot::MMObject* target, Callback selector);
    // The small question popup: frame 3, a titled left/right button pair,
    // no sub-title and no close button.
    void setLeftRightQuestion(const char* title, marmot::MMObject* target, const char* leftText, Callback left,
                              const char* rightText, Callback right);

    // Unless `keepOwn`, the frame's own priority; always the menu's, one less.
    // (Not the inherited virtual: an embedding popup calls it with p - 1.)
    void setTipLayerTouchPriority(int priority, bool keepOwn);
    using TipLayer::setTipLayerTouchPriority;

    static marmot::MMSize frameSize(int uiType);
    marmot::MMLayerColor* getDimLayer() { return m_dimLayer; }
    marmot::MMMenu* getMenu() { return m_pMenu; }
    marmot::MMLabelTTF* getTitleLabel() { return m_lTitle; }
    marmot::MMLabelTTF* getSubTitleLabel() { return m_lSubTitle; }
    marmot::MMLabelTTF* getCaption(CommonInfo_BtnType type);
    marmot::extension::MMScale9Sprite* getBackground() { return m_pScale9Bg; }
    marmot::extension::MMScale9Sprite* getDownBg() { return m_sDownBg; }

protected:
    struct Target {
        marmot::MMObject* target = nullptr;
        Callback selector = nullptr;
    };

    int m_infoUIType = 0;
    int m_infoBtnType = 1;
    std::string m_infoName;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMLabelTTF* m_lTitle = nullptr;
    marmot::MMMenuItemImage* m_pCloseBtn = nullptr;
    marmot::extension::MMScale9Sprite* m_pScale9Bg = nullptr;
    marmot::MMMenuItemImage* m_pMiddleBtn = nullptr;
    marmot::MMMenuItemImage* m_pLeftBtn = nullptr;
    marmot::MMMenuItemImage* m_pRightBtn = nullptr;
    marmot::MMLabelTTF* m_pLeftFont = nullptr;
    marmot::MMLabelTTF* m_pMiddleFont = nullptr;
    marmot::MMLabelTTF* m_pRightFont = nullptr;
    marmot::extension::MMScale9Sprite* m_sDownBg = nullptr;
    marmot::MMLabelTTF* m_lSubTitle = nullptr;
    Target m_middle;
    Target m_close;
    Target m_left;
    Target m_right;
    marmot::MMLayerColor* m_dimLayer = nullptr;
};

class CommonInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static CommonInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
