// Where the cross-promotion and the exit dialog plug into the front-end screens.
//
// They are not part of this build yet: the promotion downloader (Promotion), the exit dialog
// (exitMenu) and the main menu's promotion panel (mainAd) arrive with the promo/ module. Until
// then each function below does nothing or gives no node, so the screens fetch nothing and
// show no dialog, and every call site already sits where the screens need it.
#pragma once

#include "engine/core/node.h"

namespace qm {
class Menu;
}

namespace promoPlaces {

// Splash: Promotion::instance()->callForLinks(), the start of the download round.
void callForLinks();

// Splash, when it moves on: destroy the shared web request client, dropping what is pending.
void dropPendingWebRequests();

// MainMenu on entry: mainAd::createmainAd(menu, screen), added at z 30. Null for now.
qm::NodePtr createMainAd(qm::Menu* menu, qm::Node* screen);

// The level map: exitMenu::createExitMenu(menu, screen), added at z 100. Null for now.
qm::NodePtr createExitMenu(qm::Menu* menu, qm::Node* screen);

}  // namespace promoPlaces
