/*
 * Turns JSON scene files into node trees and timelines. A file's text is checked in full and
 * becomes a description that is shared as const; nodes and timelines are then built from it.
 * Descriptions are cached by full path together with the file's time and size, so a changed file
 * is parsed again and a broken one keeps its error. A background thread can parse a folder ahead,
 * leaving its results behind a mutex until the next load moves them into the cache. The cache and
 * the last error text have no lock, so loading belongs to one thread.
 */
#include "engine/timeline/scene_file.h"

#include <jansson.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/core/trace.h"
#include "engine/particles/particle_system.h"
#include "engine/timeline/widget.h"

namespace qm {

// ---- what a file holds, checked once

struct NodeDesc {
    // The type decides which other properties are allowed: Sprite and Button must have an image
    // and may have a rect, Particle and File must have a file.
    enum class Type { Plain, Sprite, Particle, File, Button };
    Type type = Type::Plain;
    std::string name;
    int tag = -1;
    Vec2 pos;
    // This flag, hasSize and hasRect tell "not given" from a given zero: without them the node
    // keeps what its creation gave it.
    bool hasAnchor = false;
    Vec2 anchor;
    bool hasSize = false;
    Size size;
    Vec2 scale{1, 1};
    float rotation = 0;
    int opacity = 255;
    bool visible = true;
    // Not set by applyCommon(): buildChildren() passes it to addChild(), so it counts only for a
    // node that has a parent here.
    int z = 0;
    Color3B color;
    std::string image;
    bool hasRect = false;
    Rect rect;
    std::string file;
    std::string place;  // "root/children[2]", for messages about this node
    std::vector<NodeDesc> children;
};

// Shared between the cache and whoever loaded it, so it is const once parsed; load() makes a copy
// when it has to change the name.
struct SceneFileData {
    std::string name;
    NodeDesc root;
    std::shared_ptr<const TimelineData> timeline;
};

namespace {

using JsonPtr = std::unique_ptr<json_t, void (*)(json_t*)>;

// Reads one document; the first problem found is kept as "place: what is wrong".
class Reader {
public:
    // Empty until the first failure. The methods below return false once something is wrong, and
    // their callers pass that up without reading further.
    std::string error;

    // The result is false in both cases, so that a check can report and leave in one statement.
    bool fail(const std::string& place, const std::string& what) {
        if (error.empty()) error = place + ": " + what;
        return false;
    }

    // Refuses names outside the list. Without this a misspelt optional property, "colour" for
    // "color", would look like one left out and its default would be used unnoticed.
    bool keys(json_t* obj, const std::string& place, std::initializer_list<const char*> allowed) {
        const char* key;
        json_t* v;
        json_object_foreach(obj, key, v) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || std::string(a) == key;
            if (!ok) return fail(place, std::string("unknown property \"") + key + "\"");
        }
        return true;
    }

    bool number(json_t* v, const std::string& place, float& out) {
        if (!json_is_number(v)) return fail(place, "expected a number, got " + kind(v));
        double d = json_number_value(v);
        // Beyond float's range it would silently become an infinity.
        if (!std::isfinite(d) || std::fabs(d) > 1e30)
            return fail(place, "the number " + Trace::number(d) + " is out of range");
        out = float(d);
        return true;
    }

    // Takes a real number too if its value is whole: 3.0 gives 3, while 3.5 is refused. The bounds
    // include both ends.
    bool integer(json_t* v, const std::string& place, int& out, long lo = -2147483647L,
                 long hi = 2147483647L) {
        double d = 0;
        if (json_is_integer(v))
            d = double(json_integer_value(v));
        else if (json_is_real(v) && std::floor(json_real_value(v)) == json_real_value(v))
            d = json_real_value(v);
        else
            return fail(place, "expected a whole number, got " + kind(v));
        // Tested while still a double, as converting a double outside int's range is undefined.
        if (d < double(lo) || d > double(hi))
            return fail(place, "expected a whole number from " + std::to_string(lo) + " to " +
                                   std::to_string(hi) + ", got " + Trace::number(d));
        out = int(d);
        return true;
    }

    bool boolean(json_t* v, const std::string& place, bool& out) {
        if (!json_is_boolean(v)) return fail(place, "expected true or false, got " + kind(v));
        out = json_is_true(v);
        return true;
    }

    bool string(json_t* v, const std::string& place, std::string& out, bool nonEmpty = false) {
        if (!json_is_string(v)) return fail(place, "expected a string, got " + kind(v));
        // The C string is the whole value: the document is loaded without JSON_ALLOW_NUL, so a
        // string with a NUL inside has already failed to load.
        out = json_string_value(v);
        if (nonEmpty && out.empty()) return fail(place, "must not be empty");
        return true;
    }

    // The array must have exactly n elements, and `out` needs room for as many. On failure the
    // elements before the bad one have already been written.
    bool numbers(json_t* v, const std::string& place, size_t n, float* out, const char* shape) {
        if (!json_is_array(v) || json_array_size(v) != n)
            return fail(place, std::string("expected ") + shape + ", got " + kind(v));
        for (size_t i = 0; i < n; ++i)
            if (!number(json_array_get(v, i), place + "[" + std::to_string(i) + "]", out[i]))
                return false;
        return true;
    }

    bool vec2(json_t* v, const std::string& place, Vec2& out) {
        float f[2];
        if (!numbers(v, place, 2, f, "[x, y]")) return false;
        out = Vec2(f[0], f[1]);
        return true;
    }

    // A number (both axes) or [sx, sy].
    bool scale(json_t* v, const std::string& place, Vec2& out) {
        if (json_is_number(v)) {
            float s;
            if (!number(v, place, s)) return false;
            out = Vec2(s, s);
            return true;
        }
        // Checked here, though vec2() checks again, so that the message for a wrong type names
        // both accepted forms.
        if (!json_is_array(v)) return fail(place, "expected a number or [sx, sy], got " + kind(v));
        return vec2(v, place, out);
    }

    // Describes a value for an error message. `v` must not be null, as json_typeof() reads through
    // it; callers pass properties they have found or elements within the array's size.
    static std::string kind(json_t* v) {
        switch (json_typeof(v)) {
            case JSON_OBJECT:
                return "an object";
            case JSON_ARRAY:
                return "an array of " + std::to_string(json_array_size(v));
            case JSON_STRING:
                return std::string("the string \"") + json_string_value(v) + "\"";
            case JSON_INTEGER:
            case JSON_REAL:
                return "the number " + Trace::number(json_number_value(v));
            case JSON_TRUE:
                return "true";
            case JSON_FALSE:
                return "false";
            case JSON_NULL:
                return "null";
        }
        return "something else";
    }

    // Fills `d` and, by recursion, its children. On failure `d` is left half filled, which does no
    // harm because parse() then drops the whole description.
    bool node(json_t* obj, const std::string& place, NodeDesc& d, bool isRoot) {
        d.place = place;
        if (!json_is_object(obj)) return fail(place, "expected a node object, got " + kind(obj));
        if (!keys(obj, place,
                  {"name", "type", "tag", "pos", "anchor", "size", "scale", "rotation", "opacity",
                   "visible", "z", "color", "image", "rect", "file", "children"}))
            return false;
        auto at = [&](const char* k) { return place + "." + k; };
        json_t* v;
        // Read before the other properties, since it decides which of them are allowed or
        // required. A node without a type stays plain.
        if ((v = json_object_get(obj, "type"))) {
            std::string t;
            if (!string(v, at("type"), t)) return false;
            if (t == "node")
                d.type = NodeDesc::Type::Plain;
            else if (t == "sprite")
                d.type = NodeDesc::Type::Sprite;
            else if (t == "particle")
                d.type = NodeDesc::Type::Particle;
            else if (t == "file")
                d.type = NodeDesc::Type::File;
            else if (t == "button")
                d.type = NodeDesc::Type::Button;
            else
                return fail(at("type"),
                            "unknown type \"" + t + "\" (node, sprite, particle, file, button)");
        }
        // A nested file gives only its root's size and children to the node that names it, so a
        // picture on the root would be lost there.
        if (isRoot && d.type != NodeDesc::Type::Plain)
            return fail(at("type"), "the root is a plain node");
        const bool pictured = d.type == NodeDesc::Type::Sprite || d.type == NodeDesc::Type::Button;
        const bool filed = d.type == NodeDesc::Type::Particle || d.type == NodeDesc::Type::File;

        // The pattern of the optional properties: absent leaves the default, present with a wrong
        // type fails. A JSON null counts as present and so fails.
        if ((v = json_object_get(obj, "name")) && !string(v, at("name"), d.name)) return false;
        if ((v = json_object_get(obj, "tag")) && !integer(v, at("tag"), d.tag)) return false;
        if ((v = json_object_get(obj, "pos")) && !vec2(v, at("pos"), d.pos)) return false;
        if ((v = json_object_get(obj, "anchor"))) {
            if (!vec2(v, at("anchor"), d.anchor)) return false;
            d.hasAnchor = true;
        }
        if ((v = json_object_get(obj, "size"))) {
            Vec2 s;
            if (!vec2(v, at("size"), s)) return false;
            if (s.x < 0 || s.y < 0) return fail(at("size"), "must not be negative");
            d.size = Size(s.x, s.y);
            d.hasSize = true;
        }
        if ((v = json_object_get(obj, "scale")) && !scale(v, at("scale"), d.scale)) return false;
        if ((v = json_object_get(obj, "rotation")) && !number(v, at("rotation"), d.rotation))
            return false;
        // The range lets applyCommon() narrow the value to a byte without changing it.
        if ((v = json_object_get(obj, "opacity")) && !integer(v, at("opacity"), d.opacity, 0, 255))
            return false;
        if ((v = json_object_get(obj, "visible")) && !boolean(v, at("visible"), d.visible))
            return false;
        if ((v = json_object_get(obj, "z")) && !integer(v, at("z"), d.z)) return false;
        if ((v = json_object_get(obj, "color"))) {
            if (!json_is_array(v) || json_array_size(v) != 3)
                return fail(at("color"), "expected [r, g, b], got " + kind(v));
            int c[3];
            for (size_t i = 0; i < 3; ++i)
                if (!integer(json_array_get(v, i), at("color") + "[" + std::to_string(i) + "]",
                             c[i], 0, 255))
                    return false;
            d.color = Color3B{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
        }
        if ((v = json_object_get(obj, "image"))) {
            if (!pictured) return fail(at("image"), "only sprites and buttons have a picture");
            if (!string(v, at("image"), d.image, true)) return false;
        } else if (pictured) {
            return fail(place, "a sprite or button needs \"image\"");
        }
        if ((v = json_object_get(obj, "rect"))) {
            if (!pictured) return fail(at("rect"), "only sprites and buttons have a picture");
            float r[4];
            if (!numbers(v, at("rect"), 4, r, "[x, y, w, h]")) return false;
            if (r[2] < 0 || r[3] < 0)
                return fail(at("rect"), "width and height must not be negative");
            d.rect = Rect(r[0], r[1], r[2], r[3]);
            d.hasRect = true;
        }
        if ((v = json_object_get(obj, "file"))) {
            if (!filed) return fail(at("file"), "only particle and file nodes name a file");
            if (!string(v, at("file"), d.file, true)) return false;
        } else if (filed) {
            return fail(place, "a particle or file node needs \"file\"");
        }
        if ((v = json_object_get(obj, "children"))) {
            if (!json_is_array(v)) return fail(at("children"), "expected an array, got " + kind(v));
            // Sized once before filling: each child is read in place, and the vector does not move
            // while the recursion holds references into it.
            d.children.resize(json_array_size(v));
            for (size_t i = 0; i < d.children.size(); ++i)
                if (!node(json_array_get(v, i), place + "/children[" + std::to_string(i) + "]",
                          d.children[i], false))
                    return false;
        }
        return true;
    }

    // Returns false without calling fail(); timeline() writes the message, as it knows the place
    // and lists the accepted names.
    bool property(const std::string& p, TrackProperty& out) {
        static const std::pair<const char*, TrackProperty> names[] = {
            {"position", TrackProperty::Position},
            {"scale", TrackProperty::Scale},
            {"rotation", TrackProperty::Rotation},
            {"opacity", TrackProperty::Opacity},
            {"visible", TrackProperty::Visible},
            {"image", TrackProperty::Image},
            {"z", TrackProperty::Z}};
        for (auto& n : names)
            if (p == n.first) {
                out = n.second;
                return true;
            }
        return false;
    }

    // Packs a value of the property's own form into the key: position and scale use x and y, an
    // image uses the string, and the others use x alone, with visible as 1 or 0.
    bool keyValue(json_t* v, const std::string& place, TrackProperty p, TimelineKey& k) {
        switch (p) {
            case TrackProperty::Position: {
                Vec2 xy;
                if (!vec2(v, place, xy)) return false;
                k.x = xy.x, k.y = xy.y;
                return true;
            }
            case TrackProperty::Scale: {
                Vec2 s;
                if (!scale(v, place, s)) return false;
                k.x = s.x, k.y = s.y;
                return true;
            }
            case TrackProperty::Rotation:
                return number(v, place, k.x);
            case TrackProperty::Opacity:
                // A number, not a whole number as in a node's opacity: 127.5 is accepted here.
                if (!number(v, place, k.x)) return false;
                if (k.x < 0 || k.x > 255) return fail(place, "expected an opacity from 0 to 255");
                return true;
            case TrackProperty::Visible: {
                bool b = false;
                if (!boolean(v, place, b)) return false;
                k.x = b ? 1 : 0;
                return true;
            }
            case TrackProperty::Image:
                return string(v, place, k.image, true);
            case TrackProperty::Z: {
                int z;
                if (!integer(v, place, z)) return false;
                k.x = float(z);
                return true;
            }
        }
        return false;
    }

    // Each of the three parts may be left out. lastFrame grows to the largest frame named in any
    // of them: an animation [0, 30], a last key at 40 and an event at 50 give 50.
    bool timeline(json_t* obj, const std::string& place, TimelineData& t) {
        if (!json_is_object(obj)) return fail(place, "expected an object, got " + kind(obj));
        if (!keys(obj, place, {"animations", "tracks", "events"})) return false;
        json_t* v;
        if ((v = json_object_get(obj, "animations"))) {
            const std::string ap = place + ".animations";
            if (!json_is_object(v))
                return fail(ap, "expected an object of name: [first, last], got " + kind(v));
            const char* name;
            json_t* range;
            json_object_foreach(v, name, range) {
                const std::string rp = ap + "." + name;
                if (!json_is_array(range) || json_array_size(range) != 2)
                    return fail(rp, "expected [first frame, last frame], got " + kind(range));
                AnimationInfo a;
                a.name = name;
                if (!integer(json_array_get(range, 0), rp + "[0]", a.startIndex, 0) ||
                    !integer(json_array_get(range, 1), rp + "[1]", a.endIndex, 0))
                    return false;
                // Equal ends are allowed: [5, 5] is an animation of one frame.
                if (a.endIndex < a.startIndex)
                    return fail(rp, "the last frame comes before the first");
                t.lastFrame = std::max(t.lastFrame, a.endIndex);
                t.animations.push_back(a);
            }
        }
        if ((v = json_object_get(obj, "tracks"))) {
            const std::string tp = place + ".tracks";
            if (!json_is_array(v)) return fail(tp, "expected an array, got " + kind(v));
            for (size_t i = 0; i < json_array_size(v); ++i) {
                const std::string p = tp + "[" + std::to_string(i) + "]";
                json_t* tr = json_array_get(v, i);
                if (!json_is_object(tr)) return fail(p, "expected a track object, got " + kind(tr));
                if (!keys(tr, p, {"node", "property", "keys"})) return false;
                TimelineTrack track;
                json_t* f = json_object_get(tr, "node");
                if (!f) return fail(p, "a track needs \"node\"");
                if (!string(f, p + ".node", track.node, true)) return false;
                // The property has to be known before the keys are read, because it decides what
                // form their values take.
                f = json_object_get(tr, "property");
                if (!f) return fail(p, "a track needs \"property\"");
                std::string prop;
                if (!string(f, p + ".property", prop)) return false;
                if (!property(prop, track.property))
                    return fail(p + ".property",
                                "unknown property \"" + prop +
                                    "\" (position, scale, rotation, opacity, visible, image, z)");
                json_t* ks = json_object_get(tr, "keys");
                if (!ks) return fail(p, "a track needs \"keys\"");
                // Refusing an empty array here means that a track in the finished data has at
                // least one key.
                if (!json_is_array(ks) || json_array_size(ks) == 0)
                    return fail(p + ".keys",
                                "expected an array of at least one key, got " + kind(ks));
                for (size_t j = 0; j < json_array_size(ks); ++j) {
                    const std::string kp = p + ".keys[" + std::to_string(j) + "]";
                    json_t* kj = json_array_get(ks, j);
                    if (!json_is_object(kj))
                        return fail(kp, "expected a key object, got " + kind(kj));
                    if (!keys(kj, kp, {"frame", "value", "ease"})) return false;
                    TimelineKey key;
                    json_t* kf = json_object_get(kj, "frame");
                    if (!kf) return fail(kp, "a key needs \"frame\"");
                    if (!integer(kf, kp + ".frame", key.frame, 0)) return false;
                    // Strictly rising, so neighbouring keys are at least one frame apart: frames
                    // 0, 10, 10 fail at the third key. The first key has nothing before it to
                    // compare with.
                    if (!track.keys.empty() && key.frame <= track.keys.back().frame)
                        return fail(kp + ".frame", "keys must be sorted by frame (" +
                                                       std::to_string(key.frame) + " comes after " +
                                                       std::to_string(track.keys.back().frame) +
                                                       ")");
                    json_t* kv = json_object_get(kj, "value");
                    if (!kv) return fail(kp, "a key needs \"value\"");
                    if (!keyValue(kv, kp + ".value", track.property, key)) return false;
                    // Without "ease" the key keeps the default that TimelineKey gives it.
                    if (json_t* e = json_object_get(kj, "ease")) {
                        std::string ease;
                        if (!string(e, kp + ".ease", ease)) return false;
                        if (ease == "linear")
                            key.ease = KeyEase::Linear;
                        else if (ease == "in")
                            key.ease = KeyEase::In;
                        else if (ease == "out")
                            key.ease = KeyEase::Out;
                        else if (ease == "inout")
                            key.ease = KeyEase::InOut;
                        else if (ease == "hold")
                            key.ease = KeyEase::Hold;
                        else
                            return fail(kp + ".ease", "unknown ease \"" + ease +
                                                          "\" (linear, in, out, inout, hold)");
                    }
                    t.lastFrame = std::max(t.lastFrame, key.frame);
                    track.keys.push_back(std::move(key));
                }
                t.tracks.push_back(std::move(track));
            }
        }
        if ((v = json_object_get(obj, "events"))) {
            const std::string ep = place + ".events";
            if (!json_is_array(v)) return fail(ep, "expected an array, got " + kind(v));
            for (size_t i = 0; i < json_array_size(v); ++i) {
                const std::string p = ep + "[" + std::to_string(i) + "]";
                json_t* e = json_array_get(v, i);
                if (!json_is_object(e)) return fail(p, "expected an event object, got " + kind(e));
                if (!keys(e, p, {"frame", "name"})) return false;
                FrameEvent ev;
                json_t* f = json_object_get(e, "frame");
                if (!f) return fail(p, "an event needs \"frame\"");
                if (!integer(f, p + ".frame", ev.frame, 0)) return false;
                f = json_object_get(e, "name");
                if (!f) return fail(p, "an event needs \"name\"");
                if (!string(f, p + ".name", ev.name, true)) return false;
                t.lastFrame = std::max(t.lastFrame, ev.frame);
                t.events.push_back(std::move(ev));
            }
            // Unlike keys, events may be written in any order. The stable sort keeps the file's
            // order for events on the same frame.
            std::stable_sort(
                t.events.begin(), t.events.end(),
                [](const FrameEvent& a, const FrameEvent& b) { return a.frame < b.frame; });
        }
        return true;
    }
};

// What is known of one file as it was when last read: either `data` or `error` is set, so a broken
// file is remembered as well as a good one.
struct CacheEntry {
    // The file's stamp, compared on each load. A size of -1 stands for a file whose stamp could
    // not be read, as no real file has it.
    long long mtime = 0, size = -1;
    std::shared_ptr<const SceneFileData> data;
    std::string error;  // set when the file is broken
    // Read ahead under a name of its own: it takes the name of the first load that asks for
    // it, as a file read there would have.
    bool readAhead = false;
};

// Keyed by the full path, so different names that lead to the same path share an entry. There is
// no lock: the read-ahead thread hands over its results through ReadAhead instead.
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}

// The read-ahead thread and the files it has parsed, waiting for the main thread's next load().
struct ReadAhead {
    // Guards `done` and `stopping`, the two members that both threads touch.
    std::mutex mutex;
    std::vector<std::pair<std::string, CacheEntry>> done;
    std::thread thread;
    bool stopping = false;  // under mutex

    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    ~ReadAhead() { stop(); }
    // Waits for the thread; what it found stays for the next load().
    void finish() {
        // Not joinable before the first start or after an earlier join, so calling this again does
        // nothing.
        if (thread.joinable()) thread.join();
    }
    // Stops the thread at its next file and drops what it found.
    void stop() {
        {
            // Released before finish(): the thread takes the same mutex to ask whether to stop and
            // to hand over a file, so joining it with the mutex held could wait for ever.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        finish();
        std::lock_guard<std::mutex> lock(mutex);
        done.clear();
        // Cleared for the next run, which would otherwise give up before its first file.
        stopping = false;
    }
    bool stopAsked() {
        std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }
    // Moves what the thread has finished into the cache; an entry the main thread made itself
    // in the meantime stays.
    void adopt() {
        std::vector<std::pair<std::string, CacheEntry>> ready;
        {
            // Only the swap is done under the lock, so the thread need not wait while the map is
            // filled.
            std::lock_guard<std::mutex> lock(mutex);
            ready.swap(done);
        }
        // emplace() leaves an existing entry alone. If that one is out of date, load() sees it
        // from the stamp and reads the file again.
        for (auto& [path, entry] : ready) cache().emplace(path, std::move(entry));
    }
};

ReadAhead& readAheadState() {
    static ReadAhead r;
    return r;
}

std::string& lastErrorText() {
    static std::string e;
    return e;
}

// Leaves both values untouched on failure. The time is in nanoseconds, so 2 s and 5 ns give
// 2000000005, and two saves within one second can be told apart.
bool stamp(const std::string& path, long long& mtime, long long& size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    mtime = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    size = (long long)st.st_size;
    return true;
}

// The error text is kept in quiet mode too, so lastError() still has it; only the log line and the
// trace event are left out.
void reportBroken(const std::string& file, const std::string& error, bool quiet) {
    lastErrorText() = error;
    if (quiet) return;
    log("%s", error.c_str());
    trace().emit("missing", {{"what", "scene"}, {"name", file}});
}

// ---- building nodes

void applyCommon(Node& n, const NodeDesc& d) {
    n.setName(d.name);
    n.setTag(d.tag);
    if (d.hasAnchor) n.setAnchorPoint(d.anchor);
    // A given size replaces the one from creation. For a file node it also replaces the nested
    // root's size, as this runs after that was set.
    if (d.hasSize) n.setContentSize(d.size);
    n.setPosition(d.pos);
    n.setScale(d.scale.x, d.scale.y);
    n.setRotation(d.rotation);
    n.setOpacity(uint8_t(d.opacity));
    n.setVisible(d.visible);
    n.setColor(d.color);
}

// What one createNode has built so far: the files being built (by canonical path, so that
// "./B.csb" and "scenes/B.csb" are seen to be "B.csb"), and a bound on the nodes, since a few
// files that each nest the next twice would otherwise build millions.
struct BuildState {
    // The chain from the outermost file down to the one being built, not all files seen so far.
    std::vector<std::string> open;
    // Counted across nested files too, so the bound holds for the whole tree of one createNode().
    size_t nodes = 0;
    bool overBudget = false;
};

NodePtr build(const NodeDesc& d, const std::string& file, BuildState& state);

// `file` is the file that `d` was written in and serves only the messages; for a nested file's
// children it is the nested name.
void buildChildren(Node& parent, const NodeDesc& d, const std::string& file, BuildState& state) {
    for (const NodeDesc& c : d.children) {
        // Once the bound is passed, each level of the recursion stops here, so the tree ends
        // quickly without further nodes.
        if (state.overBudget) return;
        parent.addChild(build(c, file, state), c.z);
    }
}

NodePtr build(const NodeDesc& d, const std::string& file, BuildState& state) {
    // Counted before building. The node that passes the bound becomes an empty one, since the
    // caller still needs something to add to its parent.
    if (++state.nodes > SceneFile::kMaxNodes) {
        if (!state.overBudget)
            log("scene file \"%s\": more than %zu nodes; the rest is left out", file.c_str(),
                SceneFile::kMaxNodes);
        state.overBudget = true;
        return Node::create();
    }
    NodePtr n;
    switch (d.type) {
        case NodeDesc::Type::Plain:
            n = Node::create();
            break;
        case NodeDesc::Type::Sprite: {
            auto s = Sprite::create(d.image);
            // The rect is applied only when there is a picture to cut it from.
            if (d.hasRect && s->getTexture()) s->setTextureRect(d.rect);
            n = s;
            break;
        }
        case NodeDesc::Type::Button: {
            auto w = Widget::create(d.image);
            if (d.hasRect && w->getTexture()) w->setTextureRect(d.rect);
            n = w;
            break;
        }
        case NodeDesc::Type::Particle:
            n = ParticleSystem::create(d.file);
            break;
        case NodeDesc::Type::File: {
            // Made before the nested file is looked at: if that is missing or refused, the node
            // still gets its own properties and children below.
            n = Node::create();
            // Holding the pointer keeps the description alive while its children are built, even
            // if a load further down replaces the cache entry.
            auto nested = SceneFile::load(d.file);
            if (!nested) {
                log("scene file \"%s\": %s.file: nested scene file \"%s\" is missing or broken",
                    file.c_str(), d.place.c_str(), d.file.c_str());
                break;
            }
            const std::string path = files().canonicalPath(d.file);
            // With A nesting B and B nesting A, `open` holds A and B when A comes up again, so it
            // is refused. A chain that already has 33 files open ends here as well.
            if (std::find(state.open.begin(), state.open.end(), path) != state.open.end() ||
                state.open.size() > 32) {
                log("scene file \"%s\": %s.file: \"%s\" contains itself", file.c_str(),
                    d.place.c_str(), d.file.c_str());
                break;
            }
            // The nested root is not built as a node of its own: its children go straight under
            // `n`, and apart from them only its size is used.
            n->setContentSize(nested->root.hasSize ? nested->root.size : Size());
            state.open.push_back(path);
            buildChildren(*n, nested->root, d.file, state);
            // Taken off again afterwards, so the same file may be used many times side by side,
            // just not inside itself.
            state.open.pop_back();
            break;
        }
    }
    applyCommon(*n, d);
    // For a file node these are the children written beside "file"; they join the nested ones
    // under the same parent.
    buildChildren(*n, d, file, state);
    return n;
}

}  // namespace

// ---- the public side

std::shared_ptr<const SceneFileData> SceneFile::parse(const std::string& name,
                                                      const std::string& text, std::string& error) {
    const std::string who = "scene file \"" + name + "\": ";
    json_error_t jerr;
    // Without JSON_REJECT_DUPLICATES a property written twice would silently take its last value.
    // JsonPtr releases the document on each way out, and nothing in the result points into it.
    JsonPtr doc(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jerr), json_decref);
    if (!doc) {
        error = who + "line " + std::to_string(jerr.line) + ", column " +
                std::to_string(jerr.column) + ": " + jerr.text;
        return nullptr;
    }
    Reader r;
    auto data = std::make_shared<SceneFileData>();
    data->name = name;
    auto tl = std::make_shared<TimelineData>();
    tl->file = name;
    json_t* top = doc.get();
    bool ok = true;
    if (!json_is_object(top)) {
        ok = r.fail("top", "expected an object, got " + Reader::kind(top));
    } else if (r.keys(top, "top", {"format", "version", "root", "timeline"})) {
        json_t* f = json_object_get(top, "format");
        json_t* v = json_object_get(top, "version");
        json_t* root = json_object_get(top, "root");
        // Format and version come before the content, so a file of another kind is reported as
        // that and not by some detail of its nodes.
        if (!f || !json_is_string(f) || std::string(json_string_value(f)) != "quillmoor-scene")
            ok = r.fail("format", "expected \"quillmoor-scene\"");
        else if (!v || !json_is_integer(v) || json_integer_value(v) != 1)
            ok = r.fail("version", "expected 1");
        else if (!root)
            ok = r.fail("top", "no \"root\" node");
        else if (!r.node(root, "root", data->root, true))
            ok = false;
        else if (json_t* t = json_object_get(top, "timeline"); t && !r.timeline(t, "timeline", *tl))
            ok = false;
    } else {
        ok = false;
    }
    if (!ok) {
        // A full message reads: scene file "B.csb": root/children[2].size: must not be negative.
        error = who + r.error;
        return nullptr;
    }
    // Set even when the file has no timeline, in which case it is empty. load() and
    // createTimeline() use it without a null test.
    data->timeline = tl;
    error.clear();
    return data;
}

std::shared_ptr<const SceneFileData> SceneFile::load(const std::string& file, bool quiet) {
    // A quiet load first asks whether the file exists, and asks for its full path only if it does.
    const std::string path =
        quiet ? (files().exists(file) ? files().fullPathFor(file, "scene") : std::string())
              : files().fullPathFor(file, "scene");
    if (path.empty()) {
        lastErrorText() = "scene file \"" + file + "\": not found";
        if (!quiet) log("%s", lastErrorText().c_str());
        return nullptr;
    }
    long long mtime = 0, size = -1;
    // Taken before the file is read: if it is saved in between, the entry carries the older stamp
    // and the next load reads it again. A failure leaves 0 and -1, and the read below decides what
    // happens.
    stamp(path, mtime, size);
    // Has to come before the lookup, or a file already parsed by the thread would be parsed again
    // here.
    readAheadState().adopt();
    auto it = cache().find(path);
    if (it != cache().end() && it->second.mtime == mtime && it->second.size == size) {
        CacheEntry& e = it->second;
        if (e.readAhead) {
            // Cleared even when the names agree, so that a later load under another spelling does
            // not rename the entry.
            e.readAhead = false;
            if (e.data && e.data->name != file) {
                // Named as this first load names it: messages and timelines say so.
                auto named = std::make_shared<SceneFileData>(*e.data);
                named->name = file;
                auto tl = std::make_shared<TimelineData>(*e.data->timeline);
                tl->file = file;
                named->timeline = tl;
                e.data = named;
            }
        }
        if (e.data) {
            lastErrorText().clear();
            return e.data;
        }
        // An unchanged broken file is not parsed again, but each load that asks for it reports it.
        reportBroken(file, e.error, quiet);
        return nullptr;
    }
    CacheEntry entry;
    entry.mtime = mtime;
    entry.size = size;
    std::string text;
    if (!Files::readWholeFile(path, text))
        entry.error = "scene file \"" + file + "\": cannot be read";
    else
        entry.data = parse(file, text, entry.error);
    // Stored whether or not parsing worked, in place of any older entry. Those still holding the
    // old description keep it through their own pointers.
    cache()[path] = entry;
    if (!entry.data) {
        reportBroken(file, entry.error, quiet);
        return nullptr;
    }
    lastErrorText().clear();
    return entry.data;
}

const std::string& SceneFile::lastError() { return lastErrorText(); }

void SceneFile::clearCache() {
    // Comes first: otherwise files read before the clearing would enter the cache at the next
    // load.
    readAheadState().stop();
    cache().clear();
}

// Waits until the whole folder has been read. The results enter the cache at the next load(), not
// here.
void SceneFile::finishReadAhead() { readAheadState().finish(); }

void SceneFile::readAhead(const std::string& folder) {
    ReadAhead& r = readAheadState();
    // Assigning to a std::thread that is still joinable ends the program, so an earlier run is
    // stopped and joined first.
    r.stop();
    // Each file is named as a build most likely asks for it, by its name in its search path
    // ("B.csb" for "<folder>/scenes/B.csb"), so that the first load seldom has to rename it.
    const std::vector<std::string> searchPaths = files().searchPaths();
    // The folder and search paths are copied because the thread outlives this call. `r` may be a
    // reference, as it refers to a static.
    r.thread = std::thread([&r, folder, searchPaths] {
#ifdef __linux__
        // Below the main thread, as the picture decoders: on two cores it must not take the
        // first screens' frames.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
        std::vector<std::string> paths;
        Files::listFilesBelow(folder, [&paths](const std::string& p) {
            if (p.size() > 4 && p.compare(p.size() - 4, 4, ".csb") == 0) paths.push_back(p);
        });
        for (const std::string& path : paths) {
            // Asked once per file, so a stop waits for at most the file in hand once the folder
            // has been listed.
            if (r.stopAsked()) return;
            CacheEntry entry;
            entry.readAhead = true;
            std::string text;
            // A broken or unreadable file is left to the load that asks for it, which reports it.
            if (!stamp(path, entry.mtime, entry.size) || !Files::readWholeFile(path, text))
                continue;
            std::string error;
            // Cuts off the folder and the slash after it: for the folder "data",
            // "data/scenes/B.csb" becomes "scenes/B.csb".
            std::string name = path.substr(folder.size() + 1);
            // The first search path that fits is removed: "scenes" turns "scenes/B.csb" into
            // "B.csb". Testing for the slash keeps it from matching "scenes2/B.csb".
            for (const std::string& sp : searchPaths)
                if (name.size() > sp.size() && name.compare(0, sp.size(), sp) == 0 &&
                    name[sp.size()] == '/') {
                    name.erase(0, sp.size() + 1);
                    break;
                }
            entry.data = parse(name, text, error);
            if (!entry.data) continue;
            // Locked only to hand over the result; reading and parsing run without the lock, so
            // the main thread is not held up by them.
            std::lock_guard<std::mutex> lock(r.mutex);
            r.done.emplace_back(path, std::move(entry));
        }
    });
}

NodePtr SceneFile::createNode(const std::string& file) {
    auto data = load(file);
    // The caller gets an empty node instead of null; load() has already logged why.
    if (!data) return Node::create();
    BuildState state;
    // The outermost file counts as open too, so a file that names itself directly is caught at
    // once.
    state.open.push_back(files().canonicalPath(file));
    return build(data->root, file, state);
}

TimelinePtr SceneFile::createTimeline(const std::string& file) {
    auto data = load(file);
    if (!data) {
        // A timeline without animations, tracks or events, still carrying the name that was asked
        // for.
        auto empty = std::make_shared<TimelineData>();
        empty->file = file;
        return Timeline::create(empty);
    }
    return Timeline::create(data->timeline);
}

}  // namespace qm
