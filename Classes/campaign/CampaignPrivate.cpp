/*
 * Runs the promotion overlay as a queue polled by the scheduler. init loads the record, requests
 * the document and the close image, and starts the tick. Replies are written to disk, and a new
 * document is read back and applied to the current screen. enterLayer selects the entries that
 * name the screen, show filters them by their fields and the daily count and queues their ids, and
 * update displays an id once its images exist as files. Downloads and display therefore meet only
 * in the image folder, and a showing is counted when it really happens.
 */
#include "Classes/campaign/CampaignPrivate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Classes/campaign/Campaign.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/MMDirector.h"
#include "marmot/MMScheduler.h"
#include "marmot/actions/MMCallFuncN.h"
#include "marmot/actions/MMDelayTime.h"
#include "marmot/actions/MMRepeatForever.h"
#include "marmot/actions/MMSequence.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemSprite.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMAnimate.h"
#include "marmot/sprite_nodes/MMAnimation.h"
#include "marmot/sprite_nodes/MMSprite.h"

using marmot::MMPoint;
using marmot::MMSize;

namespace Campaign {

namespace {

// Holds the one reference made by new; only destroyInstanceForTests gives it up.
CampaignPrivate* s_instance = nullptr;
std::function<double()> s_clock;

const char* const kJsonName = "campaign.json";
const char* const kRecordName = "record.json";
const char* const kCloseName = "close.png";
const float kUpdateInterval = 0.02f;

// Gives null both for a missing key and for a value that is no map, so lookups in a malformed
// document need no type checks of their own. The pointer leads into the map and lasts only as long
// as that entry.
const Value* member(const Value& map, const char* key)
{
    if (map.getType() != Value::Type::MAP) return nullptr;
    const ValueMap& entries = map.asValueMap();
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// Finds data[kind][id], with null when either level is missing or the group is no map.
const Value* entryOf(const ValueMap& data, const char* kind, const std::string& id)
{
    auto group = data.find(kind);
    if (group == data.end() || group->second.getType() != Value::Type::MAP) return nullptr;
    auto it = group->second.asValueMap().find(id);
    return it == group->second.asValueMap().end() ? nullptr : &it->second;
}

// The image names a button ("pics") or a picture ("pic") needs; empty when
// the entry names none or names one that may not be saved.
std::vector<std::string> imagesOf(const Value& entry, bool button)
{
    std::vector<std::string> names;
    if (button) {
        const Value* pics = member(entry, "pics");
        if (pics == nullptr || pics->getType() != Value::Type::VECTOR) return names;
        for (const Value& pic : pics->asValueVector()) names.push_back(pic.asString());
    } else {
        const Value* pic = member(entry, "pic");
        if (pic != nullptr) names.push_back(pic->asString());
    }
    // One refused name empties the whole list: "a.png" with "../b.png" yields nothing, so a button
    // is not shown with only some of its frames.
    for (const std::string& name : names) {
        if (!isSafeImageName(name)) {
            marmot::MMLog("campaign: refused image name \"%s\"", name.c_str());
            return std::vector<std::string>();
        }
    }
    return names;
}

// A missing field reads as 0, which for "ishow" and "timesoneday" keeps the entry hidden.
int intField(const Value& entry, const char* key)
{
    const Value* field = member(entry, key);
    return field ? field->asInt() : 0;
}

bool sameUtcDay(double a, double b)
{
    // A damaged "savetime" counts as another day.
    const double limit = 1e15;
    // Written as a negated range test so that NaN, which fails each comparison, is rejected too.
    // It must precede the casts, because converting a double that does not fit time_t is
    // undefined.
    if (!(a > -limit && a < limit && b > -limit && b < limit)) return false;
    const time_t first = static_cast<time_t>(a);
    const time_t second = static_cast<time_t>(b);
    struct tm one;
    struct tm two;
    // Days change at midnight UTC, whatever the local zone: 86399 and 86400 are one second apart
    // but fall on days 0 and 1 of 1970.
    if (gmtime_r(&first, &one) == nullptr || gmtime_r(&second, &two) == nullptr) return false;
    // The year counts too: the same date a year later is another day.
    return one.tm_yday == two.tm_yday && one.tm_year == two.tm_year;
}

}  // namespace

CampaignPrivate* CampaignPrivate::getInstance()
{
    if (s_instance == nullptr) s_instance = new CampaignPrivate();
    return s_instance;
}

void CampaignPrivate::destroyInstanceForTests()
{
    if (s_instance == nullptr) return;
    if (s_instance->m_scheduled) {
        marmot::MMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CampaignPrivate::update), s_instance);
    }
    // The screen is let go here because the destructor runs only when the last reference is gone.
    // A second dropScreen from there does no harm, as the pointer is null by then.
    s_instance->dropScreen();
    s_instance->release();
    s_instance = nullptr;
}

void CampaignPrivate::setClockForTests(std::function<double()> clock)
{
    s_clock = std::move(clock);
}

double CampaignPrivate::now()
{
    if (s_clock) return s_clock();
    return static_cast<double>(std::time(nullptr));
}

CampaignPrivate::CampaignPrivate() = default;

CampaignPrivate::~CampaignPrivate()
{
    dropScreen();
}

// Balances the retain in enterLayer and forgets whatever was queued for that screen. m_requests
// stays, because downloads under way do not depend on the screen, and m_shown stays until
// enterLayer starts a new selection.
void CampaignPrivate::dropScreen()
{
    if (m_currentLayer) m_currentLayer->release();
    m_currentLayer = nullptr;
    m_currentName.clear();
    m_pendingButtons.clear();
    m_pendingPictures.clear();
    m_layerSeenRunning = false;
}

void CampaignPrivate::init(const char* key)
{
    // The key and image path are set before the downloads below: the key is part of the document's
    // address, and downloadCloseImage looks into the image path.
    m_key = key ? key : "";
    m_imagePath = getImagePath();
    m_record = valueMapFromJson(getCampaignPath() + "/" + kRecordName);
    // The marker is saved at once, so m_firstRun stays true for this whole run and is false on the
    // next launch that reads the marker back.
    m_firstRun = m_record.find("oldcommer") == m_record.end();
    if (m_firstRun) {
        m_record["oldcommer"] = Value(true);
        saveRecord();
    }
    downloadJson(kJsonName);
    downloadCloseImage();
    // A second init loads and downloads again but must not register the tick twice.
    if (!m_scheduled) {
        marmot::MMDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(CampaignPrivate::update), this, kUpdateInterval, false);
        m_scheduled = true;
    }
}

void CampaignPrivate::saveRecord()
{
    valueMapWriteToJson(m_record, getCampaignPath() + "/" + kRecordName);
}

// Only a regular file counts, not a folder of that name. Presence does not prove that the image
// can be decoded, so the show methods still check their sprites.
bool CampaignPrivate::hasImage(const std::string& name) const
{
    struct stat info;
    return ::stat((m_imagePath + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The tag, such as "json:campaign.json", travels with the request and is how httpCallback learns
// what arrived and under which name to store it.
static void sendGet(const std::string& url, const std::string& tag, CampaignPrivate* target)
{
    marmot::extension::MMHttpRequest* request = new marmot::extension::MMHttpRequest();
    request->setRequestType(marmot::extension::MMHttpRequest::kHttpGet);
    request->setUrl(url.c_str());
    request->setTag(tag.c_str());
    request->setResponseCallback(target, httpresponse_selector(CampaignPrivate::httpCallback));
    marmot::extension::MMHttpClient::getInstance()->send(request);
    // Drops the creator's reference now that the client has the request.
    request->release();
}

void CampaignPrivate::downloadJson(const std::string& name)
{
    sendGet(campaignAddress() + "/" + m_key + "/" + name, "json:" + name, this);
}

void CampaignPrivate::downloadImage(const std::string& name)
{
    if (!isSafeImageName(name)) return;
    // m_requests lists the image names under way, so several entries or screens asking for one
    // picture cause a single request.
    if (std::find(m_requests.begin(), m_requests.end(), name) != m_requests.end()) return;
    m_requests.push_back(name);
    sendGet(campaignAddress() + "/" + m_key + "/image/" + name, "image:" + name, this);
}

// Unlike the other images this one lies directly under the base address, not in the application's
// folder. Its "image:" tag still makes the callback store it in the image folder.
void CampaignPrivate::downloadCloseImage()
{
    if (hasImage(kCloseName)) return;
    if (std::find(m_requests.begin(), m_requests.end(), kCloseName) != m_requests.end()) return;
    m_requests.push_back(kCloseName);
    sendGet(campaignAddress() + "/" + kCloseName, std::string("image:") + kCloseName, this);
}

void CampaignPrivate::httpCallback(marmot::extension::MMHttpClient* client,
                                   marmot::extension::MMHttpResponse* response)
{
    (void)client;
    if (response == nullptr || response->getHttpRequest() == nullptr) return;
    const std::string tag = response->getHttpRequest()->getTag();
    // Splits at the first colon only, so a name may contain colons itself: "image:a:b.png" gives
    // "image" and "a:b.png".
    const size_t colon = tag.find(':');
    if (colon == std::string::npos) return;
    const std::string kind = tag.substr(0, colon);
    const std::string name = tag.substr(colon + 1);
    // The name is taken off the list before success is checked; otherwise a failed download would
    // block every later try.
    if (kind == "image") {
        auto it = std::find(m_requests.begin(), m_requests.end(), name);
        if (it != m_requests.end()) m_requests.erase(it);
    }
    if (!response->isSucceed() || response->getResponseCode() != 200) return;
    if (!isSafeImageName(name)) return;
    const std::vector<char>& body = *response->getResponseData();
    if (kind == "image") {
        writeToFile(body.data(), body.size(), getImagePath() + "/" + name);
        return;
    }
    // The document has to be on disk before loadCampaignData, which reads it from the file and not
    // from the reply.
    writeToFile(body.data(), body.size(), getCampaignPath() + "/" + name);
    if (name == kJsonName) loadCampaignData();
}

void CampaignPrivate::loadCampaignData()
{
    // Replaces the whole document, so pointers to entries of the former one must not be kept
    // across this call.
    m_data = valueMapFromJson(getCampaignPath() + "/" + kJsonName);
    updateRecord();
    saveRecord();
    // The screen is unchanged, so the repeat check has to be off for the new document to be
    // applied to it.
    if (!m_currentName.empty()) enterLayer(m_currentLayer, m_currentName.c_str(), false);
}

// Brings the record in line with the clock and the document, in memory only; saving is left to the
// callers. show calls it as well, so a game left running past midnight UTC still gets fresh
// counts. It changes m_record but not m_data, which keeps the entry reference held by show valid.
void CampaignPrivate::updateRecord()
{
    const double time = now();
    auto saved = m_record.find("savetime");
    // On a new day the counts return to 0, so {"a": 3} becomes {"a": 0}, and a new document is
    // requested. A record without "savetime" skips this step.
    if (saved != m_record.end() && !sameUtcDay(std::trunc(saved->second.asDouble()), time)) {
        downloadJson(kJsonName);
        for (const char* kind : {"buttons", "scenepics"}) {
            auto counts = m_record.find(kind);
            if (counts == m_record.end() || counts->second.getType() != Value::Type::MAP) continue;
            for (auto& count : counts->second.asValueMap()) count.second = Value(0);
        }
    }
    for (const char* kind : {"buttons", "scenepics"}) {
        Value& counts = m_record[kind];
        // A damaged group is replaced by an empty map, because show and countShowing use it as a
        // map without checking.
        if (counts.getType() != Value::Type::MAP) counts.reset(Value::Type::MAP);
        auto entries = m_data.find(kind);
        if (entries == m_data.end() || entries->second.getType() != Value::Type::MAP) continue;
        // New ids start at 0 while existing counts are kept. Ids that left the document remain in
        // the record.
        for (const auto& entry : entries->second.asValueMap()) {
            if (counts.asValueMap().find(entry.first) == counts.asValueMap().end())
                counts.asValueMap()[entry.first] = Value(0);
        }
    }
    // Storing the new time makes the daily reset and its download happen once and not on each
    // call.
    m_record["savetime"] = Value(time);
}

void CampaignPrivate::enterLayer(marmot::MMLayer* layer, const char* name, bool repeatCheck)
{
    // The copy is needed: loadCampaignData passes a pointer into m_currentName, which dropScreen
    // clears.
    const std::string screenName = name ? name : "";
    if (repeatCheck && layer == m_currentLayer && screenName == m_currentName) return;
    // Retained before dropScreen, because the layer may be the current one and the reference
    // released there could be its last.
    if (layer) layer->retain();
    dropScreen();
    m_currentLayer = layer;
    m_currentName = screenName;
    // Before the document arrives the screen is only remembered; loadCampaignData enters it again
    // later.
    if (m_data.empty()) return;
    m_shown.clear();
    for (const auto& group : m_data) {
        if (group.first != "buttons" && group.first != "scenepics") continue;
        if (group.second.getType() != Value::Type::MAP) continue;
        for (const auto& entry : group.second.asValueMap()) {
            const Value* layers = member(entry.second, "layers");
            if (layers == nullptr) continue;
            bool matches = false;
            // "layers" is either a list of screen names or a map from screen name to position. A
            // picture works with both, but a button needs the map, since showButton takes its
            // place from there.
            if (layers->getType() == Value::Type::VECTOR) {
                for (const Value& element : layers->asValueVector()) matches = matches || element.asString() == screenName;
            } else if (layers->getType() == Value::Type::MAP) {
                matches = layers->asValueMap().count(screenName) > 0;
            }
            if (matches) show(entry.first, entry.second, group.first);
        }
    }
}

void CampaignPrivate::show(const std::string& id, const Value& entry, const std::string& kind)
{
    // Comes before the count is read, so that yesterday's count cannot hide an entry today.
    updateRecord();
    // During the first run an entry whose "xinshoushow" is present and 0 is held back; an entry
    // without the field passes.
    if (m_firstRun && member(entry, "xinshoushow") && intField(entry, "xinshoushow") == 0) return;
    if (intField(entry, "ishow") == 0) return;
    Value& counts = m_record[kind];
    Value& count = counts.asValueMap()[id];
    if (count.getType() == Value::Type::NONE) count = Value(0);
    // With "timesoneday" 2 an entry passes at counts 0 and 1 and stops at 2. Queueing does not
    // raise the count, so an entry whose images never arrive uses up nothing.
    if (count.asInt() >= intField(entry, "timesoneday")) return;
    const bool button = kind == "buttons";
    const std::vector<std::string> images = imagesOf(entry, button);
    if (images.empty()) return;
    (button ? m_pendingButtons : m_pendingPictures).push_back(id);
    for (const std::string& image : images) {
        if (!hasImage(image)) downloadImage(image);
    }
    // The picture's close button is fetched again if an earlier try failed.
    if (!button) downloadCloseImage();
}

void CampaignPrivate::update(float dt)
{
    (void)dt;
    // Runs before the queues are looked at: dropScreen empties them, so nothing queued for a
    // vanished screen appears in this tick.
    if (m_currentLayer) {
        // The screen is gone once it stopped running after it ran, or never
        // ran and has no parent; what else holds it does not matter.
        if (m_currentLayer->isRunning()) {
            m_layerSeenRunning = true;
        } else if (m_layerSeenRunning || m_currentLayer->getParent() == nullptr) {
            dropScreen();
        }
    }
    // The queue is swapped into a local list so that ids still waiting can be pushed back while
    // looping. An id whose entry or image names are gone is dropped.
    std::vector<std::string> buttons;
    buttons.swap(m_pendingButtons);
    for (const std::string& id : buttons) {
        const Value* entry = entryOf(m_data, "buttons", id);
        const std::vector<std::string> pics = entry ? imagesOf(*entry, true) : std::vector<std::string>();
        if (pics.empty()) continue;
        // All frames must be present first. showButton gives up on a missing image, and the id,
        // already taken off the queue, would be lost.
        bool ready = true;
        for (const std::string& pic : pics) ready = ready && hasImage(pic);
        if (ready) {
            showButton(id);
        } else {
            m_pendingButtons.push_back(id);
        }
    }
    std::vector<std::string> pictures;
    pictures.swap(m_pendingPictures);
    for (const std::string& id : pictures) {
        const Value* entry = entryOf(m_data, "scenepics", id);
        const std::vector<std::string> pic = entry ? imagesOf(*entry, false) : std::vector<std::string>();
        if (pic.empty()) continue;
        // The close image is waited for too, as showScenePic shows nothing without it.
        if (hasImage(pic.front()) && hasImage(kCloseName)) {
            showScenePic(id);
        } else {
            m_pendingPictures.push_back(id);
        }
    }
}

// The offsets are scaled from the design size, then measured inwards from the anchor. In a 1280 x
// 1920 window both factors are 2, so "1,100,50" becomes (200, 1820). x follows the first comma and
// y the last, so with a single comma both take the same number: "0,30" means x 30 and y 30. A
// square window uses the 640 x 960 design.
MMPoint CampaignPrivate::transPoint(const std::string& text)
{
    const size_t first = text.find(',');
    const size_t last = text.rfind(',');
    const int anchor = std::atoi(text.c_str());
    float x = first == std::string::npos ? 0 : static_cast<float>(std::atoi(text.c_str() + first + 1));
    float y = last == std::string::npos ? 0 : static_cast<float>(std::atoi(text.c_str() + last + 1));
    const MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();
    if (win.width > win.height) {
        x *= win.width / 960.0f;
        y *= win.height / 640.0f;
    } else {
        x *= win.width / 640.0f;
        y *= win.height / 960.0f;
    }
    // 0 is the centre, 1 the upper left corner, 2 the upper right, 4 the lower right, and any
    // other number the lower left.
    switch (anchor) {
    case 0: return MMPoint(win.width / 2 + x, win.height / 2 + y);
    case 1: return MMPoint(x, win.height - y);
    case 2: return MMPoint(win.width - x, win.height - y);
    case 4: return MMPoint(win.width - x, y);
    default: return MMPoint(x, y);
    }
}

// Relies on updateRecord having made the group a map, which show ensures before an id is queued.
// Saving at once lets the count survive a sudden exit.
void CampaignPrivate::countShowing(const char* kind, const std::string& id)
{
    Value& count = m_record[kind].asValueMap()[id];
    count = Value(count.asInt() + 1);
    saveRecord();
}

void CampaignPrivate::showButton(const std::string& id)
{
    if (m_currentLayer == nullptr) return;
    const Value* entry = entryOf(m_data, "buttons", id);
    if (entry == nullptr) return;
    const Value* layers = member(*entry, "layers");
    const Value* position = layers ? member(*layers, m_currentName.c_str()) : nullptr;
    if (position == nullptr) return;  // a button needs its place on this screen
    const std::vector<std::string> pics = imagesOf(*entry, true);
    const std::string folder = getImagePath() + "/";
    // The first picture is loaded three times: as the item's normal and selected images, and as
    // the face that plays the animation. Everything is created and checked before anything is
    // attached, so a failure leaves no half-built button on the screen.
    marmot::MMSprite* normal = marmot::MMSprite::create((folder + pics.front()).c_str());
    marmot::MMSprite* selected = marmot::MMSprite::create((folder + pics.front()).c_str());
    marmot::MMSprite* face = marmot::MMSprite::create((folder + pics.front()).c_str());
    marmot::MMAnimation* animation = marmot::MMAnimation::create();
    if (!normal || !selected || !face || !animation) {
        marmot::MMLog("campaign: button %s has an unreadable image", id.c_str());
        return;
    }
    for (const std::string& pic : pics) {
        if (!animation->addSpriteFrameWithFileName((folder + pic).c_str())) {
            marmot::MMLog("campaign: button %s has an unreadable frame", id.c_str());
            return;
        }
    }
    // A tenth of a second per frame, so three pictures make a loop of 0.3 seconds.
    animation->setDelayPerUnit(0.1f);

    const MMPoint point = transPoint(position->asString());
    // Must come before the tag is set, since the tag is the index of this new last element.
    m_shown.push_back(id);
    marmot::MMMenu* menu = marmot::MMMenu::create();
    m_currentLayer->addChild(menu, 998);

    marmot::MMMenuItemSprite* item =
        marmot::MMMenuItemSprite::create(normal, selected, this, menu_selector(CampaignPrivate::buttonClicked));
    // Hides the item's own sprites; the player sees the face laid over them, while the item still
    // takes the tap.
    item->setOpacity(0);
    // transPoint gives a window point, but a child's position is relative to its menu.
    item->setPosition(menu->convertToNodeSpace(point));
    menu->addChild(item);
    item->setTag(static_cast<int>(m_shown.size() - 1));
    item->setUserObject(marmot::MMString::create(id));

    item->setContentSize(face->getContentSize());
    item->addChild(face, 0, 0);
    // Half the item's size centres the face on it.
    face->setPosition(MMPoint(item->getContentSize().width / 2, item->getContentSize().height / 2));
    face->runAction(marmot::MMRepeatForever::create(marmot::MMAnimate::create(animation)));

    const Value* showtime = member(*entry, "showtime");
    // The action runs on the menu, so showButonFinish receives the menu and removes the item and
    // face with it. Without "showtime" the delay is 0.
    menu->runAction(marmot::MMSequence::create(
        marmot::MMDelayTime::create(showtime ? showtime->asFloat() : 0.0f),
        marmot::MMCallFuncN::create(this, callfuncN_selector(CampaignPrivate::showButonFinish)), nullptr));
    // Reached only when the button is really on the screen; the early returns above leave the
    // count untouched.
    countShowing("buttons", id);
}

void CampaignPrivate::showButonFinish(marmot::MMNode* menu)
{
    if (menu) menu->removeFromParentAndCleanup(true);
}

void CampaignPrivate::showScenePic(const std::string& id)
{
    const Value* entry = entryOf(m_data, "scenepics", id);
    if (entry == nullptr) return;
    // The scene hosts the picture rather than the layer, so it covers the other layers too. When
    // no scene is running yet, the layer's topmost ancestor takes its place.
    marmot::MMNode* host = marmot::MMDirector::sharedDirector()->getRunningScene();
    if (host == nullptr && m_currentLayer) {
        host = m_currentLayer;
        while (host->getParent()) host = host->getParent();
    }
    if (host == nullptr) return;
    const std::string folder = getImagePath() + "/";
    // front() needs at least one name. update has checked that in the same tick; another caller
    // would have to do so as well.
    const std::string pic = imagesOf(*entry, false).front();
    marmot::MMSprite* normal = marmot::MMSprite::create((folder + pic).c_str());
    marmot::MMSprite* selected = marmot::MMSprite::create((folder + pic).c_str());
    marmot::MMSprite* closeNormal = marmot::MMSprite::create((folder + kCloseName).c_str());
    marmot::MMSprite* closeSelected = marmot::MMSprite::create((folder + kCloseName).c_str());
    if (!normal || !selected || !closeNormal || !closeSelected) {
        marmot::MMLog("campaign: picture %s has an unreadable image", id.c_str());
        return;
    }
    m_shown.push_back(id);
    const MMSize win = marmot::MMDirector::sharedDirector()->getWinSize();

    marmot::MMMenu* menu = marmot::MMMenu::create();
    // The very low value puts this menu ahead of the other touch handlers, which the blocker below
    // depends on.
    menu->setTouchPriority(-9999999);
    host->addChild(menu, 999);

    // Converted after the menu has been added to its host, because the result depends on the
    // host's transform.
    const MMPoint origin = menu->convertToNodeSpace(MMPoint(0, 0));
    marmot::MMLayerColor* dim = marmot::MMLayerColor::create(marmot::mmc4(0, 0, 0, 150), win.width, win.height);
    dim->setAnchorPoint(MMPoint(0, 0));
    // With the anchor honoured and set to (0, 0), the position is the lower left corner of the
    // dimming layer.
    dim->ignoreAnchorPointForPosition(false);
    dim->setPosition(origin);
    menu->addChild(dim);
    // Takes every touch that misses the picture and its close button.
    marmot::MMMenuItem* blocker = marmot::MMMenuItem::create();
    blocker->setContentSize(win);
    blocker->setAnchorPoint(MMPoint(0, 0));
    blocker->setPosition(origin);
    // Order 1 sorts it after the picture and the close button, although both are added later.
    menu->addChild(blocker, 1);

    marmot::MMMenuItemSprite* item =
        marmot::MMMenuItemSprite::create(normal, selected, this, menu_selector(CampaignPrivate::PicClicked));
    menu->addChild(item);
    item->setPosition(menu->convertToNodeSpace(MMPoint(win.width / 2, win.height / 2)));
    item->setTag(static_cast<int>(m_shown.size() - 1));
    item->setUserObject(marmot::MMString::create(id));

    const MMSize itemSize = item->getContentSize();
    MMSize target = itemSize;
    if (const Value* size = member(*entry, "size")) target = SizeFromString(size->asString());
    // The picture is fitted into the wanted size, at most 90% of the window, and keeps its
    // proportions by taking the smaller factor. In a 640 x 960 window, "600,300" becomes 576 x
    // 300; a 400 x 400 image then gets min(1.44, 0.75) = 0.75 and appears as 300 x 300.
    target.width = std::min(target.width, win.width * 0.9f);
    target.height = std::min(target.height, win.height * 0.9f);
    if (itemSize.width > 0 && itemSize.height > 0) {
        item->setScale(std::min(target.width / itemSize.width, target.height / itemSize.height));
    }

    marmot::MMMenuItemSprite* close =
        marmot::MMMenuItemSprite::create(closeNormal, closeSelected, this, menu_selector(CampaignPrivate::PicClose));
    menu->addChild(close);
    // Places the button on the picture's upper right corner. itemSize is unscaled, hence the
    // factor: 400 x 0.75 / 2 moves it 150 from the picture's position.
    close->setPosition(MMPoint(item->getPositionX() + itemSize.width / 2 * item->getScaleX(),
                               item->getPositionY() + itemSize.height / 2 * item->getScaleY()));
    countShowing("scenepics", id);
}

const Value* CampaignPrivate::entryOfItem(marmot::MMObject* item, const char* kind) const
{
    marmot::MMNode* node = dynamic_cast<marmot::MMNode*>(item);
    if (node == nullptr) return nullptr;
    // A picture outlives the screen change that empties the shown entries,
    // so the id is read from the item; the tag stays the index it was shown at.
    if (auto* id = dynamic_cast<marmot::MMString*>(node->getUserObject())) return entryOf(m_data, kind, id->getString());
    // Fallback for an item that carries no id. The range check is needed because m_shown is
    // emptied on a screen change while the tag stays.
    const int tag = node->getTag();
    if (tag < 0 || static_cast<size_t>(tag) >= m_shown.size()) return nullptr;
    return entryOf(m_data, kind, m_shown[static_cast<size_t>(tag)]);
}

// An entry without "transadress", or one no longer in the document, makes the tap do nothing. The
// button stays until its time is over.
void CampaignPrivate::buttonClicked(marmot::MMObject* item)
{
    const Value* entry = entryOfItem(item, "buttons");
    const Value* link = entry ? member(*entry, "transadress") : nullptr;
    if (link) Campaign_openUrl(link->asString().c_str());
}

void CampaignPrivate::PicClicked(marmot::MMObject* item)
{
    const Value* entry = entryOfItem(item, "scenepics");
    const Value* link = entry ? member(*entry, "transadress") : nullptr;
    if (link) Campaign_openUrl(link->asString().c_str());
    // Comes last, because removing the menu may free the item that the lookup above reads. The
    // picture closes even when it has no link.
    PicClose(item);
}

// Serves the picture and the close button alike: both are children of the menu, so removing their
// parent also takes away the dimming layer and the blocker.
void CampaignPrivate::PicClose(marmot::MMObject* item)
{
    marmot::MMNode* node = dynamic_cast<marmot::MMNode*>(item);
    if (node && node->getParent()) node->getParent()->removeFromParentAndCleanup(true);
}

}  // namespace Campaign
