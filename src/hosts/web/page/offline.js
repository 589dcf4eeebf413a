// The page as an app that plays offline: the service worker (sw.js) keeps every file of one
// version of the site in a cache of that version's own. A newer version is fetched in the
// background while a game goes on with the old one; the page then says that it is ready, and
// a reload (the page's button, or the next visit) changes the whole site at once.
'use strict';

(function () {
  const offline = { registration: null, updateReady: false, onUpdateReady: null };
  window.toberickOffline = offline;
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;

  function waitingIsReady(registration) {
    if (!registration.waiting || !navigator.serviceWorker.controller) return;
    offline.updateReady = true;
    if (offline.onUpdateReady) offline.onUpdateReady();
  }

  // The waiting version takes over, and the page reloads with all of its files.
  offline.applyUpdate = function () {
    const waiting = offline.registration && offline.registration.waiting;
    if (!waiting) {
      location.reload();
      return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
    waiting.postMessage('take-over');
  };

  // Looks for a newer version: at the start, when the tab is shown again, and every hour.
  offline.check = function () {
    if (offline.registration) return offline.registration.update().catch(() => {});
    return Promise.resolve();
  };

  offline.ready = navigator.serviceWorker.register('sw.js').then((registration) => {
    offline.registration = registration;
    waitingIsReady(registration);
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing;
      if (!installing) return;
      installing.addEventListener('statechange', () => {
        if (installing.state === 'installed') waitingIsReady(registration);
      });
    });
    document.addEventListener('visibilitychange', () => {
      if (!document.hidden) offline.check();
    });
    setInterval(offline.check, 3600 * 1000);
    return registration;
  }).catch(() => null);  // the game plays on from the network
})();
