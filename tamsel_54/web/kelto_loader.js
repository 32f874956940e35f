// The loader: the typeface, the game's module object, its script and wasm
// asked for once the menu is on screen, and the service worker registered
// once the game runs.

var FAILED = '게임을 불러오지 못했습니다. 페이지를 새로 고쳐 주세요.';

// The typeface is loaded once, for the page's text and for the game's
// canvas (the game asks for the file's bytes when it starts). Gives the
// promise of the file's bytes.
export function fetchTypeface(win) {
  var fontFile = win.fetch('TamselGothic-Bold.ttf', { credentials: 'same-origin' })
    .then(function (response) {
      if (!response.ok) throw new Error('TamselGothic-Bold.ttf: ' + response.status);
      return response.arrayBuffer();
    });
  fontFile.then(function (bytes) {
    // A copy: the game takes the file as well.
    var face = new win.FontFace('TamselGothic', bytes.slice(0), { weight: '400 900' });
    win.document.fonts.add(face);
    return face.load();
  }).catch(function () {
    // The page's text keeps the device's own Korean typeface.
  });
  return fontFile;
}

// The game's module object (window.Module), on `canvas`; a game that cannot
// start shows the menu with the failure.
export function gameModule(win, canvas, menu, menuStatus) {
  win.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () { win.performance.mark('kelto-runtime-ready'); },
    onAbort: function () {
      menu.hidden = false;
      menuStatus.textContent = FAILED;
    }
  };
  return win.Module;
}

// ---- Offline ---------------------------------------------------------------
// After one visit the game starts with no network (and can be added to a
// tablet's home screen): the service worker keeps every file of the build.
// It is registered once the game runs: installing fetches every file of
// the build a second time, which must not compete with the first start.
var offlineAsked = false;
export function registerOffline(win) {
  var nav = win.navigator;
  if (offlineAsked || !('serviceWorker' in nav) || !win.isSecureContext) return;
  offlineAsked = true;
  nav.serviceWorker.register('sw.js').catch(function () {
    // Without it the page still works online.
  });
}

// Fetches and compiles the wasm file, streaming: the browser compiles it
// on threads of its own as it arrives, so the page goes on answering. A
// host that sends it with another type than application/wasm only costs
// the streaming. It is asked for with the game's script and compiled
// while that script loads and runs.
function compileGame(win) {
  var url = new URL('tamsel_54.wasm', win.document.baseURI).href;
  var fromBytes = function () {
    return win.fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      return response.arrayBuffer();
    }).then(function (bytes) { return WebAssembly.compile(bytes); });
  };
  var compiled = typeof WebAssembly.compileStreaming === 'function'
    ? WebAssembly.compileStreaming(win.fetch(url, { credentials: 'same-origin' })).catch(fromBytes)
    : fromBytes();
  return compiled.then(function (module) {
    win.performance.mark('kelto-wasm-compiled');
    return module;
  });
}

// `after` says what the game waited for: "menu-presented" (a frame with
// the menu was presented), "hidden" (a page in the background, which gets
// no frames) or "returning" (no wait). The mark is the page's own record
// of the order, read by the loading test and the start-up benchmark.
function loader(win, fontFile) {
  var gameAsked = false;
  return function loadGame(after) {
    if (gameAsked) return;
    gameAsked = true;
    win.performance.mark('kelto-game-requested', { detail: { after: after } });
    var compiled = compileGame(win);
    fontFile.catch(function (e) { win.Module.onAbort(e); });
    win.Module.instantiateWasm = function (imports, receiveInstance) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          // The runtime starts in a task of its own, after the one that made
          // the instance.
          setTimeout(function () { receiveInstance(instance, module); }, 0);
        });
      }).catch(function (e) { win.Module.onAbort(e); });
      return {};
    };
    var script = win.document.createElement('script');
    script.src = 'tamsel_54.js';
    script.onerror = win.Module.onAbort;
    win.document.body.appendChild(script);
  };
}

// On a first visit the menu is on screen before the game's files are asked
// for: on a slow phone the game takes seconds to arrive, and the page shows
// the menu and says it is loading meanwhile. The browser reports the first
// frame with text (the menu's, the first text the page shows) once that
// frame is on screen; where it does not report paints, an animation
// frame's callback runs before that frame is drawn, so the second one runs
// once the first, with the menu, was presented. A page in the background
// gets no frames and loads the game after a moment all the same; a
// visible page waits for its frames however long a busy machine makes it
// wait.
function whenMenuPresented(win, loadGame) {
  var doc = win.document;
  var presented = function () {
    win.performance.mark('kelto-menu-presented');
    loadGame('menu-presented');
  };
  var types = (win.PerformanceObserver && win.PerformanceObserver.supportedEntryTypes) || [];
  if (types.indexOf('paint') < 0) {
    win.requestAnimationFrame(function () { win.requestAnimationFrame(presented); });
  } else {
    var observer = new win.PerformanceObserver(function (list) {
      if (list.getEntriesByName('first-contentful-paint').length === 0) return;
      observer.disconnect();
      // A page that says it is in the background is not looked at, even
      // if it was drawn: it waits as such a page does (below).
      if (doc.visibilityState !== 'hidden') presented();
    });
    observer.observe({ type: 'paint', buffered: true });
  }
  var hiddenTimer = null;
  function whileHidden() {
    if (doc.visibilityState !== 'hidden') {
      clearTimeout(hiddenTimer);
      hiddenTimer = null;
    } else if (hiddenTimer === null) {
      hiddenTimer = setTimeout(function () {
        if (doc.visibilityState === 'hidden') loadGame('hidden');
      }, 500);
    }
  }
  doc.addEventListener('visibilitychange', whileHidden);
  whileHidden();
}

// Loads the game: at once on a visit after the first, which has every file
// from the service worker's cache; otherwise once the menu is presented.
export function loadGameWhenShown(win, fontFile, returning) {
  var loadGame = loader(win, fontFile);
  if (returning) {
    loadGame('returning');
  } else {
    whenMenuPresented(win, loadGame);
  }
}
