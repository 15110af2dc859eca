/*
 * Ends the run and finds the privacy page. With no handler set, quitGame flushes settings and
 * closes the trace itself before exiting, while a handler takes over all of that.
 */
#include "promo/Outside.h"

#include <cstdlib>

#include "app/Keys.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"

using namespace qm;

namespace promo {

namespace {

std::function<void()>& quitHandler() {
    static std::function<void()> h;
    return h;
}

}  // namespace

void setQuitHandler(std::function<void()> handler) { quitHandler() = std::move(handler); }

void quitGame() {
    if (quitHandler()) {
        quitHandler()();
        return;
    }
    settings().flush();
    trace().emit("exit", {{"code", 0}});
    trace().close();
    std::exit(0);
}

std::string privacyPolicyUrl() {
    const std::string stored = settings().getStringForKey(keys::privacyUrl, "");
    if (!stored.empty()) return stored;
    // The shipped page by its full path, so that a browser can open it from anywhere.
    const std::string page = files().canonicalPath("privacy/privacy.html");
    return page.empty() ? "" : "file://" + page;
}

void openPage(const std::string& url) {
    if (!url.empty()) openURL(url);
}

}  // namespace promo
