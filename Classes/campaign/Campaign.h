#ifndef CLASSES_CAMPAIGN_CAMPAIGN_H
#define CLASSES_CAMPAIGN_CAMPAIGN_H

#include <string>

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMLayer;
}

// The promotion overlay's entry points. Screens announce themselves with
// enterLayer; start-up calls campaignInit once (not in review). Main thread.
namespace Campaign {

// The promotion base address: "CampaignAddress" of the configuration, an HTTP
// folder holding "close.png" and one folder per application key.
std::string campaignAddress();

// Starts the controller with the application key (the bundle identifier).
void campaignInit(const char* key);
// The layer is retained while it is the current screen.
void enterLayer(marmot::MMLayer* layer, const char* name);

// The promotion folder (writable folder + "campaign") and its "image" folder,
// without a final "/"; each is created when missing.
std::string getCampaignPath();
std::string getImagePath();

// "w,h" as a size; a text without "," gives its one integer for both sides.
marmot::MMSize SizeFromString(const std::string& text);

// Image names come from the downloaded document and are saved in the image
// folder: a name with a path separator or "..", or an empty one, is refused.
bool isSafeImageName(const std::string& name);

}  // namespace Campaign

// True when path + "/test.txt" can be created (the empty file stays).
bool Campaign_isDirectoryExist(const std::string& path);
// Creates the folder (mode 0754) when the test above fails.
void Campaign_createDirectory(const std::string& path);
// Opens a web link through the system's URL opener (http and https only,
// started without a shell); false when it was refused.
bool Campaign_openUrl(const char* url);

#endif
