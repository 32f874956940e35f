// The page's own dialogs: the stop question, the guide panel, and the rule
// that keeps Tab inside whichever dialog is open (these two, the settings
// panel of kelto_settings.js, or the game's modal).
import { tabStep } from './kelto_actions.js';

// `page`: send(action), focusCanvas(), guideText(), drawGuide(holder,
// text) and settings() (the settings panel).
export function createDialogs(doc, page) {
  var byId = function (id) { return doc.getElementById(id); };
  var modal = byId('modal');

  // ---- Stopping --------------------------------------------------------------
  // The small stop button asks first; the game stands still while the page
  // asks. Escape in the dialog does what Escape does in play: it stops.
  var stopDialog = byId('stop-dialog');
  function openStop() {
    stopDialog.hidden = false;
    byId('stop-no').focus();
  }
  function closeStop(stop) {
    stopDialog.hidden = true;
    if (stop) page.send('stop');
    page.focusCanvas();
  }
  byId('stop-button').addEventListener('click', openStop);
  byId('stop-yes').addEventListener('click', function () { closeStop(true); });
  byId('stop-no').addEventListener('click', function () { closeStop(false); });
  stopDialog.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.stopPropagation();
      closeStop(true);
    }
  });

  // ---- The page's guide panel ---------------------------------------------
  // The guide text comes from the game once, at its start; the panel belongs
  // to the page and changes nothing in the game.
  var guidePanel = byId('guide-panel');
  var guideCard = guidePanel.querySelector('.card');
  // It opens at its top, its title first, the focus on its text: the arrow
  // keys and the page keys scroll it, Tab reaches its link and "닫기".
  function openGuide() {
    page.drawGuide(byId('guide-text'), page.guideText());
    guidePanel.hidden = false;
    guidePanel.scrollTop = 0;
    guideCard.scrollTop = 0;
    try {
      guideCard.focus({ preventScroll: true });
    } catch (e) {
      guideCard.focus();
    }
  }
  function closeGuide() {
    guidePanel.hidden = true;
    page.focusCanvas();
  }
  byId('guide-button').addEventListener('click', openGuide);
  byId('guide-close').addEventListener('click', closeGuide);
  guidePanel.addEventListener('keydown', function (event) {
    if (event.key === 'Escape') {
      event.stopPropagation();
      closeGuide();
    }
  });

  // ---- Tab inside ------------------------------------------------------------
  function openDialog() {
    var settings = page.settings();
    if (!stopDialog.hidden) return stopDialog;
    if (!guidePanel.hidden) return guidePanel;
    if (settings.isOpen()) return settings.panel;
    if (!modal.hidden) return modal;
    return null;
  }

  function focusable(container) {
    return Array.prototype.filter.call(container.querySelectorAll('button, a[href], input, select'),
      function (el) { return !el.hidden && el.offsetParent !== null; });
  }

  // From the dialog's text (the guide's), Tab goes to its first control and
  // Shift+Tab to its last.
  function keepTabInside(dialog, event) {
    var items = focusable(dialog);
    var next = tabStep(items.length, items.indexOf(doc.activeElement), event.shiftKey);
    if (next < 0) return;
    event.preventDefault();
    items[next].focus();
  }

  return {
    openStop: openStop,
    stopOpen: function () { return !stopDialog.hidden; },
    openGuide: openGuide,
    openDialog: openDialog,
    keepTabInside: keepTabInside
  };
}
