#include "Classes/ui/battle/typewriter/TypewriterCtrl.h"

#include "Classes/ui/battle/typewriter/Typewriter.h"
#include "marmot/platform/MMCommon.h"

Typewriter* TypewriterCtrl::speak(marmot::MMNode* host, marmot::MMNode* speaker, int direction,
                                  const std::string& text)
{
    if (host == nullptr) return nullptr;
    auto* bubble = dynamic_cast<Typewriter*>(host->getChildByTag(Typewriter::kTag));
    if (bubble == nullptr) {
        bubble = Typewriter::create();
        if (bubble == nullptr) return nullptr;
        marmot::MMPoint at = marmot::MMPointZero;
        if (speaker != nullptr) at = host->convertToNodeSpace(speaker->convertToWorldSpace(marmot::MMPointZero));
        bubble->setPosition(at);
        host->addChild(bubble, Typewriter::kZOrder, Typewriter::kTag);
    }
    bubble->setContent(text);
    bubble->ignoreAnchorPointForPosition(false);
    bubble->setPosition(bubble->getPosition() + bubble->adaptiveComputing(direction));
    return bubble;
}
