#ifndef CLASSES_UI_GAMELOGIN_LOGINFEATURE_H
#define CLASSES_UI_GAMELOGIN_LOGINFEATURE_H

// Start-up registration of the account and login feature: the account
// client's server-list request (ServerManager), the channel glue's role
// report (CharacterHooks). Runs once, before anything else of the game.
void registerLoginFeature();

#endif
