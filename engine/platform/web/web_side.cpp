#include "engine/platform/web/web_side.h"

#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/desktop/gallery.h"
#include "engine/platform/desktop/url_opener.h"

extern "C" {
// page.js
void qm_web_mount(const char* folder);
int qm_web_data_ready();
void qm_web_sync();
char* qm_web_query(const char* name);  // malloc'd, null when absent
int qm_web_download(const char* path, const char* name);
void qm_web_open_tab(const char* url);
void qm_web_page_started();
void qm_web_goodbye();
void qm_web_window_size(int* w, int* h);
}

// page.js, when copying the data folder to IndexedDB failed.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_web_sync_failed() {
    qm::reportSaveFailure("settings", "IndexedDB");
}

namespace qm::web {

void mountDataFolder(const std::string& folder) { qm_web_mount(folder.c_str()); }
bool dataReady() { return qm_web_data_ready() != 0; }
void syncDataFolder() { qm_web_sync(); }

std::string queryValue(const std::string& name) {
    char* v = qm_web_query(name.c_str());
    if (!v) return "";
    std::string s(v);
    std::free(v);
    return s;
}

bool hasQuery(const std::string& name) {
    char* v = qm_web_query(name.c_str());
    std::free(v);
    return v != nullptr;
}

bool offerDownload(const std::string& path, const std::string& downloadName) {
    return qm_web_download(path.c_str(), downloadName.c_str()) != 0;
}

void pageStarted() { qm_web_page_started(); }
void showGoodbye() { qm_web_goodbye(); }
void windowSize(int& w, int& h) { qm_web_window_size(&w, &h); }

}  // namespace qm::web

// What the desktop's Java side hands to the desktop, done the browser's way.
namespace qm::desktop {

std::string savePhoto() {
    const std::string source = files().getWritablePath() + "/GalleryImageName.png";
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", std::localtime(&now));
    const std::string name = std::string("Quillmoor-photo-") + stamp + ".png";
    if (!web::offerDownload(source, name)) {
        qm::log("photo: %s could not be read; nothing was offered", source.c_str());
        return "";
    }
    qm::log("photo: offered as the download %s", name.c_str());
    return name;
}

namespace {

// The store's own addresses become its web pages, which a browser can open: "market://details?
// id=ID" the app's page, "market://search?q=WORDS" the search. The query is kept to characters
// that cannot end it or start another part of the address.
std::string storeWebPage(const std::string& url) {
    struct Kind {
        const char *from, *to;
    };
    static const Kind kinds[] = {
        {"market://details?id=", "https://play.google.com/store/apps/details?id="},
        {"market://search?q=", "https://play.google.com/store/search?c=apps&q="},
    };
    for (const Kind& k : kinds) {
        const std::string from = k.from;
        if (url.compare(0, from.size(), from) != 0) continue;
        std::string out = k.to;
        for (unsigned char c : url.substr(from.size())) {
            if (std::isalnum(c) || std::strchr("-._~:+", c)) {
                out += char(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    }
    return "";
}

}  // namespace

void openAddress(const std::string& url) {
    // Pages shipped with the content are served beside the game, under content/.
    const std::string root = "file://" + files().contentRoot() + "/";
    std::string target = url;
    // A shipped page stays inside the content: no ".." may climb out of it.
    if (url.compare(0, root.size(), root) == 0 && url.find("..") == std::string::npos)
        target = "content/" + url.substr(root.size());
    else if (const std::string store = storeWebPage(url); !store.empty())
        target = store;
    else if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) {
        qm::log("url: %s is not a web address; not opened", url.c_str());
        return;
    }
    for (unsigned char c : target)
        if (c < 0x20 || c == 0x7f) {
            qm::log("url: an address with a control character is not opened");
            return;
        }
    qm::log("url: opening %s in a new tab", target.c_str());
    qm_web_open_tab(target.c_str());
}

}  // namespace qm::desktop
