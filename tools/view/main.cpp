// quillmoor-view: shows one scene file on its own.
//
//   quillmoor-view [--content DIR] --list FILE
//   quillmoor-view [--content DIR] FILE [--anim NAME] [--frame N]... --out DIR
//
// --list prints {"file", "nodes": every node path below the root ("a/b", nested files
// included), "animations": name -> [first, last]}. Otherwise the file is drawn centred on the
// 960 x 640 design at the frames asked (default 0), counted from the first frame of --anim
// (default: frames of the whole timeline), and written to DIR/<file>-<anim>-<frame>.png, where
// <anim> is "timeline" without --anim and "/" in <file> becomes "_". Playback runs from the
// range's first frame to each frame asked, so particles show as they would in the game.
// Missing pictures and other content warnings go to standard error; a file that is missing
// or does not parse, an unknown animation or a frame outside it ends with status 1.
#include <jansson.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "engine/platform/desktop/content_root.h"
#include "engine/platform/headless/offscreen_renderer.h"
#include "engine/platform/sdl/image_codec.h"
#include "engine/timeline/scene_file.h"

namespace {

int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "quillmoor-view: %s\n", message.c_str());
    return status;
}

void listNodes(const qm::Node& n, const std::string& prefix, json_t* out) {
    for (const auto& c : n.getChildren()) {
        const std::string path = prefix.empty() ? c->getName() : prefix + "/" + c->getName();
        json_array_append_new(out, json_string(path.c_str()));
        listNodes(*c, path, out);
    }
}

int list(const std::string& file) {
    qm::NodePtr root = qm::SceneFile::createNode(file);
    qm::TimelinePtr tl = qm::SceneFile::createTimeline(file);
    json_t* doc = json_object();
    json_object_set_new(doc, "file", json_string(file.c_str()));
    json_t* nodes = json_array();
    listNodes(*root, "", nodes);
    json_object_set_new(doc, "nodes", nodes);
    json_t* anims = json_object();
    for (const auto& a : tl->animations())
        json_object_set_new(anims, a.name.c_str(), json_pack("[ii]", a.startIndex, a.endIndex));
    json_object_set_new(doc, "animations", anims);
    char* text = json_dumps(doc, JSON_COMPACT | JSON_ENSURE_ASCII);
    std::printf("%s\n", text);
    std::free(text);
    json_decref(doc);
    return 0;
}

int render(const std::string& file, const std::string& anim, std::vector<int> frames,
           const std::string& out) {
    qm::TimelinePtr tl = qm::SceneFile::createTimeline(file);
    int first = 0, last = tl->getDuration();
    if (!anim.empty()) {
        const qm::AnimationInfo* info = tl->getAnimationInfo(anim);
        if (!info) {
            std::string names;
            for (const auto& a : tl->animations()) names += (names.empty() ? "" : ", ") + a.name;
            return fail("\"" + file + "\" has no animation \"" + anim +
                        "\" (it has: " + (names.empty() ? "none" : names) + ")");
        }
        first = info->startIndex;
        last = info->endIndex;
    }
    if (frames.empty()) frames.push_back(0);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    for (int f : frames)
        if (f < 0 || first + f > last)
            return fail("frame " + std::to_string(f) + " is outside " +
                        (anim.empty() ? std::string("the timeline") : "\"" + anim + "\"") +
                        " (0 to " + std::to_string(last - first) + ")");
    if (!qm::Files::makeDirs(out)) return fail("cannot create the folder \"" + out + "\"");

    qm::installSdlImageCodec();
    // Kept to the end of the process: the GL driver stays loaded, so the leak checker of
    // sanitizer builds can still name (and excuse) what the driver keeps for itself.
    static auto* renderer = new qm::OffscreenRenderer();
    if (!renderer->start()) return fail(renderer->error());
    qm::engine().renderer = renderer;

    auto scene = qm::Scene::create();
    qm::NodePtr root = qm::SceneFile::createNode(file);
    const qm::Size design = qm::runner().getDesignResolution();
    root->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    root->setPosition(design.width / 2, design.height / 2);
    scene->addChild(root);
    qm::runner().runWithScene(scene);
    root->runAction(tl);
    if (anim.empty())
        tl->gotoFrameAndPlay(first, false);
    else
        tl->play(anim, false);

    std::string base = file;
    std::replace(base.begin(), base.end(), '/', '_');
    const std::string animPart = anim.empty() ? "timeline" : anim;
    int status = 0;
    for (int f : frames) {
        const int target = first + f;
        // Advance the game frame by frame, so particles and the timeline move together.
        for (int guard = 0; tl->getCurrentFrame() < target && guard < 100000; ++guard)
            qm::runner().frame();
        if (tl->getCurrentFrame() != target) tl->gotoFrameAndPause(target);
        const std::string path =
            out + "/" + base + "-" + animPart + "-" + std::to_string(f) + ".png";
        if (!qm::renderToFile(path))
            status = fail("cannot write \"" + path + "\"");
        else
            std::printf("%s\n", path.c_str());
    }
    qm::runner().reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Shows one scene file: lists its nodes and animations, or draws it at chosen frames.\n"
        "Exit status: 0 done, 1 failed, 2 bad options."};
    std::string content = qm::desktop::defaultContentRoot(), listFile, file, anim, out;
    std::vector<int> frames;
    app.add_option("--content", content, "root of the prepared content")
        ->type_name("DIR")
        ->capture_default_str();
    app.add_option("--list", listFile, "print the nodes and animations of FILE as JSON")
        ->type_name("FILE");
    app.add_option("file", file, "the scene file to draw")->type_name("FILE");
    app.add_option("--anim", anim, "the animation to draw (default: the whole timeline)")
        ->type_name("NAME");
    // One number per --frame, repeated as often as wanted, so a file name may follow.
    app.add_option("--frame", frames,
                   "a frame to draw, counted from the animation's first (default 0)")
        ->type_name("N")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--out", out, "folder for the pictures")->type_name("DIR");
    app.footer(
        "Pictures are written as DIR/<file>-<anim>-<frame>.png (<anim> is \"timeline\" without "
        "--anim, \"/\" in <file> becomes \"_\"); frames count from the animation's first.");
    // One status for every kind of bad option, as the game has, so scripts can tell it apart.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }

    if (!listFile.empty() && !file.empty())
        return fail("give either --list FILE or FILE, not both", 2);
    if (listFile.empty() && file.empty()) return fail("no scene file given (try --help)", 2);
    if (listFile.empty() && out.empty()) return fail("--out DIR is needed to draw a file", 2);
    const std::string& target = listFile.empty() ? file : listFile;

    qm::initEngine();
    qm::files().setContentRoot(content);
    for (const char* p : {"Armatures", "misc", "scenes", "sounds", "starsPop"})
        qm::files().addSearchPath(p);
    // Content warnings (a missing picture, a track without its node) are worth seeing here.
    qm::trace().setSink([](const std::string& line) {
        if (line.find("\"ev\":\"missing\"") != std::string::npos ||
            line.find("\"ev\":\"log\"") != std::string::npos)
            std::fprintf(stderr, "quillmoor-view: warning: %s\n", line.c_str());
    });

    if (!qm::SceneFile::load(target, true)) {
        const std::string why = qm::SceneFile::lastError();
        qm::shutdownEngine();
        return fail(why + (qm::Files::isFile(content + "/" + target) ||
                                   why.find("not found") == std::string::npos
                               ? ""
                               : " (content root \"" + content + "\")"));
    }
    const int status = listFile.empty() ? render(file, anim, frames, out) : list(listFile);
    qm::shutdownEngine();
    return status;
}
