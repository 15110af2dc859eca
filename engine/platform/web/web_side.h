// The browser's side of the platform: the data folder kept in IndexedDB, photos handed to the
// parent as a download, addresses opened in a new tab, and the page around the canvas.
#pragma once

#include <string>

namespace qm::web {

// Mounts the data folder on IndexedDB and starts loading what an earlier visit saved there;
// dataReady() turns true once it has arrived (or failed, which is logged).
void mountDataFolder(const std::string& folder);
bool dataReady();
// Copies the data folder to IndexedDB (after each settings save). A sync asked for while one
// is under way runs once that one ends; a failed one is logged and reported as a settings save
// that failed (`save-failed`), and the next sync copies the whole folder again.
void syncDataFolder();

// `name=value` from the page's address ("" when absent), and whether `name` is given at all.
std::string queryValue(const std::string& name);
bool hasQuery(const std::string& name);

// Offers the file `path` as a download named `downloadName`; false when it cannot be read.
bool offerDownload(const std::string& path, const std::string& downloadName);

// The page's own parts: the loading note goes, the goodbye picture comes.
void pageStarted();
void showGoodbye();

// The browser window's inner size in CSS pixels.
void windowSize(int& w, int& h);

}  // namespace qm::web
