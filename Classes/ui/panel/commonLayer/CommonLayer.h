#ifndef CLASSES_UI_PANEL_COMMONLAYER_COMMONLAYER_H
#define CLASSES_UI_PANEL_COMMONLAYER_COMMONLAYER_H

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

// Base of the layout-built layers that are neither full-screen panels nor
// popups (the message box, the popup container, the login layers, ...): the
// layout binding interfaces and the message-box answers with empty defaults,
// so a derived class overrides only what it uses. It takes no touches unless
// a derived class enables them.
class CommonLayer : public marmot::MMLayer,
                    public marmot::extension::MMBMemberVariableAssigner,
                    public marmot::extension::MMBSelectorResolver,
                    public marmot::extension::MMNodeLoaderListener,
                    public MessageBoxCallBack {
public:
    CommonLayer() = default;
    ~CommonLayer() override;

    // Autoreleased; null when init fails.
    static CommonLayer* create();
    bool init() override;

    // Which question the layer asked through a message box.
    virtual int getMessageBoxCase();
    virtual void setMessageBoxCase(int messageBoxCase);

    // Binding defaults: nothing is bound or resolved.
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // An owner passes a kind number and an object down.
    virtual void setData(int kind, marmot::MMObject* object);

    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    // A child reports an event number and an object to the layer that owns it.
    virtual void callbackFromChild(int event, marmot::MMObject* object);

    bool isLayoutApplied() const { return m_layoutApplied; }

protected:
    int m_messageBoxCase = 0;
    // Set by a derived class once it has fitted its layout to the screen, so
    // that entering the scene again does not move its nodes twice.
    bool m_layoutApplied = false;
};

// Builds a plain CommonLayer for the layout reader.
class CommonLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static CommonLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

#endif
