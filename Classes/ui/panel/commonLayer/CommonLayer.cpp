/*
 * Provides a neutral layer whose callbacks for layout binding, message boxes and child events
 * accept a call and do nothing. The loader lets the layout reader create it, and the only state
 * handled here is the message box case, a plain number stored and returned unchanged.
 */
#include "Classes/ui/panel/commonLayer/CommonLayer.h"

CommonLayer::~CommonLayer() = default;

CommonLayer* CommonLayer::create()
{
    auto* layer = new CommonLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CommonLayer::init()
{
    // The base layer's answer does not matter here.
    marmot::MMLayer::init();
    // With this constant answer, the failure branch in create is not taken for this class.
    return true;
}

int CommonLayer::getMessageBoxCase()
{
    return m_messageBoxCase;
}

void CommonLayer::setMessageBoxCase(int messageBoxCase)
{
    m_messageBoxCase = messageBoxCase;
}

bool CommonLayer::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // False leaves the node unbound by this layer, and the null selectors below likewise attach no
    // handler to a button.
    return false;
}

marmot::SEL_MenuHandler CommonLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler CommonLayer::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                   const char* name)
{
    return nullptr;
}

void CommonLayer::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) {}

void CommonLayer::setData(int kind, marmot::MMObject* object) {}

void CommonLayer::msgBoxCallBackOK(marmot::MMObject* obj) {}

void CommonLayer::msgBoxCallBackCancel(marmot::MMObject* obj) {}

void CommonLayer::msgBoxCallBackClose(marmot::MMObject* obj) {}

void CommonLayer::callbackFromChild(int event, marmot::MMObject* object) {}

CommonLayerLoader* CommonLayerLoader::loader()
{
    auto* loader = new CommonLayerLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* CommonLayerLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    // Neither the parent nor the reader is used. The layer is returned autoreleased and without a
    // parent.
    return CommonLayer::create();
}
