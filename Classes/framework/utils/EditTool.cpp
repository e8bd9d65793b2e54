#include "Classes/framework/utils/EditTool.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"

marmot::extension::MMEditBox* EditTool::createEditbox(const char* placeholder, const marmot::MMPoint& position,
                                                      const marmot::MMSize& size, int maxLength)
{
    marmot::extension::MMEditBox* box =
        marmot::extension::MMEditBox::create(size, marmot::extension::MMScale9Sprite::create());
    if (box == nullptr) return nullptr;
    box->setPosition(position);
    box->setPlaceHolder(placeholder);
    box->setMaxLength(maxLength);
    box->setReturnType(marmot::extension::kKeyboardReturnTypeDone);
    box->setAnchorPoint(marmot::MMPoint(0, 0));
    return box;
}
