// The page's service worker: keeps the page, its manifest and icons, so the game starts and
// plays with no network once it has been opened. Each build names its own cache, so a new page
// replaces the old one at the next visit after it is fetched.
const cacheName = 'zantor-@VERSION@';
const files = ['zantor.html', 'zantor.webmanifest', 'zantor-192.png', 'zantor-512.png'];

// Fetched past the browser's HTTP cache: a static host lets the browser keep the old page for
// minutes or hours (max-age, or a guess from Last-Modified), which would fill the new cache.
self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(cacheName)
    .then((c) => c.addAll(files.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// From the cache first: the page never changes under a running game, and needs no network.
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET') return;
  e.respondWith(caches.open(cacheName)
    .then((c) => c.match(e.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(e.request)));
});
