/*
 * Builds single text fields on the engine's edit box: createEditbox does the common setup and
 * createPopupEditbox adds one fixed size and text style on top.
 */
#include "Classes/framework/utils/EditTool.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/GUI/MMEditBox/MMEditBox.h"

marmot::extension::MMEditBox* EditTool::createEditbox(const char* placeholder, const marmot::MMPoint& position,
                                                      const marmot::MMSize& size, int maxLength)
{
    marmot::extension::MMEditBox* box =
        marmot::extension::MMEditBox::create(size, marmot::extension::MMScale9Sprite::create());
    // The failure is passed on as null, through createPopupEditbox as well, so callers must check.
    if (box == nullptr) return nullptr;
    box->setPosition(position);
    box->setPlaceHolder(placeholder);
    box->setMaxLength(maxLength);
    box->setReturnType(marmot::extension::kKeyboardReturnTypeDone);
    // Makes `position` the lower left corner of the box, not its centre.
    box->setAnchorPoint(marmot::MMPoint(0, 0));
    return box;
}

marmot::extension::MMEditBox* EditTool::createPopupEditbox(const char* placeholder, const marmot::MMPoint& position)
{
    marmot::extension::MMEditBox* field = createEditbox(placeholder, position, marmot::MMSize(228, 36), 20);
    if (field == nullptr) return nullptr;
    const marmot::mmColor3B colour = marmot::mmc3(238, 227, 217);
    field->setFontColor(colour);
    field->setFontSize(24);
    field->setFontName("Helvetica-Bold");
    // The placeholder repeats the font, size and colour of typed text, so both look alike.
    field->setPlaceholderFontColor(colour);
    field->setPlaceholderFontSize(24);
    field->setPlaceholderFontName("Helvetica-Bold");
    return field;
}
