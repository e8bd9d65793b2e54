/*
 * Offers the overlay's plain functions: two forward to the single CampaignPrivate object, the rest
 * are helpers for addresses, folders, sizes and names that the controller calls in turn.
 */
#include "Classes/campaign/Campaign.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "Classes/campaign/CampaignPrivate.h"
#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/SystemUrlOpener.h"
#include "marmot/platform/MMFileUtils.h"

namespace Campaign {

std::string campaignAddress()
{
    // Callers append "/" and a name, so "base//" is reduced to "base" to avoid doubled separators.
    std::string address = ConfigTXT().readString("CampaignAddress");
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

void campaignInit(const char* key)
{
    CampaignPrivate::getInstance()->init(key);
}

void enterLayer(marmot::MMLayer* layer, const char* name)
{
    // With the repeat check on, announcing the same layer and name again changes nothing.
    CampaignPrivate::getInstance()->enterLayer(layer, name, true);
}

std::string getCampaignPath()
{
    const std::string path = marmot::MMFileUtils::sharedFileUtils()->getWritablePath() + "campaign";
    Campaign_createDirectory(path);
    return path;
}

std::string getImagePath()
{
    // The parent folder has to be made first, since mkdir creates one level only.
    const std::string path = getCampaignPath() + "/image";
    Campaign_createDirectory(path);
    return path;
}

marmot::MMSize SizeFromString(const std::string& text)
{
    // "200,100" gives 200 x 100 and "80" gives 80 x 80; text that is no number counts as 0.
    const size_t comma = text.find(',');
    const int width = std::atoi(text.c_str());
    const int height = comma == std::string::npos ? width : std::atoi(text.c_str() + comma + 1);
    return marmot::MMSize(static_cast<float>(width), static_cast<float>(height));
}

bool isSafeImageName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos) return false;
    // The explicit length 3 keeps the NUL in the set; a NUL inside a name would cut the path short
    // at c_str().
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace Campaign

bool Campaign_isDirectoryExist(const std::string& path)
{
    // Opening for writing tests that the folder is writable, not just present.
    FILE* probe = std::fopen((path + "/test.txt").c_str(), "wb");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

void Campaign_createDirectory(const std::string& path)
{
    if (!Campaign_isDirectoryExist(path)) ::mkdir(path.c_str(), 0754);
}

bool Campaign_openUrl(const char* url)
{
    return SystemUrlOpener::open(url ? url : "");
}
