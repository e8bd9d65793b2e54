/*
 * Maps a quality digit to its word through the shared word table.
 */
#include "Classes/main/interface/QualityAble.h"

#include "Classes/main/controller/WordController.h"

std::string QualityAble::getQualityIntro(const std::string& quality) const
{
    static const char* const kKeys[] = {"Ding", "Bing", "Yi", "Jia", "Sheng", "Shen", "Leader"};
    // Keeps the index inside kKeys; "3" picks "Jia".
    if (quality.empty() || quality[0] < '0' || quality[0] > '6') return std::string();
    return WordController::GetInstance()->GetWordByKey(kKeys[quality[0] - '0']);
}
