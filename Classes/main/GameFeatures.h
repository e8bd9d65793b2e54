#ifndef CLASSES_MAIN_GAMEFEATURES_H
#define CLASSES_MAIN_GAMEFEATURES_H

// Start-up's one visible step in which every feature of the game registers
// itself: its table loaders and controller (GameManager's slots), its panels
// and popups (HelpPage), its screens and model hooks (MainSceneHooks), its
// channel glue (AppChannelHooks). Runs once, right after
// GameManager::installLowerLayerHooks and before anything else of the game.
void registerGameFeatures();

#endif
