// Every scene file of the built content loads, and every animation in it plays once to its
// end without anything missing (a picture, a nested file, a track's node). A file whose own
// tree lacks its tracks' nodes (a timeline-only file, like a pop-up's lip animation) plays on
// the first node of the content's trees that bears them all, as the game runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/ContentPaths.h"
#include "tests/timeline/scene_fixtures.h"

namespace qm {
namespace {

using test::ContentTest;

bool bearsTracks(Node* host, const TimelineData& d) {
    for (const auto& t : d.tracks)
        if (!host->findNode(t.node)) return false;
    return true;
}

Node* findHost(const std::vector<NodePtr>& trees, const TimelineData& d) {
    Node* found = nullptr;
    std::function<void(Node*)> walk = [&](Node* n) {
        if (found) return;
        if (bearsTracks(n, d)) {
            found = n;
            return;
        }
        for (auto& c : n->getChildren()) walk(c.get());
    };
    for (auto& t : trees) walk(t.get());
    return found;
}

TEST_F(ContentTest, EverySceneFileLoadsAndEveryAnimationPlays) {
    const std::string content = test::builtContent();
    if (content.empty()) GTEST_SKIP() << "no built content under " QM_BUILD_DIR "/content";
    files().setContentRoot(content);
    files().clearSearchPaths();
    addContentSearchPaths();

    std::vector<std::string> names;
    for (auto& e : std::filesystem::recursive_directory_iterator(content))
        if (e.is_regular_file() && e.path().extension() == ".csb")
            names.push_back(std::filesystem::relative(e.path(), content).string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());

    std::vector<NodePtr> trees;
    for (const std::string& name : names) {
        clearTrace();
        EXPECT_NE(SceneFile::load(name), nullptr) << SceneFile::lastError();
        trees.push_back(SceneFile::createNode(name));
        EXPECT_TRUE(missing().empty()) << name << " misses " << missing().front();
    }

    int animations = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        TimelinePtr tl = SceneFile::createTimeline(name);
        if (tl->animations().empty()) continue;
        Node* host =
            bearsTracks(trees[i].get(), tl->data()) ? trees[i].get() : findHost(trees, tl->data());
        if (!host) {
            ADD_FAILURE() << name << ": no node of the content bears the nodes its tracks name";
            continue;
        }
        Node* top = host;
        while (top->getParent()) top = top->getParent();
        // The host's whole tree goes on stage: timelines run only on running nodes.
        auto it = std::find_if(trees.begin(), trees.end(), [&](auto& t) { return t.get() == top; });
        ASSERT_NE(it, trees.end());
        stage()->addChild(*it);
        host->runAction(tl);
        for (const AnimationInfo& a : tl->animations()) {
            clearTrace();
            tl->play(a.name, false);
            frames(a.endIndex - a.startIndex);
            EXPECT_EQ(tl->getCurrentFrame(), a.endIndex) << name << " " << a.name;
            frames(1);
            EXPECT_FALSE(tl->isPlaying()) << name << " " << a.name;
            EXPECT_TRUE(missing().empty())
                << name << " " << a.name << " misses " << missing().front();
            ++animations;
        }
        host->stopAllActions();
        (*it)->removeFromParent();
    }
    std::printf("%zu scene files, %d animations played\n", names.size(), animations);
}

}  // namespace
}  // namespace qm
