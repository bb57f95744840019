// Installing the page and playing it offline. Served over http(s), the page names its web app
// manifest and registers the service worker written beside it, which keeps the page for play
// with no network. From file:// it is one file alone and asks for neither.
(function () {
  if (!/^https?:$/.test(location.protocol) || !window.isSecureContext) return;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'zantor.webmanifest';
  document.head.appendChild(manifest);
  if (!('serviceWorker' in navigator)) return;
  // After the load, so the first visit's picture and sound come first.
  addEventListener('load', () => {
    navigator.serviceWorker.register('zantor-sw.js').catch(() => {});
  });
})();
