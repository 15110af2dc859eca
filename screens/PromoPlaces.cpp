/*
 * Two functions do nothing and two return a null node, which callers must check.
 */
#include "screens/PromoPlaces.h"

namespace promoPlaces {

void callForLinks() {}

void dropPendingWebRequests() {}

qm::NodePtr createMainAd(qm::Menu*, qm::Node*) { return nullptr; }

qm::NodePtr createExitMenu(qm::Menu*, qm::Node*) { return nullptr; }

}  // namespace promoPlaces
