// The page's actions for the game and the keys the page keeps: the queue the
// buttons fill and the game empties one action a frame, the key that opens
// the guide, and where Tab goes inside a dialog.

// `wake` is called with each action queued: an idle game sleeps until
// something happens, and an action is something. `known`, when given, lists
// the actions the game takes (the facts' `actions`: start, continue, today,
// next, menu, stop); any other is refused here, where a mistyped one shows.
export function createActionQueue(wake, known) {
  var queued = [];
  return {
    send: function (action) {
      if (!action) return;
      if (Array.isArray(known) && known.indexOf(action) < 0) {
        throw new Error('the game takes no page action "' + action + '"');
      }
      queued.push(action);
      wake();
    },
    // Each queued action is handed over once; "" when there is none.
    consume: function () {
      return queued.length > 0 ? queued.shift() : '';
    }
  };
}

// I, without a modifier, whatever the keyboard's layout types with it.
export function isGuideKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return false;
  return event.code === 'KeyI' || event.key === 'i' || event.key === 'I';
}

// A dialog keeps Tab inside itself: from its last control Tab goes to the
// first, from its first (or its text) Shift+Tab to the last, and from its
// text Tab to the first. Gives the index of the control to focus among
// `count`, with the focus at `at` (-1: on none of them), or -1 where the
// browser's own step stays inside.
export function tabStep(count, at, shift) {
  if (count === 0) return -1;
  if (shift && at <= 0) return count - 1;
  if (!shift && (at === -1 || at === count - 1)) return 0;
  return -1;
}
