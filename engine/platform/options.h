// Desktop start-up choices that parts of the platform read after the command line is parsed.
#pragma once

#include <string>

namespace qm {

// `--ads none|simulated`: whether the desktop stand-in for the Java side answers ad requests.
const std::string& desktopAdsMode();
void setDesktopAdsMode(const std::string& mode);

// `--verbose`: platform notes (which renderer was chosen) go to standard error.
bool platformVerbose();
void setPlatformVerbose(bool on);

// The rendering surface the application asks for before the view exists (bits per channel,
// depth and stencil). The SDL window applies it when it creates its OpenGL surface.
struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};
void setSurfaceAttributes(const SurfaceAttributes& a);
const SurfaceAttributes& surfaceAttributes();

}  // namespace qm
