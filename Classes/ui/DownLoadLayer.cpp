/*
 * Shows download progress by joining two notifications to a timer. initialEnvironment must follow
 * create: it builds the nodes and starts the ticks. "DownLoadProgress" only stores the announced
 * file count and rewrites the figures; the next scheduleProgress tick compares that count with
 * m_shown and moves the bar. The observers exist only between onEnter and onExit, so progress
 * posted outside that span is not seen.
 */
#include "Classes/ui/DownLoadLayer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Classes/ui/GameLogin/NumLayer.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/misc_nodes/MMProgressTimer.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Below full while no saved file was announced: a full bar asks for the next file.
const float kCreepLimit = 99;

// Two decimals of binary megabytes: 1572864 bytes give "1.50".
std::string megabytes(int bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(static_cast<float>(bytes) / 1024 / 1024));
    return text;
}

// Looks the frame up before making the sprite, so a missing picture is logged and returned as
// null; callers must test for it.
marmot::MMSprite* frameSprite(const char* frame)
{
    if (marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame) == nullptr) {
        marmot::MMLog("DownLoadLayer: no picture %s", frame);
        return nullptr;
    }
    return marmot::MMSprite::createWithSpriteFrameName(frame);
}

}  // namespace

DownLoadLayer* DownLoadLayer::create()
{
    auto* layer = new DownLoadLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

DownLoadLayer::~DownLoadLayer()
{
    // The timer exists only once initialEnvironment has run, which m_scheduled records.
    if (m_scheduled) unschedule(schedule_selector(DownLoadLayer::scheduleProgress));
}

void DownLoadLayer::initialEnvironment(int totalBytes, int fileCount)
{
    m_totalBytes = totalBytes;
    m_fileCount = fileCount;
    // The frames must be in the cache before the frameSprite calls below, which look them up by
    // name.
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/login/download.plist");

    if (marmot::MMSprite* background = marmot::MMSprite::create("bg_018.jpg")) {
        background->setAnchorPoint(marmot::MMPoint(0, 0));
        background->setPosition(marmot::MMPoint(0, 0));
        addChild(background, 0);
    }
    m_title = frameSprite("ft_denglu_05.png");
    if (m_title != nullptr) {
        m_title->setPosition(marmot::MMPoint(320, 210));
        addChild(m_title, 0);
    }
    marmot::MMSprite* barFrame = frameSprite("bg_denglu_03.png");
    if (barFrame != nullptr) {
        barFrame->setPosition(marmot::MMPoint(320, 125));
        addChild(barFrame, 0);
    }
    if (marmot::MMSprite* fill = frameSprite("bg_denglu_02.png")) {
        m_bar = marmot::MMProgressTimer::create(fill);
        m_bar->setType(marmot::kMMProgressTimerTypeBar);
        // A midpoint on the left edge and a change rate in x only make the bar grow from left to
        // right at full height.
        m_bar->setMidpoint(marmot::MMPoint(0, 0));
        m_bar->setBarChangeRate(marmot::MMPoint(1, 0));
        m_bar->setPercentage(0);
        m_bar->setPosition(marmot::MMPoint(320, 125));
        addChild(m_bar, 0);
    }
    struct Figure {
        NumLayer** row;
        std::string text;
        bool secondSet;
        marmot::MMPoint anchor;
        marmot::MMPoint position;
    };
    // Each pair shares one position. The total is anchored at its left edge and the done figure at
    // its right, so they meet at x 320 and read as one text, such as "0.00/1.50", however many
    // digits the done figure gains.
    const Figure figures[] = {
        {&m_bytesTotal, "/" + megabytes(totalBytes), false, {0, 0.5f}, {320, 160}},
        {&m_bytesDone, "0.00", false, {1, 0.5f}, {320, 160}},
        {&m_filesTotal, "/" + std::to_string(fileCount), true, {0, 0.5f}, {320, 113}},
        {&m_filesDone, "0", true, {1, 0.5f}, {320, 113}},
    };
    for (const Figure& figure : figures) {
        NumLayer* row = NumLayer::create();
        row->setTheNumNode(figure.text, figure.secondSet);
        row->setAnchorPoint(figure.anchor);
        row->setPosition(figure.position);
        addChild(row, 0);
        *figure.row = row;
    }
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    // The first file needs its cap before the first tick; later caps are drawn when a file is
    // announced.
    m_cap = randomPercent();
    schedule(schedule_selector(DownLoadLayer::scheduleProgress), 0.01f);
    m_scheduled = true;
}

void DownLoadLayer::onEnter()
{
    marmot::MMLayer::onEnter();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, callfuncO_selector(DownLoadLayer::setProcessPersent), "DownLoadProgress", nullptr);
    centre->addObserver(this, callfuncO_selector(DownLoadLayer::downloadOver), "DownloadComplete", nullptr);
}

void DownLoadLayer::onExit()
{
    marmot::MMLayer::onExit();
    auto* centre = marmot::MMNotificationCenter::sharedNotificationCenter();
    centre->removeObserver(this, "DownLoadProgress");
    centre->removeObserver(this, "DownloadComplete");
}

float DownLoadLayer::randomPercent()
{
    // The remainder is 0 to 99, so the result is 1 to 100; a cap of 100 is still held to
    // kCreepLimit by the tick.
    return static_cast<float>(std::rand() % 100 + 1);
}

void DownLoadLayer::setProcessPersent(marmot::MMObject* progress)
{
    auto* values = dynamic_cast<marmot::MMArray*>(progress);
    // The payload is an array of three texts: bytes done, files done, percent. Anything shorter or
    // of another type is ignored, while a single element that is not a text counts as 0.
    if (values == nullptr || values->count() < 3) return;
    auto textAt = [values](unsigned int i) {
        auto* text = dynamic_cast<marmot::MMString*>(values->objectAtIndex(i));
        return text != nullptr ? text : nullptr;
    };
    const int bytes = textAt(0) != nullptr ? textAt(0)->intValue() : 0;
    const int done = textAt(1) != nullptr ? textAt(1)->intValue() : 0;
    const float percent = textAt(2) != nullptr ? textAt(2)->floatValue() : 0;
    // A negative count becomes 0 before the unsigned conversion, which would otherwise turn it
    // into a huge number that looks like a newly saved file.
    m_announced = static_cast<unsigned int>(done > 0 ? done : 0);
    if (m_bytesDone != nullptr) m_bytesDone->setTheNumNode(megabytes(bytes), false);
    if (m_filesDone != nullptr) m_filesDone->setTheNumNode(std::to_string(done), true);
    marmot::MMLog("download progress %s MB, %d files, %f%%", megabytes(bytes).c_str(), done,
                  static_cast<double>(percent));
    std::printf("download progress %s MB, %d files\n", megabytes(bytes).c_str(), done);
}

void DownLoadLayer::scheduleProgress(float)
{
    // downloadOver clears m_bar, so a tick arriving after it does nothing.
    if (m_bar == nullptr) return;
    // The bar was filled on the previous tick and has been full for one interval. Bar and counter
    // are reset before the post, so an observer that reacts at once finds the next cycle ready.
    if (m_bar->getPercentage() >= 100) {
        m_bar->setPercentage(0);
        m_animated = 0;
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("DownLoadNext");
        return;
    }
    m_animated += 1;
    // With a cap of 37 the bar climbs one percent a tick to 37 and waits there until a file is
    // announced.
    if (m_animated >= m_cap) m_animated = m_cap;
    if (m_animated > kCreepLimit) m_animated = kCreepLimit;
    if (m_announced > m_shown) {
        // Takes over the whole announced count, so two files announced between ticks, say 2 to 4,
        // fill the bar once and ask once.
        m_shown = m_announced;
        m_cap = randomPercent();
        m_bar->setPercentage(100);
    } else {
        m_bar->setPercentage(m_animated);
    }
}

void DownLoadLayer::downloadOver(marmot::MMObject*)
{
    // Holds the layer through its own removal, as the parent may own the last reference.
    retain();
    removeAllChildrenWithCleanup(true);
    // These pointers are borrowed from the children just removed; cleared, they make late ticks
    // and progress messages skip them.
    m_bar = nullptr;
    m_title = nullptr;
    m_bytesTotal = m_bytesDone = m_filesTotal = m_filesDone = nullptr;
    removeFromParentAndCleanup(true);
    release();
}
