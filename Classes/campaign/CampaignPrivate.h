#ifndef CLASSES_CAMPAIGN_CAMPAIGNPRIVATE_H
#define CLASSES_CAMPAIGN_CAMPAIGNPRIVATE_H

#include <functional>
#include <string>
#include <vector>

#include "Classes/campaign/Value.h"
#include "marmot/cocoa/MMGeometry.h"
#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMLayer;
class MMNode;
namespace extension {
class MMHttpClient;
class MMHttpResponse;
}  // namespace extension
}  // namespace marmot

namespace Campaign {

// The promotion overlay's controller: downloads "campaign.json" and its
// images into the promotion folder, keeps the per-day showing record
// ("record.json") and puts the entries meant for the current screen on it
// once their images are in the image folder: animated buttons for
// "showtime" seconds, pictures over a dimmed scene with a close button.
// Tapping one opens its link. Lives for the process's life; main thread only.
class CampaignPrivate : public marmot::MMObject {
public:
    static CampaignPrivate* getInstance();
    // Tests: stops and forgets the controller (its screen and requests too).
    static void destroyInstanceForTests();
    // Seconds since 1970; null puts the system clock back. Tests move days.
    static void setClockForTests(std::function<double()> clock);

    ~CampaignPrivate() override;

    void init(const char* key);
    // The layer is retained while it is the current screen.
    void enterLayer(marmot::MMLayer* layer, const char* name, bool repeatCheck);
    void update(float dt) override;

    void downloadJson(const std::string& name);
    void downloadImage(const std::string& name);
    void downloadCloseImage();
    void httpCallback(marmot::extension::MMHttpClient* client, marmot::extension::MMHttpResponse* response);
    void loadCampaignData();
    void updateRecord();
    void saveRecord();
    void show(const std::string& id, const Value& entry, const std::string& kind);
    void showButton(const std::string& id);
    void showScenePic(const std::string& id);
    void showButonFinish(marmot::MMNode* menu);
    void buttonClicked(marmot::MMObject* item);
    void PicClicked(marmot::MMObject* item);
    void PicClose(marmot::MMObject* item);
    // "anchor,x,y" as a window point (design size 640 x 960 or 960 x 640).
    static marmot::MMPoint transPoint(const std::string& text);

    // ---- State, for tests ----
    const ValueMap& getRecord() const { return m_record; }
    const ValueMap& getPromotionData() const { return m_data; }
    bool isFirstRun() const { return m_firstRun; }
    const std::vector<std::string>& getPendingButtons() const { return m_pendingButtons; }
    const std::vector<std::string>& getPendingPictures() const { return m_pendingPictures; }
    const std::vector<std::string>& getShownEntries() const { return m_shown; }
    const std::string& getCurrentName() const { return m_currentName; }
    marmot::MMLayer* getCurrentLayer() const { return m_currentLayer; }

private:
    CampaignPrivate();
    static double now();
    bool hasImage(const std::string& name) const;
    void dropScreen();
    // The entry of a shown item: its id travels with the item.
    const Value* entryOfItem(marmot::MMObject* item, const char* kind) const;
    void countShowing(const char* kind, const std::string& id);

    std::string m_key;
    std::string m_imagePath;  // made once at init: ticks look into it often
    ValueMap m_record;
    ValueMap m_data;
    bool m_firstRun = true;
    std::vector<std::string> m_pendingButtons;
    std::vector<std::string> m_pendingPictures;
    marmot::MMLayer* m_currentLayer = nullptr;
    std::string m_currentName;
    std::vector<std::string> m_requests;
    std::vector<std::string> m_shown;
    bool m_scheduled = false;
    bool m_layerSeenRunning = false;
};

}  // namespace Campaign

#endif
