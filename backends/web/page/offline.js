// The site kept by a service worker (service-worker.js), so that the page loads and plays
// with no network. A new build's worker waits until this page has not yet started a game,
// then takes over and the page loads again from the new build's files alone.
'use strict';

(() => {
  const page = window.zorbPage;
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const container = navigator.serviceWorker;
  const hadWorker = Boolean(container.controller);
  page.offline = 'registering';

  // Taken over only before a game starts: a game in progress keeps the files it began with.
  function takeOverWhenIdle(worker) {
    // Else the next load takes it over.
    if (worker && (page.state === 'waiting' || page.state === 'loading')) worker.postMessage('take-over');
  }
  container.addEventListener('controllerchange', () => {
    // The first worker of a site controls the next load; a new one reloads the page.
    if (hadWorker && (page.state === 'waiting' || page.state === 'loading')) location.reload();
  });
  container.register('service-worker.js').then((registration) => {
    page.offline = 'registered';
    takeOverWhenIdle(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed' && container.controller) takeOverWhenIdle(worker);
      });
    });
    return container.ready;
  }).then(() => { page.offline = 'ready'; }).catch((error) => {
    page.offline = 'failed';
    console.warn('the page cannot be kept for offline play', error);
  });
})();
