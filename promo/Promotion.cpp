#include "promo/Promotion.h"

#include <dirent.h>

#include <cstdio>
#include <memory>

#include "app/Keys.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/runner.h"
#include "engine/core/settings.h"
#include "engine/core/texture.h"

using namespace qm;

namespace promo {

namespace {

std::unique_ptr<Promotion>& slot() {
    static std::unique_ptr<Promotion> p;
    return p;
}

const char* kExitLoader = "exitLoader";
const char* kPromotionLoader = "promotionLoader";
const char* kThumbLoader = "thumbLoader";

// Used both for the path stored in the settings and for the download target, so the two agree as
// long as the same file name is passed.
std::string writable(const char* name) { return files().getWritablePath() + "/" + name; }

// A picture whose flag goes down is of no more use: it goes from the disk with it, so a failed
// download never leaves an older run's picture lying in the data folder.
void markPictureMissing(const char* flagKey, const char* name) {
    settings().setBoolForKey(flagKey, false);
    std::remove(writable(name).c_str());
}

}  // namespace

// Trailing slashes are dropped because the list paths begin with one: "host//" becomes "host".
std::string serverAddress() {
    std::string s = settings().getStringForKey(keys::promoServer, "");
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

void getList(const char* path, net::HttpClient::Done done) {
    const std::string server = serverAddress();
    if (server.empty()) {
        // As a request that found no network: no response, on a later frame.
        runner().postToMainThread([done] {
            if (done) done(net::Response{});
        });
        return;
    }
    net::HttpClient::getInstance().get(server + path, kRequestTag, std::move(done));
}

namespace {

// A run that ended in the middle of a download leaves its temporary file: it goes at the
// start of the next run, before anything is downloaded again.
void removeLeftOverParts() {
    const std::string dir = files().getWritablePath();
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    // Names are collected first and removed after closedir, so the directory does not change while
    // it is being read.
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        for (const char* picture :
             {"exitImage.png.part-", "adImage.png.part-", "newImage.png.part-"})
            if (name.rfind(picture, 0) == 0) stale.push_back(dir + "/" + name);
    }
    closedir(d);
    for (const std::string& path : stale) std::remove(path.c_str());
}

}  // namespace

// Leftovers are cleared here because no download of this instance can have started yet; doing it
// later could delete a temporary file in use.
Promotion::Promotion() {
    removeLeftOverParts();
    downloader_.onSuccess = [this](const std::string& url, const std::string& path,
                                   const std::string& batch) { successCallback(url, path, batch); };
    downloader_.onError = [this](const net::DownloadError& e) { errorCallback(e); };
}

Promotion* Promotion::instance() {
    // The constructor is private, so std::make_unique could not be used here.
    if (!slot()) slot().reset(new Promotion());
    return slot().get();
}

// Also releases alive_, which turns list answers still under way into no-ops.
void Promotion::destroyInstance() { slot().reset(); }

void Promotion::callForLinks() {
    // The requests can outlive this instance, so each completion tests this weak pointer before it
    // touches the captured this.
    std::weak_ptr<int> alive = alive_;
    if (!settings().getBoolForKey(keys::downloadExitImageComplete, false))
        getList(kExitListPath, [this, alive](const net::Response& r) {
            if (!alive.expired()) onHttpRequestCompleted(r);
        });
    // The promotion list is skipped only when both flags are set. A failed list request clears
    // laodingImages, so the next call asks for this list again even if the large picture is
    // already complete.
    if (!(settings().getBoolForKey(keys::downloadAdImageComplete, false) &&
          settings().getBoolForKey(keys::laodingImages, false)))
        getList(kPromotionListPath, [this, alive](const net::Response& r) {
            if (!alive.expired()) onHttpRequestCompleted2(r);
        });
}

void Promotion::onHttpRequestCompleted(const net::Response& response) {
    // Status 0, the answer when no server is set, also ends here; the list stored earlier is kept.
    if (response.status != 200) {
        settings().setBoolForKey(keys::laodingImages, false);
        return;
    }
    settings().setStringForKey(keys::rulesExitMetaResponce, response.body);
    exit_ = parseExitList(settings().getStringForKey(keys::rulesExitMetaResponce, ""));
    downLoadImageExit();
}

void Promotion::onHttpRequestCompleted2(const net::Response& response) {
    if (response.status != 200) {
        settings().setBoolForKey(keys::laodingImages, false);
        return;
    }
    // The text is stored before it is checked, so a list refused below still replaces the stored
    // text, while the three stored numbers keep their old values.
    settings().setStringForKey(keys::rulesMetaResponce, response.body);
    promotion_ = parsePromotionList(settings().getStringForKey(keys::rulesMetaResponce, ""));
    // A list that is not nine fields long tells nothing: the stored values stay as they are.
    if (!promotion_.ok) return;
    settings().setIntegerForKey(keys::useCase, promotion_.useCase);
    settings().setIntegerForKey(keys::load, promotion_.load);
    settings().setIntegerForKey(keys::show, promotion_.show);
    // An empty address starts nothing and leaves that picture's flag and path as they were.
    if (!promotion_.thumbUrl.empty()) downLoadImageThumb();
    if (!promotion_.pictureUrl.empty()) downLoadImagePro();
}

void Promotion::downLoadImageExit() {
    if (exitStarted_ || exit_.imageUrl.empty()) return;
    exitStarted_ = true;
    markPictureMissing(keys::downloadExitImageComplete, "exitImage.png");
    settings().setStringForKey(keys::exitImagePath, writable("exitImage.png"));
    downloadImageFromUrl({exit_.imageUrl}, {"exitImage.png"}, kExitLoader, kExitSheetSize,
                         kExitSheetSize);
}

void Promotion::downLoadImagePro() {
    if (proStarted_) return;
    proStarted_ = true;
    markPictureMissing(keys::downloadAdImageComplete, "adImage.png");
    settings().setStringForKey(keys::adImagePath, writable("adImage.png"));
    downloadImageFromUrl({promotion_.pictureUrl}, {"adImage.png"}, kPromotionLoader,
                         kLargePictureWidth, kLargePictureHeight);
}

void Promotion::downLoadImageThumb() {
    if (thumbStarted_) return;
    thumbStarted_ = true;
    markPictureMissing(keys::downloadThumbImageComplete, "newImage.png");
    settings().setStringForKey(keys::newImagePath, writable("newImage.png"));
    downloadImageFromUrl({promotion_.thumbUrl}, {"newImage.png"}, kThumbLoader, kThumbSheetSize,
                         kThumbSheetSize);
}

void Promotion::downloadImageFromUrl(const std::vector<std::string>& urls,
                                     const std::vector<std::string>& names,
                                     const std::string& batchId, int width, int height) {
    settings().setBoolForKey(keys::laodingImages, true);
    std::vector<net::DownloadUnit> units;
    // Addresses and names are paired by position, and the shorter list decides: two addresses with
    // one name give one unit.
    for (size_t i = 0; i < urls.size() && i < names.size(); ++i)
        units.push_back({urls[i], writable(names[i].c_str()), width, height});
    downloader_.startBatch(units, batchId);
}

void Promotion::successCallback(const std::string& url, const std::string& path,
                                const std::string& batchId) {
    // Counts ended downloads, failed ones included, since errorCallback raises it too.
    ++finished_;
    // A picture of the same name shown earlier in the run must be read anew.
    textures().removeTextureForKey(path);
    if (batchId == kExitLoader) settings().setBoolForKey(keys::downloadExitImageComplete, true);
    if (batchId == kPromotionLoader) settings().setBoolForKey(keys::downloadAdImageComplete, true);
    if (batchId == kThumbLoader) settings().setBoolForKey(keys::downloadThumbImageComplete, true);
}

void Promotion::errorCallback(const net::DownloadError& error) {
    ++finished_;
    // The failed picture is the one of the error's batch (not whichever finished first): its
    // flag goes down, and with it the list that pointed at it.
    if (error.batchId == kExitLoader) {
        settings().setStringForKey(keys::rulesExitMetaResponce, keys::kNothing);
        markPictureMissing(keys::downloadExitImageComplete, "exitImage.png");
    } else if (error.batchId == kPromotionLoader) {
        settings().setStringForKey(keys::rulesMetaResponce, keys::kNothing);
        markPictureMissing(keys::downloadAdImageComplete, "adImage.png");
    } else if (error.batchId == kThumbLoader) {
        markPictureMissing(keys::downloadThumbImageComplete, "newImage.png");
    }
}

}  // namespace promo
