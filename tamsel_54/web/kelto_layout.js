// The page's layout arithmetic: which canvas a viewport gets, where the
// stage sits in the viewport and at what scale, and the point a pointer or
// touch event names. No element is touched here; kelto_page.js applies it.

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
