// Feeds arbitrary replies to the promotion overlay's HTTP reply handler
// (CampaignPrivate::httpCallback), as its downloads of "campaign.json" and of
// the images it names come back: the tag names the request, the transfer
// ends well or not, with a status, and the body is written where the
// request's name says and, for the document, loaded and shown on the screen.
//
// The first byte picks the request (low two bits: the document
// "json:campaign.json", an image "image:<name>", another document
// "json:<name>", or the name bytes as the whole tag), whether the transfer
// failed (bit 2), its status (bits 3 to 6, from a list of statuses and
// none) and whether the controller had asked for that image first (bit 7:
// its request is pending, as the overlay's own requests are). The second
// byte is the name's length, the name follows, the rest is the body.
//
// Each input finds the controller started as the client starts it (a first
// run, on the same day) on a screen named "mainlayer", with grey images
// "b1.png", "b2.png", "pic.png" and "close.png" in the image folder; what
// the reply wrote there and in the promotion folder is removed at its end.
// The overlay's own requests go to an address that names no server (no
// game.cfg) and are dropped.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Classes/campaign/Campaign.h"
#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/main/SystemUrlOpener.h"
#include "FuzzSupport.h"
#include "extensions/network/MMHttpClient.h"
#include "extensions/network/MMHttpRequest.h"
#include "extensions/network/MMHttpResponse.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"
#include "marmot/layers_scenes_transitions_nodes/MMScene.h"

using namespace marmot;
using Campaign::CampaignPrivate;

namespace {

// 2026-12-13 12:00 UTC: every input on the same day.
const double kNoon = 1797163200.0;
const char* const kBundleId = "com.example.marmot";
const char* const kGreyImages[] = {"b1.png", "b2.png", "pic.png", "close.png"};
const int kStatuses[] = {200, 0, -1, 201, 204, 206, 301, 304, 400, 403, 404, 416, 500, 502, 503, 504};

// Empties a folder of what an input wrote, keeping `kept`.
void emptyFolder(const std::string& folder, const std::set<std::string>& kept = {})
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (kept.count(it->path().filename().string()) == 0) std::filesystem::remove_all(it->path(), error);
    }
}

}  // namespace

// The GL context is made before the first input (showing the document's
// entries makes textures), outside the first input's time bound.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::ensureGL();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::scratchTree();
        SystemUrlOpener::setLaunchEnabled(false);
        CampaignPrivate::setClockForTests([] { return kNoon; });
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const uint8_t head = data[0];
    const size_t nameLength = std::min<size_t>(data[1], size - 2);
    const std::string name(reinterpret_cast<const char*>(data + 2), nameLength);
    const std::string body(reinterpret_cast<const char*>(data + 2 + nameLength), size - 2 - nameLength);

    const std::string images = Campaign::getImagePath() + "/";
    for (const char* grey : kGreyImages) {
        if (!std::filesystem::exists(images + grey)) std::ofstream(images + grey, std::ios::binary) << fuzz::greyPng(16, 12);
    }
    Campaign::campaignInit(kBundleId);
    CampaignPrivate* campaign = CampaignPrivate::getInstance();
    MMScene* scene = MMScene::create();
    MMLayer* layer = MMLayer::create();
    scene->addChild(layer);
    campaign->enterLayer(layer, "mainlayer", true);

    std::string tag;
    switch (head & 3) {
    case 0: tag = "json:campaign.json"; break;
    case 1: tag = "image:" + name; break;
    case 2: tag = "json:" + name; break;
    default: tag = name; break;
    }
    if ((head & 0x80) != 0 && (head & 3) == 1) {
        if (name == "close.png") {
            std::remove((images + name).c_str());
            campaign->downloadCloseImage();
        } else {
            campaign->downloadImage(name);
        }
    }
    extension::MMHttpRequest* request = new extension::MMHttpRequest();
    request->setTag(tag.c_str());
    extension::MMHttpResponse* response = new extension::MMHttpResponse(request);
    response->setSucceed((head & 4) == 0);
    response->setResponseCode(kStatuses[(head >> 3) & 15]);
    response->getResponseData()->assign(body.begin(), body.end());
    campaign->httpCallback(nullptr, response);
    campaign->update(0.02f);
    response->release();
    request->release();

    CampaignPrivate::destroyInstanceForTests();
    scene->cleanup();
    SystemUrlOpener::clearRecordForTests();
    extension::MMHttpClient::destroyInstance();
    std::set<std::string> kept(std::begin(kGreyImages), std::end(kGreyImages));
    emptyFolder(Campaign::getImagePath(), kept);
    emptyFolder(Campaign::getCampaignPath(), {"image"});
    fuzz::endInput();
    return 0;
}
