// The desktop's photo gallery: the game's "savePhoto" copies its screen capture into the
// user's pictures folder.
#pragma once

#include <string>

namespace qm::desktop {

// Where saved photos go: $QM_PICTURES_DIR (tests), else $XDG_PICTURES_DIR, else the pictures
// folder in the desktop's user-dirs.dirs ("$HOME/..." or an absolute path only), else
// ~/Pictures; then the game's own sub-folder "Quillmoor".
std::string photoFolder();

// Copies the file `source` into `folder` (made when missing) as "Quillmoor-<stamp>.png", or
// "Quillmoor-<stamp>-2.png" and so on when that name is taken: an existing file is never
// replaced. The copy is written and synced under a hidden temporary name first, so the final
// name only ever holds a whole photo. Returns the new file's path, "" when nothing was saved.
std::string copyPhotoInto(const std::string& source, const std::string& folder,
                          const std::string& stamp);

// "savePhoto": "GalleryImageName.png" from the writable directory into photoFolder(), stamped
// with the local date and time. Returns the new path or "".
std::string savePhoto();

}  // namespace qm::desktop
