/*
 * Start-up choices live in file-scope variables behind plain getters and setters. Nothing locks
 * them, and a getter's returned reference shows a later set at once.
 */
#include "engine/platform/options.h"

namespace qm {

namespace {
std::string g_adsMode = "none";
bool g_verbose = false;
SurfaceAttributes g_surface;
}  // namespace

const std::string& desktopAdsMode() { return g_adsMode; }
void setDesktopAdsMode(const std::string& mode) { g_adsMode = mode; }

bool platformVerbose() { return g_verbose; }
void setPlatformVerbose(bool on) { g_verbose = on; }

void setSurfaceAttributes(const SurfaceAttributes& a) { g_surface = a; }
const SurfaceAttributes& surfaceAttributes() { return g_surface; }

}  // namespace qm
