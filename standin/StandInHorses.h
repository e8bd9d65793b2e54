#pragma once
// The stand-in world's mount replies: releases ("SellHorse" in its three
// forms), a companion's mount ("EquipHorse"), talent refines and activations,
// and the pushes and capture frames the temple would send. The same answers
// serve the run command's world (world/HorseReplies.cpp) and the tests.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInGameServer.h"
#include "standin/world/WorldState.h"

namespace standin {

class StandInHorses {
public:
    // Message type ids of the frames sent here.
    enum : int {
        kDataEquipHorse = 124,
        kDataUpdateHorseProperty = 126,
        kDataSellHorse = 130,
        kDataActivateHorseGenius = 133,
        kDataRefreshHorseGenius = 134,
        kDataCaptureHorseResult = 223,
        kUpdateHorse = 263,
        kAllHorse = 404,
        kDataCaptureHorseEvent = 1228,
    };

    // Silver paid per released mount.
    static constexpr int kSalePrice = 500;

    // The state; set it up before install, or under lock() after.
    std::vector<WorldHorse> horses;

    // Answers "SellHorse", "EquipHorse", "RefreshHorseGenius" and
    // "ActivateHorseGenius" from `horses`. This object must outlive the
    // server's use of it.
    void install(StandInGameServer& server);
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(m_mutex); }

    // The answer to one mount command over a list of mounts (the world's
    // hero's or this object's); no steps for a command it does not know or
    // whose arguments do not parse.
    // `talent`, when not 0, is the talent a refine gives in place of the next
    // (a promised gold one).
    static std::vector<StandInGameServer::Step> answer(const std::string& line, std::vector<WorldHorse>& horses,
                                                       long long talent = 0);
    // The gold talent a promised refine gives: grade 4 in the talent table.
    static constexpr long long kGoldTalent = 8;

    // Wire records.
    static Vx::Protocol::Horse record(const WorldHorse& horse);
    static Vx::Protocol::AllHorse all(const std::vector<WorldHorse>& horses);
    // The talent a refine gives after `current` (the world's talent ids 1 to 12).
    static long long nextTalent(long long current);

    // Pushes of the current state: "UpdateHorse" of every mount and
    // "DataUpdateHorseProperty" of one.
    void pushUpdate(StandInGameServer& server);
    void pushProperty(StandInGameServer& server, long long id);
    // The temple's capture frames; `captured` (id 0 for none) joins the
    // state when the capture succeeds.
    void pushCaptureResult(StandInGameServer& server, bool success, const WorldHorse& captured, int payback = -1);
    void pushCaptureEvent(StandInGameServer& server, bool withResult, bool success, const WorldHorse& captured,
                          long long nextHorseType);

private:
    Vx::Protocol::CaptureHorseResult captureResult(bool success, const WorldHorse& captured, int payback);
    std::mutex m_mutex;
};

}  // namespace standin
