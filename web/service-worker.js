// Keeps every file of the page in the browser's cache once it has loaded, so that the page works
// offline. build-web.sh writes the build's content hash below; a new build replaces the old cache.
const build = '@BUILD@';
const cacheName = 'tessaquorbine-' + build;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = await (await fetch('files.json', { cache: 'no-cache' })).json();
    const cache = await caches.open(cacheName);
    await cache.addAll(['./', ...files.map((f) => f.split('/').map(encodeURIComponent).join('/'))]);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cached = await caches.match(event.request, { ignoreSearch: true });
    return cached || fetch(event.request);
  })());
});
