// The promotion downloader: fetches the exit list and the promotion list from the promotion
// server, keeps them in the stored settings, and downloads the three pictures the exit dialog
// and the main menu's panel show, each at most once per run. Nothing waits for it: readers
// check the stored flags and fall back to their default layouts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/net/http.h"
#include "promo/PromoLists.h"

namespace promo {

// Paths of the two lists on the promotion server, and the request tag they go with.
inline constexpr const char* kExitListPath = "/tarnworks_extra/universal/back_exit.xml";
inline constexpr const char* kPromotionListPath =
    "/tarnworks_extra/universal/start_universal_landscape.txt";
inline constexpr const char* kRequestTag = "Get Response";

// Sizes of the pictures: the exit sheet of four 200 x 200 tiles, the thumbnail sheet of four
// 150 x 150 tiles, and the panel's large picture.
inline constexpr int kExitSheetSize = 400;
inline constexpr int kThumbSheetSize = 300;
inline constexpr int kLargePictureWidth = 600, kLargePictureHeight = 400;

// The stored server address ("" when none is set: then nothing is requested).
std::string serverAddress();
// GET server + path with the list limits; without a server `done` runs at once with no
// response (status 0), as with no network.
void getList(const char* path, qm::net::HttpClient::Done done);

class Promotion {
public:
    static Promotion* instance();
    // Forgets the run (tests): the next instance() starts afresh.
    static void destroyInstance();

    void callForLinks();
    void onHttpRequestCompleted(const qm::net::Response& response);   // exit list
    void onHttpRequestCompleted2(const qm::net::Response& response);  // promotion list
    void downLoadImageExit();
    void downLoadImagePro();
    void downLoadImageThumb();
    void downloadImageFromUrl(const std::vector<std::string>& urls,
                              const std::vector<std::string>& names, const std::string& batchId,
                              int width, int height);
    void successCallback(const std::string& url, const std::string& path,
                         const std::string& batchId);
    void errorCallback(const qm::net::DownloadError& error);
    void progressCallback() {}

    const ExitList& exitList() const { return exit_; }
    const PromotionList& promotionList() const { return promotion_; }
    int finishedDownloads() const { return finished_; }

private:
    Promotion();
    qm::net::Downloader downloader_;
    int finished_ = 0;
    ExitList exit_;
    PromotionList promotion_;
    bool exitStarted_ = false, proStarted_ = false, thumbStarted_ = false;
    // Completions still on their way when the instance goes find it expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace promo
