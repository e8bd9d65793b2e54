/*
 * Shows a newly gained mount as a layer over everything else. init builds the fixed parts at depth
 * 10: name plate, menu and captions. setData then fills in the name and calls showHorse, which
 * reads the effect layout for the mount's quality, puts the picture into it and adds it at depth
 * 0, underneath. Both buttons end by removing the layer. The picture path and the grade are kept
 * as members because the destructor needs them to drop the right textures and sheets from the
 * shared caches.
 */
#include "Classes/ui/panel/horse/CardHorseInfo.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/HorseData.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "extensions/MMBReader/MMBReader.h"
#include "extensions/MMBReader/MMNodeLoaderLibrary.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// Used when the mount's own picture file is missing. It then becomes m_picturePath, so the
// destructor drops this texture from the cache instead.
const char kFallbackPicture[] = "image/element/equip/equip/pet020_a.png";

// The sheets of each grade's effect, without their extension.
const char* const* sheetsOf(int grade)
{
    // Every list ends with nullptr, which is where the destructor's loop stops. Grades 0 and 1
    // have two sheets, grades 2 to 5 have three.
    static const char* const ding[] = {"image/uiEffect/Ding/DingF/DingF", "image/uiEffect/Ding/DingUp/DingUp", nullptr};
    static const char* const bing[] = {"image/uiEffect/Bing/BingF/BingF", "image/uiEffect/Bing/BingUp/BingUp", nullptr};
    static const char* const yi[] = {"image/uiEffect/Yi/YiDown/YiDown", "image/uiEffect/Yi/YiF/YiF",
                                     "image/uiEffect/Yi/YiUp50%/YiUp", nullptr};
    static const char* const jia[] = {"image/uiEffect/Jia/JiaDown/JiaDown", "image/uiEffect/Jia/JiaF/JiaF",
                                      "image/uiEffect/Jia/JiaUp50%/JiaUp", nullptr};
    static const char* const ji[] = {"image/uiEffect/Ji/JiDown50%/JiDown", "image/uiEffect/Ji/JiF/JiF",
                                     "image/uiEffect/Ji/JiUp50%/JiUp", nullptr};
    static const char* const shen[] = {"image/uiEffect/Shen/ShenDown50%/ShenDown", "image/uiEffect/Shen/ShenF/ShenF",
                                       "image/uiEffect/Shen/ShenUp50%/ShenUp", nullptr};
    // The position in this array is the grade, so the order must agree with the cases in
    // effectLayoutOf: 0 is Ding there and here, 5 is Shen.
    static const char* const* const grades[] = {ding, bing, yi, jia, ji, shen};
    // The range check also covers -1, the value m_grade has until setData runs: the result is null
    // and the destructor drops no sheets.
    return grade >= 0 && grade <= 5 ? grades[grade] : nullptr;
}

// The three frames are looked up by name in the shared frame cache, so the sheet that holds them
// has to be loaded before this is called. init does that first.
marmot::MMMenuItemImage* button(marmot::MMObject* target, marmot::SEL_MenuHandler selector, float x, float y)
{
    marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMMenuItemImage* item = marmot::MMMenuItemImage::create();
    item->setNormalSpriteFrame(frames->spriteFrameByName("bt_normal_001.png"));
    item->setSelectedSpriteFrame(frames->spriteFrameByName("bt_down_001.png"));
    item->setDisabledSpriteFrame(frames->spriteFrameByName("bt_disable_001.png"));
    item->setTarget(target, selector);
    item->setPosition(marmot::MMPoint(x, y));
    return item;
}

marmot::MMLabelTTF* label(const char* text, float x, float y)
{
    marmot::MMLabelTTF* made = marmot::MMLabelTTF::create(text, "Arial", 25);
    made->setPosition(marmot::MMPoint(x, y));
    return made;
}

}  // namespace

CardHorseInfo::~CardHorseInfo()
{
    // Needed for a layer that is destroyed without having left the stage. After onExit the pointer
    // is null and this does nothing, so the reader is not released twice.
    MM_SAFE_RELEASE(m_reader);
    // Asset paths hold "%" (grade folders): they are joined, never formatted.
    marmot::MMTextureCache* textures = marmot::MMTextureCache::sharedTextureCache();
    // The path is empty if showHorse never ran, and then there is no picture to drop.
    if (!m_picturePath.empty()) textures->removeTextureForKey(m_picturePath.c_str());
    if (const char* const* sheets = sheetsOf(m_grade)) {
        for (; *sheets != nullptr; ++sheets) {
            // For grade 0 the first base is "image/uiEffect/Ding/DingF/DingF": the frames listed
            // in its .plist go first, then the texture under the same name with .png.
            const std::string base = *sheets;
            marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile((base + ".plist").c_str());
            textures->removeTextureForKey((base + ".png").c_str());
        }
    }
}

CardHorseInfo* CardHorseInfo::create()
{
    auto* layer = new CardHorseInfo();
    if (!layer->init()) {
        // The layer has not been given to the autorelease pool yet, so a plain delete is right
        // here.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CardHorseInfo::init()
{
    // With touch enabled, the layer registers through registerWithTouchDispatcher below, which
    // sets its own priority.
    setTouchEnabled(true);
    // The buttons' frames belong to the campaign's sheet, which may not be loaded yet.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/task/taskRes.plist");
    if (auto* plate = marmot::extension::MMScale9Sprite::create("image/ui/common/disable/bg_002.png")) {
        plate->setAnchorPoint(marmot::MMPoint(0.5f, 0.5f));
        plate->setPosition(marmot::MMPoint(0, 357));
        addChild(plate, 10);
    }
    // Placeholder text; setData replaces it with the mount's name.
    m_nameLabel = label("伙伴名字", 0, 357);
    addChild(m_nameLabel, 10);
    m_menu = marmot::MMMenu::create();
    // With the menu at the origin, button positions use the same coordinates as the captions,
    // which are children of the layer.
    m_menu->setPosition(marmot::MMPoint(0, 0));
    // The layer claims every touch it is offered at this priority. A menu with a later priority
    // would never get a tap, so the two constants must move together.
    m_menu->setTouchPriority(kTouchPriority);
    addChild(m_menu, 10);
    m_menu->addChild(button(this, menu_selector(CardHorseInfo::callBackHorseList), -114, -403));
    m_menu->addChild(button(this, menu_selector(CardHorseInfo::callBackContinue), 121, -403));
    // The captions are separate labels laid over the buttons, so moving a button means moving its
    // caption too.
    m_listCaption = label("坐骑列表", -113, -403);
    addChild(m_listCaption, 10);
    m_continueCaption = label("继续", 122, -403);
    addChild(m_continueCaption, 10);
    return true;
}

void CardHorseInfo::onExit()
{
    marmot::MMLayer::onExit();
    MM_SAFE_RELEASE_NULL(m_reader);
}

void CardHorseInfo::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// Returning true claims the touch, and the swallowing registration above then keeps it from later
// delegates. Both are needed to block the screen underneath.
bool CardHorseInfo::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    return true;
}

void CardHorseInfo::mmTouchMoved(marmot::MMTouch*, marmot::MMEvent*) {}
void CardHorseInfo::mmTouchEnded(marmot::MMTouch*, marmot::MMEvent*) {}

const char* CardHorseInfo::effectLayoutOf(int quality)
{
    switch (quality) {
    case 0: return "mmb/uiEffect/chouka/chouDing.mmbi";
    case 2: return "mmb/uiEffect/chouka/chouYi.mmbi";
    case 3: return "mmb/uiEffect/chouka/chouJia.mmbi";
    case 4: return "mmb/uiEffect/chouka/chouJiPin.mmbi";
    case 5: return "mmb/uiEffect/chouka/chouShen.mmbi";
    default: return "mmb/uiEffect/chouka/chouBing.mmbi";
    }
}

// An object that is not a HorseData is ignored and leaves the layer as it was. m_grade is set here
// and not in showHorse, so the destructor's sheet cleanup depends on the mount coming in this way.
void CardHorseInfo::setData(marmot::MMObject* object)
{
    auto* horse = dynamic_cast<HorseData*>(object);
    if (horse == nullptr) return;
    m_nameLabel->setString(horse->name.c_str());
    showHorse(horse);
    m_grade = strtoi(horse->quality);
}

void CardHorseInfo::showHorse(HorseData* horse)
{
    // A second call gives up the reader of the previous effect before making a new one.
    MM_SAFE_RELEASE_NULL(m_reader);
    // Made with new and not autoreleased, so the layer owns this reference until onExit or the
    // destructor releases it.
    m_reader = new marmot::extension::MMBReader(
        marmot::extension::MMNodeLoaderLibrary::newDefaultCCNodeLoaderLibrary(), nullptr, nullptr, nullptr);
    marmot::MMNode* effect = m_reader->readNodeGraphFromFile(effectLayoutOf(strtoi(horse->quality)), this);
    // Stored before the effect is checked, so the path is known even when the layout could not be
    // read.
    m_picturePath = UIHelper::getCodeByType(0, horse->code, "image/element/equip/equip/");
    if (effect == nullptr) return;
    effect->setPosition(marmot::MMPoint(0, 50));
    // The cast covers both a layout without the tagged child and a child that is not a sprite. The
    // effect is then shown with no picture set.
    if (auto* picture = dynamic_cast<marmot::MMSprite*>(effect->getChildByTag(kPictureTag))) {
        // The file is tested first so that the sprite is always initialised from the path that
        // m_picturePath records.
        if (!UIHelper::isFileExist(m_picturePath)) m_picturePath = kFallbackPicture;
        picture->initWithFile(m_picturePath.c_str());
        picture->setPosition(marmot::MMPoint(320, 405));
    }
    addChild(effect, 0);
    m_effect = effect;
}

void CardHorseInfo::callBackHorseList(marmot::MMObject*)
{
    // The panel change is posted before the removal, because removing the layer can drop its last
    // reference. Nothing may touch a member after that call.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("uiChangePanel",
                                                                              marmot::MMInteger::create(15));
    removeFromParentAndCleanup(true);
}

void CardHorseInfo::callBackContinue(marmot::MMObject*)
{
    removeFromParentAndCleanup(true);
}
