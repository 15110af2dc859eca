// The page-side half of engine/platform/web/web_side.cpp, linked with --js-library.
mergeInto(LibraryManager.library, {
  $qmWeb: {
    ready: false,
    syncing: false,
    again: false,
    folder: '',
    pendingTab: '',  // an address waiting for the touch that asked for it to lift
  },

  // SDL's audio calls the last two from its own JavaScript; the first of them resumes the
  // sound at the first touch, as browsers allow no sooner.
  qm_web_mount__deps: ['$qmWeb', '$autoResumeAudioContext', '$dynCall'],
  qm_web_mount: function(folder) {
    qmWeb.folder = UTF8ToString(folder);
    try {
      FS.mkdirTree(qmWeb.folder);
      FS.mount(IDBFS, {}, qmWeb.folder);
    } catch (e) {
      console.log('qm-log data folder: IndexedDB is not available (' + e + '); settings last this visit only');
      qmWeb.ready = true;
      return;
    }
    FS.syncfs(true, function(err) {
      if (err) console.log('qm-log data folder: could not load the saved settings (' + err + ')');
      qmWeb.ready = true;
    });
    // A tab that is hidden or closed runs no more frames: what waits to be saved goes now.
    var leaving = function() { Module['_qm_web_page_leaving'](); };
    addEventListener('pagehide', leaving);
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') leaving();
    });
  },

  qm_web_data_ready__deps: ['$qmWeb'],
  qm_web_data_ready: function() { return qmWeb.ready ? 1 : 0; },

  // One sync at a time; writes during a sync are covered by one more after it.
  qm_web_sync__deps: ['$qmWeb'],
  qm_web_sync: function() {
    if (!qmWeb.folder) return;
    if (qmWeb.syncing) { qmWeb.again = true; return; }
    qmWeb.syncing = true;
    FS.syncfs(false, function done(err) {
      if (err) {
        console.log('qm-log data folder: saving to IndexedDB failed (' + err + ')');
        // Said by the game as a save that did not reach the disk; the next sync copies all.
        Module['_qm_web_sync_failed']();
      } else {
        console.log('qm-synced');
      }
      if (qmWeb.again) {
        qmWeb.again = false;
        FS.syncfs(false, done);
        return;
      }
      qmWeb.syncing = false;
    });
  },

  qm_web_query: function(name) {
    var v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  qm_web_download: function(path, name) {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    var fileName = UTF8ToString(name);
    var url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = fileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    console.log('qm-download ' + fileName + ' ' + bytes.length);
    return 1;
  },

  // A browser opens a tab only while the player's gesture is fresh, and a touch only counts
  // once the finger lifts: the game answers a touch as it comes down, often in a frame before
  // the lift, where the tab would be blocked. Such an address waits for the lift (the newest
  // one, if several wait).
  qm_web_open_tab__deps: ['$qmWeb'],
  qm_web_open_tab: function(url) {
    var open = function(address) {
      var w = window.open(address, '_blank', 'noopener');
      if (w) w.opener = null;
    };
    var address = UTF8ToString(url);
    var activation = navigator.userActivation;
    if (!activation || activation.isActive) return open(address);
    if (!qmWeb.pendingTab) {
      var lifted = function() {
        var waiting = qmWeb.pendingTab;
        qmWeb.pendingTab = '';
        ['touchend', 'pointerup', 'keyup'].forEach(function(type) {
          window.removeEventListener(type, lifted, true);
        });
        if (waiting) open(waiting);
      };
      ['touchend', 'pointerup', 'keyup'].forEach(function(type) {
        window.addEventListener(type, lifted, true);
      });
    }
    qmWeb.pendingTab = address;
  },

  // Only addresses the browser itself reads as http or https are handed to it: anything else
  // would throw inside emscripten's Fetch instead of failing the request.
  qm_web_url_ok: function(url) {
    try {
      var p = new URL(UTF8ToString(url)).protocol;
      return p === 'http:' || p === 'https:' ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // Emscripten's Fetch keeps each request's XMLHttpRequest in Fetch.xhrs[id - 1] (this
  // version), and closing a fetch does not stop it: the transport stops it here first, so
  // that none of its events arrives after the close.
  qm_web_fetch_abort__deps: ['$Fetch'],
  qm_web_fetch_abort: function(id) {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
  },

  // The address that answered, after the browser's redirects.
  qm_web_fetch_final_url__deps: ['$Fetch'],
  qm_web_fetch_final_url: function(id) {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr || !xhr.responseURL) return 0;
    var n = lengthBytesUTF8(xhr.responseURL) + 1, p = _malloc(n);
    stringToUTF8(xhr.responseURL, p, n);
    return p;
  },

  qm_web_page_started: function() {
    if (Module.qmStarted) Module.qmStarted();
  },

  qm_web_goodbye: function() {
    if (Module.qmGoodbye) Module.qmGoodbye();
  },

  qm_web_window_size: function(w, h) {
    HEAP32[w >> 2] = window.innerWidth | 0;
    HEAP32[h >> 2] = window.innerHeight | 0;
  },
});

mergeInto(LibraryManager.library, {
  // Console lines from the game, collected during a browser frame (or any other event) and
  // printed together once it ends, as one message with a line each: a console call per line
  // is slow, the more so with a debugger or a test driver listening.
  $qmConsole: {lines: [], queued: false},
  qm_web_console__deps: ['$qmConsole', 'qm_web_console_flush'],
  qm_web_console: function(text) {
    qmConsole.lines.push(UTF8ToString(text));
    if (qmConsole.queued) return;
    qmConsole.queued = true;
    queueMicrotask(_qm_web_console_flush);
  },
  qm_web_console_flush__deps: ['$qmConsole'],
  qm_web_console_flush: function() {
    qmConsole.queued = false;
    if (!qmConsole.lines.length) return;
    var text = qmConsole.lines.join('\n');
    qmConsole.lines = [];
    console.log(text);
  },

  // Each picture of `shot` as "qm-shot NAME data:image/png;base64,...".
  qm_web_print_shots: function(dir) {
    var d = UTF8ToString(dir), names = [];
    try { names = FS.readdir(d); } catch (e) { return; }
    names.sort().forEach(function(n) {
      if (!/\.png$/.test(n)) return;
      var bytes = FS.readFile(d + '/' + n), s = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      console.log('qm-shot ' + n + ' data:image/png;base64,' + btoa(s));
    });
  },
});
