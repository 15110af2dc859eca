// The network back-end on libcurl: one worker thread drives every transfer at once.
#pragma once

#include <memory>

#include "engine/net/http.h"

namespace qm {

std::unique_ptr<net::Transport> makeCurlTransport();

}  // namespace qm
