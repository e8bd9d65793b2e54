#ifndef CLASSES_MAIN_GAMEFEATURES_H
#define CLASSES_MAIN_GAMEFEATURES_H

// Start-up's one visible step in which every feature of the game registers
// itself: its table loaders and controller (GameManager's slots), its panels
// and popups (HelpPage), its screens and model hooks (MainSceneHooks), its
// channel glue (AppChannelHooks) and the hooks other features left for it.
// Runs once, right after GameManager::installLowerLayerHooks and before
// anything else of the game.
void registerGameFeatures();

// Each feature's registration, defined beside its classes. A feature adds
// its function here and its call to registerGameFeatures.

// Music and sound effects (main/manager/MediaManager): the battle's and the
// UI effects' sounds.
void registerMusicFeature();
// The main scene and the panel host (ui/uiMain): the battle screen probe,
// the reveals through the UI effects, the award popups.
void registerMainSceneFeature();
// The player model (main/manager/PersonManager, TalentManager,
// main/controller/CharacterController): its tables, its controller and the
// player record the main scene reads and the guide changes.
void registerPlayerModelFeature();
// The battle replay (main/controller/BattleController): its controller.
void registerBattleReplayFeature();
// Items (main/manager/ItemManager, main/controller/ItemController): their
// tables, controller and template finders, the guide's gift of an item.
void registerItemFeature();
// The channel sign-in (main/channel): the service and its glue behind the
// platform start-up's and the life-cycle's hooks (AppChannelHooks).
void registerChannelFeature();
// The daily reminders (ui/localPush).
void registerLocalPushFeature();
// The campaign (main/manager/TaskManager, ui/panel/task): its tables, its
// panel, the sweep results, fresh level data after the guide.
void registerCampaignFeature();
// The promotion overlay (campaign/): started by the main scene, announced by
// the login screen.
void registerPromotionFeature();
// Chat, friends and mail (ui/panel/chat, friends, mail): their panels and
// rows, the mail composer, the text-input dialog behind the login hook.
void registerSocialFeature();
// Companions (ui/panel/xianyou, ui/panel/character: the companion screen and
// its rows, rank-up and its result, evolution, the companion detail;
// main/controller/TempleController's rank replies): their rows, panels,
// popup and controller.
void registerCompanionFeature();
// The account client and login (ui/GameLogin/LoginFeature.h) registers
// through its own header.
// The home screen, the top and bottom menus, the effect layer, the player
// info, rename, settings and gift-code popups (ui/panel/homePage,
// ui/panel/Settings, ui/uiMain).
void registerHomeFeature();
// The lineup screen, another player's lineup and the formation screen
// (ui/panel/character, ui/panel/zhenrong).
void registerLineupFeature();
// Mounts (main/manager/HorseManager, ui/panel/horse): the mount table, the
// mount list and choice list, their rows, the detail and talent popups, the
// reveal of a new mount and the lineup's mount hooks.
void registerHorseFeature();
// The temple (main/manager/TempleManager, main/controller/TempleController,
// ui/panel/shenmiao): its tables, the task index and level rows other
// screens read, the temple screen (panel type 17) and its popups.
void registerTempleFeature();
// The new-player guide (ui/guide): its manager behind the login screen's,
// the player record's and the main scene's guide hooks.
void registerGuideFeature();
// Events and daily welfare (main/manager/ActivityManager,
// main/controller/ActivityController, ui/panel/activitys, ui/panel/adventure):
// the top-up award and fate tables, the activity controller, the events hub
// and the adventure hub.
void registerActivityFeature();
// The arena (main/manager/ArenaManager, ui/panel/jingjichang): its tables,
// the viewed-player store of another player's lineup, the arena panel, its
// rows and the ten challenges' results popup.
void registerArenaFeature();
// The six-path tower (main/manager/LiudaoManager, ui/panel/liudao): its
// level table, the ranking rows and the tower as panel 16.
void registerLiudaoFeature();
// The debate (main/manager/LundaoManager, ui/panel/lilan/NewPVP): the
// position rows of its fight page.
void registerLundaoFeature();
// The trials hub (ui/panel/lilan): panel 3 with the tower, alchemy, demon
// lord, debate and ranked-event pages, and the demon lords' and alchemy's
// rows and tables.
void registerTrialsFeature();
// The collection book (ui/TuJian): the book panel, its entry pages on
// "showTujian" and the rows of their source and recipe lists.
void registerCollectionFeature();
// The shop (main/controller/ItemController's sale replies, ui/panel/Cards):
// its panel, its rows and the buy dialog.
void registerShopFeature();
// The top-up screen (ui/panel/Recharge, main/controller/CharacterController's
// top-up replies): its rows and the popup roads to it.
void registerRechargeFeature();
// The ranked event (ui/xianwang): the history rows and the panel host's
// panels 30 and 31; the trials pager shows its pages.
void registerXianwangFeature();

#endif
