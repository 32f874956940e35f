// The browser build's service worker: it keeps every file of the build, so
// that after one visit the game starts with no network at all. Each build
// has its own cache (the version is made from the files' contents); a new
// build's worker fetches its files afresh and removes the old cache when it
// takes over.
//
// Afresh means past the browser's HTTP cache too: a server may let it keep
// the old build's files for a year, and a new worker filling its cache from
// there would mix the new build's files with the old one's.
'use strict';

var CACHE = 'tamsel_54-@VERSION@';
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (file) {
      return new Request(file, { cache: 'reload' });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) {
      return key.indexOf('tamsel_54-') === 0 && key !== CACHE;
    }).map(function (key) {
      return caches.delete(key);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The build's own files from the cache, anything else from the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true });
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});
