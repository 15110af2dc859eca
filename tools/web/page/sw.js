// Keeps the game's files so that it starts with no network after the first visit. The build
// writes the version into CACHE, so a new build replaces the old files.
const CACHE = 'quillmoor-@VERSION@';
const FILES = ['./', 'index.html', 'quillmoor.js', 'quillmoor.wasm', 'quillmoor.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', e => {
  e.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', e => {
  e.waitUntil(caches.keys()
      .then(keys => Promise.all(keys.filter(k => k !== CACHE).map(k => caches.delete(k))))
      .then(() => self.clients.claim()));
});
// Only our own files; the page's address with a query is the same page.
self.addEventListener('fetch', e => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  e.respondWith(caches.match(e.request, {ignoreSearch: url.pathname.endsWith('/') ||
                                         url.pathname.endsWith('index.html')})
      .then(hit => hit || fetch(e.request)));
});
