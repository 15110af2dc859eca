// The network back-end in the browser: emscripten's Fetch (the browser's own HTTP) behind the
// same transport as libcurl on the desktop, with the same limits and checks.
//
// - No threads: every transfer runs on the page's main loop and `done` is called from the
//   browser's callbacks (or from cancel() and the destructor), once per started transfer.
// - Only http and https addresses the browser can parse are asked for.
// - The connection time-out counts until the answer's headers arrive; the whole-transfer
//   time-out, the low-speed limit and the size cap (the announced length and the bytes
//   received so far) are checked while the body arrives, and the transfer is aborted at once.
// - The browser follows redirects itself (its own limit); one that changed the scheme of the
//   first address fails the transfer, as on the desktop.
// - A whole answer of any status is a completed transfer with that status and its body;
//   no answer at all (refused, cut, blocked by the browser) is status 0 with an error.
#pragma once

#include <memory>

#include "engine/net/http.h"

namespace qm::web {

std::unique_ptr<net::Transport> makeFetchTransport();

}  // namespace qm::web
