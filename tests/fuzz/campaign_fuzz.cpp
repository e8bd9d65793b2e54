// Feeds arbitrary bytes to the promotion overlay as its downloaded
// "campaign.json" (it comes over plain HTTP): the controller starts as the
// client starts it (its folders, its showing record, its first download),
// loads the saved download as it does when it arrives and updates its
// showing record; then each screen the document names (and "mainlayer") is
// entered on a layer of a scene, ticked, and every button and picture put up
// is tapped, the pictures closed. Each input is a first run, then a later
// start on the same day with the record the first left (its daily counts). Grey images "b1.png", "b2.png", "pic.png" and "close.png"
// stand in the image folder; an image the document names that is not there
// is asked of an address that names no server (no game.cfg), and links go
// to the URL opener's record, never to the desktop.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/campaign/Campaign.h"
#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/campaign/Value.h"
#include "Classes/main/SystemUrlOpener.h"
#include "FuzzSupport.h"
#include "extensions/network/MMHttpClient.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"
#include "marmot/menu_nodes/MMMenuItem.h"

using namespace marmot;
using Campaign::CampaignPrivate;

namespace {

// 2026-12-13 12:00 UTC: every input on the same day.
const double kNoon = 1797163200.0;
// The key the client starts the overlay with: its bundle's id.
const char* const kBundleId = "com.example.marmot";

// The menu items under a node, retained (a tap may take them down).
void collectItems(MMNode* node, std::vector<MMMenuItem*>& items)
{
    MMObject* child = nullptr;
    MMARRAY_FOREACH(node->getChildren(), child)
    {
        auto* childNode = dynamic_cast<MMNode*>(child);
        if (!childNode) continue;
        if (auto* item = dynamic_cast<MMMenuItem*>(childNode)) {
            item->retain();
            items.push_back(item);
        }
        collectItems(childNode, items);
    }
}

// The screens the document puts entries on.
void addScreens(const Campaign::ValueMap& data, std::vector<std::string>& screens)
{
    for (const char* kind : {"buttons", "scenepics"}) {
        auto group = data.find(kind);
        if (group == data.end() || group->second.getType() != Campaign::Value::Type::MAP) continue;
        for (const auto& entry : group->second.asValueMap()) {
            if (entry.second.getType() != Campaign::Value::Type::MAP) continue;
            auto layers = entry.second.asValueMap().find("layers");
            if (layers == entry.second.asValueMap().end()) continue;
            if (layers->second.getType() == Campaign::Value::Type::MAP) {
                for (const auto& named : layers->second.asValueMap()) screens.push_back(named.first);
            } else if (layers->second.getType() == Campaign::Value::Type::VECTOR) {
                for (const Campaign::Value& named : layers->second.asValueVector()) screens.push_back(named.asString());
            }
            if (screens.size() > 16) return;
        }
    }
}

}  // namespace

// The GL context is made before the first input: making it is a one-time
// cost (seconds with the software renderer on a loaded machine) that must not
// count against the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    marmot::fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::ensureGL();
        fuzz::scratchTree();
        SystemUrlOpener::setLaunchEnabled(false);
        CampaignPrivate::setClockForTests([] { return kNoon; });
        const std::string images = Campaign::getImagePath() + "/";
        for (const char* name : {"b1.png", "b2.png", "pic.png", "close.png"})
            std::ofstream(images + name, std::ios::binary) << fuzz::greyPng(16, 12);
        return true;
    }();
    (void)ready;

    Campaign::writeToFile(reinterpret_cast<const char*>(data), size, Campaign::getCampaignPath() + "/campaign.json");
    std::remove((Campaign::getCampaignPath() + "/record.json").c_str());
    for (int start = 0; start < 2; ++start) {
        Campaign::campaignInit(kBundleId);
        CampaignPrivate* campaign = CampaignPrivate::getInstance();
        campaign->loadCampaignData();

        MMScene* scene = MMScene::create();
        MMLayer* layer = MMLayer::create();
        scene->addChild(layer);
        std::vector<std::string> screens = {"mainlayer"};
        addScreens(campaign->getPromotionData(), screens);
        for (const std::string& screen : screens) {
            campaign->enterLayer(layer, screen.c_str(), true);
            campaign->update(0.02f);
            std::vector<MMMenuItem*> items;
            collectItems(scene, items);
            for (MMMenuItem* item : items) {
                item->activate();
                item->release();
            }
            campaign->update(0.02f);
        }

        CampaignPrivate::destroyInstanceForTests();
        scene->cleanup();
    }
    SystemUrlOpener::clearRecordForTests();
    extension::MMHttpClient::destroyInstance();
    fuzz::endInput();
    return 0;
}
