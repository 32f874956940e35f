// The page's layout: which canvas a viewport gets, where the stage sits in
// the viewport and at what scale, and the point a pointer or touch event
// names (the arithmetic, exported for the tests), and the stage that applies
// them and keeps the canvas metrics the game reads current.

// A viewport taller than wide gets the upright canvas, any other the
// sideways one (`canvases`: { sideways, upright }, each { width, height }).
export function canvasFor(viewportWidth, viewportHeight, canvases) {
  return viewportHeight > viewportWidth ? canvases.upright : canvases.sideways;
}

// The whole canvas in view, as large as the viewport allows, centred; a
// viewport with no size yet keeps the scale at 1.
export function stagePlacement(viewportWidth, viewportHeight, size) {
  var scale = Math.min(viewportWidth / size.width, viewportHeight / size.height);
  if (!(scale > 0)) scale = 1;
  return {
    scale: scale,
    left: (viewportWidth - size.width * scale) / 2,
    top: (viewportHeight - size.height * scale) / 2
  };
}

// The point of a mouse, pointer or touch event, null when it names none
// (a touch list emptied, a synthetic event without coordinates).
export function eventPoint(event) {
  var point = event;
  if (event.touches !== undefined) {
    point = event.touches[0] || event.changedTouches[0];
    if (!point) return null;
  }
  if (typeof point.clientX !== 'number' || typeof point.clientY !== 'number') return null;
  return { clientX: point.clientX, clientY: point.clientY };
}

// The stage (#stage, with #canvas in it) laid out for the viewport, now and
// on every change; `metrics` (window.__keltoCanvasMetrics) holds the
// canvas's place, the viewport's size and the last pointer's point. Gives
// the canvas chosen last.
export function createStage(win, canvases, metrics) {
  var doc = win.document;
  var canvas = doc.getElementById('canvas');
  var stage = doc.getElementById('stage');
  var chosen = null;

  function updateCanvasRect() {
    var rect = canvas.getBoundingClientRect();
    metrics.left = rect.left;
    metrics.top = rect.top;
    metrics.width = rect.width;
    metrics.height = rect.height;
    metrics.viewportWidth = win.innerWidth;
    metrics.viewportHeight = win.innerHeight;
  }

  // A viewport taller than wide gets the upright canvas; the game reads the
  // same viewport size from the metrics and lays itself out for it (and
  // sizes the canvas's bitmap), keeping its state.
  function chooseCanvas(vw, vh) {
    var size = canvasFor(vw, vh, canvases);
    if (size === chosen) return;
    chosen = size;
    doc.body.classList.toggle('upright', size === canvases.upright);
    doc.documentElement.style.setProperty('--canvas-width', size.width + 'px');
    doc.documentElement.style.setProperty('--canvas-height', size.height + 'px');
  }

  function layout() {
    var vw = win.innerWidth;
    var vh = win.innerHeight;
    chooseCanvas(vw, vh);
    var at = stagePlacement(vw, vh, chosen);
    stage.style.transform = 'translate(' + at.left + 'px, ' + at.top + 'px) scale(' + at.scale + ')';
    stage.style.setProperty('--ui-scale', String(at.scale));
    updateCanvasRect();
  }

  // Capture phase on window: the metrics hold this event's position before
  // the game's own listeners on the canvas see it.
  function recordPointer(event) {
    var point = eventPoint(event);
    if (!point) return;
    metrics.clientX = point.clientX;
    metrics.clientY = point.clientY;
    updateCanvasRect();
  }
  ['pointerdown', 'pointermove', 'pointerup', 'mousedown', 'touchstart', 'touchmove'].forEach(
    function (type) {
      win.addEventListener(type, recordPointer, { capture: true, passive: true });
    });
  win.addEventListener('resize', layout);
  win.addEventListener('orientationchange', layout);
  if (win.visualViewport) win.visualViewport.addEventListener('resize', layout);

  return { layout: layout };
}
