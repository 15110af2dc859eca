// Helpers for the scene-file, timeline and particle tests: fixture files in a fresh content
// root, and the fields of captured trace lines.
#pragma once

#include <jansson.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "engine/timeline/scene_file.h"
#include "tests/support/test_support.h"

namespace qm::test {

// A field of one trace line as text ("" when absent); numbers and bools as JSON writes them.
inline std::string field(const std::string& line, const char* key) {
    json_error_t err;
    json_t* doc = json_loads(line.c_str(), 0, &err);
    if (!doc) return "<bad line>";
    json_t* v = json_object_get(doc, key);
    std::string out;
    if (json_is_string(v))
        out = json_string_value(v);
    else if (v) {
        char* t = json_dumps(v, JSON_ENCODE_ANY | JSON_COMPACT);
        out = t;
        std::free(t);
    }
    json_decref(doc);
    return out;
}

class ContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneFile::clearCache();
        ParticleSystem::clearCache();
        root_ = tempDir();
        files().setContentRoot(root_);
        files().addSearchPath("scenes");
        files().addSearchPath("misc");
    }
    void TearDown() override {
        SceneFile::clearCache();
        ParticleSystem::clearCache();
        EngineTest::TearDown();
    }

    void write(const std::string& name, const std::string& text) {
        const std::string path = root_ + "/" + name;
        Files::makeDirs(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary) << text;
    }
    // A tiny valid PNG of w x h (its header is all the engine reads headless).
    void writePng(const std::string& name, int w, int h) {
        const std::string path = root_ + "/" + name;
        Files::makeDirs(path.substr(0, path.rfind('/')));
        // The signature and IHDR are all the engine reads without a renderer.
        auto be32 = [](std::string& s, uint32_t v) {
            for (int i = 3; i >= 0; --i) s += char((v >> (i * 8)) & 0xff);
        };
        std::string png("\x89PNG\r\n\x1a\n", 8);
        std::string ihdr;
        be32(ihdr, 13);
        ihdr += "IHDR";
        be32(ihdr, uint32_t(w));
        be32(ihdr, uint32_t(h));
        ihdr += std::string("\x08\x06\x00\x00\x00", 5);
        be32(ihdr, 0);  // CRC: not checked by the size reader
        png += ihdr;
        std::ofstream(path, std::ios::binary) << png;
    }

    std::vector<std::string> logTexts() const {
        std::vector<std::string> out;
        for (auto& l : events("log")) out.push_back(field(l, "text"));
        return out;
    }
    bool logged(const std::string& part) const {
        for (auto& t : logTexts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> missing() const {
        std::vector<std::string> out;
        for (auto& l : events("missing")) out.push_back(field(l, "what") + ":" + field(l, "name"));
        return out;
    }

    std::string root_;
};

}  // namespace qm::test
