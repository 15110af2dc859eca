/*
 * Maps level numbers to scene factories through one constant table, held in level order so that a
 * lookup is a plain index. The calls that take a number go through levelEntry for the range check,
 * then test the entry and its factory for null before they report a level as built or make a
 * scene.
 */
#include "app/LevelOrder.h"

#include "levels/GamePlayScenceBusinessTime/GamePlayScenceBusinessTime.h"
#include "levels/GamePlayScenceConstruction/GamePlayScenceConstruction.h"
#include "levels/GamePlayScenceDesigning/GamePlayScenceDesigning.h"
#include "levels/GamePlayScenceDressUp/GamePlayScenceDressUp.h"
#include "levels/GamePlayScenceInagurationSpa/GamePlayScenceInagurationSpa.h"
#include "levels/GamePlayScenceInvitationCard/GamePlayScenceInvitationCard.h"
#include "levels/GamePlayScenceMakeUp/GamePlayScenceMakeUp.h"
#include "levels/GamePlayScenceMusicConcert/GamePlayScenceMusicConcert.h"
#include "levels/GamePlayScenceRoomCleaning/GamePlayScenceRoomCleaning.h"
#include "levels/GamePlayScenceShoesDesigning/GamePlayScenceShoesDesigning.h"

namespace {

// A level gets its factory here when its screen lands.
const std::array<LevelEntry, 10> kLevels = {{
    {1, "GamePlayScenceBusinessTime", &GamePlayScenceBusinessTime::createScene},
    {2, "GamePlayScenceConstruction", &GamePlayScenceConstruction::createScene},
    {3, "GamePlayScenceInvitationCard", &GamePlayScenceInvitationCard::createScene},
    {4, "GamePlayScenceInagurationSpa", &GamePlayScenceInagurationSpa::createScene},
    {5, "GamePlayScenceMakeUp", &GamePlayScenceMakeUp::createScene},
    {6, "GamePlayScenceDressUp", &GamePlayScenceDressUp::createScene},
    {7, "GamePlayScenceDesigning", &GamePlayScenceDesigning::createScene},
    {8, "GamePlayScenceShoesDesigning", &GamePlayScenceShoesDesigning::createScene},
    {9, "GamePlayScenceRoomCleaning", &GamePlayScenceRoomCleaning::createScene},
    {10, "GamePlayScenceMusicConcert", &GamePlayScenceMusicConcert::createScene},
}};

}  // namespace

const std::array<LevelEntry, 10>& levelOrder() { return kLevels; }

const LevelEntry* levelEntry(unsigned level) {
    // Levels count from 1 and the array from 0, so level 10 reads index 9. Without the lower
    // bound, level 0 would wrap to a huge unsigned index.
    if (level < 1 || level > kLevels.size()) return nullptr;
    // Only the position counts here; the level field is not read, so the rows must stay in order.
    return &kLevels[level - 1];
}

bool isLevelBuilt(unsigned level) {
    const LevelEntry* e = levelEntry(level);
    return e && e->createScene;
}

qm::ScenePtr createLevelScene(unsigned level) {
    const LevelEntry* e = levelEntry(level);
    if (!e || !e->createScene) return nullptr;
    return e->createScene();
}
