#include "Classes/framework/uiControl/MMToast.h"

#include "Classes/framework/utils/SmartRes.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMDirector.h"
#include "marmot/actions/MMCallFunc.h"
#include "marmot/actions/MMFadeOut.h"
#include "marmot/actions/MMMoveTo.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/platform/MMCommon.h"

using marmot::MMPoint;

void MMToast::showToast(const std::string& text)
{
    removeFromParentAndCleanup(true);
    if (getChildrenCount() == 0) {
        init();
        auto* background = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_023.png");
        if (background != nullptr) {
            background->setPreferredSize(marmot::MMSize(612, 55));
            addChild(background, 0, kTagBackground);
        }
        auto* label = marmot::MMLabelTTF::create("这是toast", "Arial", 28);
        label->setColor(marmot::mmc3(253, 205, 35));
        addChild(label, 1, kTagLabel);
    }
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kTagLabel));
    if (label != nullptr) label->setString(text.c_str());

    marmot::MMScene* scene = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (scene == nullptr) {
        marmot::MMLog("MMToast: no running scene; the toast is not shown");
        return;
    }
    scene->addChild(this, kZOrder);
    const MMPoint centre = SmartRes::sharedRes()->getCenter();
    setPosition(MMPoint(centre.x, centre.y + 230));
    runAction(marmot::MMSequence::create(marmot::MMMoveTo::create(kSeconds, MMPoint(centre.x, centre.y + 280)),
                                         marmot::MMCallFunc::create(this, callfunc_selector(MMToast::complete)),
                                         nullptr));
    if (label != nullptr) label->runAction(marmot::MMFadeOut::create(kSeconds));
    if (marmot::MMNode* background = getChildByTag(kTagBackground)) {
        background->runAction(marmot::MMFadeOut::create(kSeconds));
    }
}

void MMToast::complete()
{
    removeFromParentAndCleanup(true);
}

std::string MMToast::getText()
{
    auto* label = dynamic_cast<marmot::MMLabelTTF*>(getChildByTag(kTagLabel));
    return label != nullptr ? label->getString() : "";
}
