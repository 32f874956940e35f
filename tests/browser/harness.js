// What the browser tests and the browser benchmark share: a static server on
// 127.0.0.1 for a folder, Debian's Chromium started headless, and the record
// of the game's payloads; one browser run's set-up and clean-up.
'use strict';

const { chromium } = require('playwright-core');
const assert = require('assert/strict');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// A static server that lets the browser keep every file for a year, as a
// careless web host may.
const CACHING_SERVER = `
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header('Cache-Control', 'max-age=31536000')
        super().end_headers()
http.server.test(HandlerClass=functools.partial(Handler, directory=sys.argv[1]),
                 bind='127.0.0.1', port=0)
`;

// Serves `dir` on a free port; gives the server process and its address.
// With `cacheForever`, every response may be cached for a year.
function startServer(dir, { cacheForever = false } = {}) {
  return new Promise((resolve, reject) => {
    const args = cacheForever ? ['-u', '-c', CACHING_SERVER, dir]
      : ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'];
    const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({ server, url: 'http://127.0.0.1:' + m[1] + '/' });
    });
    server.on('exit', (code) => reject(new Error('server ended with ' + code)));
  });
}

// Serves `dir` as a real web host would (tools/dev/serve_web.py: the
// precompressed copies, the wasm type, the cache headers) on a free port.
function serveAsHost(dir) {
  const script = path.join(__dirname, '..', '..', 'tools', 'dev', 'serve_web.py');
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [script, dir, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, SERVE_WEB_QUIET: '1' } });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /(http:\/\/\S+)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('server ended with ' + code)));
  });
}

// The folders a browser test script is given: the build/web folder, and
// where its screenshots go.
function testFolders() {
  return {
    webDir: path.resolve(process.argv[2] || path.join(__dirname, '../../build/web')),
    shotDir: path.resolve(process.argv[3] || path.join(__dirname, '../../build/web-test-shots')),
  };
}

// Chromium with a profile of its own. Without the background-networking
// switches it keeps trying hosts this machine cannot reach.
function launchChromium(profile, options = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1440, height: 900 },
    ...options,
  });
}

// Records every payload the game hands the page, with its time (an init
// script: it runs in the page before the page's own scripts).
function recordPayloads() {
  window.__payloads = [];
  let ui;
  Object.defineProperty(window, '__keltoGameUi', {
    configurable: true,
    get() { return ui; },
    set(value) {
      const setState = value.setState;
      value.setState = function (text) {
        window.__payloads.push({ text: String(text), at: performance.now() });
        return setState.call(this, text);
      };
      ui = value;
    },
  });
}

// Serves `dir` and opens Chromium with a fresh profile for `body(context,
// url)`; the browser, the server and the profile are gone afterwards, also
// when the body fails.
async function withChromium(dir, { cacheForever = false, launch = {} } = {}, body) {
  const { server, url } = await startServer(dir, { cacheForever });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-chromium-'));
  let context = null;
  try {
    context = await launchChromium(profile, launch);
    return await body(context, url);
  } finally {
    if (context) await context.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Waits until `check` gives something truthy (polled every 25 ms); gives it.
async function poll(what, check, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));
  }
}

const AXE = path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js');

// Zero accessibility violations (WCAG 2.2 AA rules of axe-core) in the page's
// present state.
async function expectNoViolations(page, where) {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) {
    await page.addScriptTag({ path: AXE });
  }
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  }));
  const found = result.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' '));
  assert.deepEqual(found, [], 'accessibility violations on ' + where);
}

// Runs a test script's main function; a failure ends the process with 1.
function runTest(main) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

// A study screen takes no press in its first 30 game frames, half a second
// at most 60 a second. The guard is over once that time has passed and
// the page has had enough animation frames for the game to have run 30,
// however slowly a busy machine gives them (three for each game frame
// covers a display up to 180 Hz).
const STUDY_GUARD_MS = 500;
async function waitOutStudyGuard(page) {
  await page.evaluate((ms) => new Promise((done) => {
    const until = performance.now() + ms;
    let frames = 0;
    const frame = () => {
      frames++;
      if (frames >= 90 && performance.now() >= until) done();
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }), STUDY_GUARD_MS + 150);
}

// The words and (unless `quotes` is false) the quoted errands or answers in
// `selector`'s text that the page breaks over two lines. A word is a run
// without spaces; a quote runs from one ' to the next.
function splitTexts(page, selector, { quotes = true } = {}) {
  return page.evaluate(([source, sel, q]) => {
    const splitIn = eval('(' + source + ')');  // splitIn below, in the page
    return splitIn(document.querySelectorAll(sel), q);
  }, [splitTexts.inPage.toString(), selector, quotes]);
}
splitTexts.inPage = function splitIn(roots, quotes = true) {
  const split = [];
  for (const root of roots) {
    const chars = [];
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    // Text of two blocks (two list items, a heading and its text) is two texts.
    const blockOf = (node) => {
      let el = node.parentElement;
      while (el !== root && getComputedStyle(el).display.startsWith('inline')) el = el.parentElement;
      return el;
    };
    let block = null;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (blockOf(node) !== block) chars.push({ ch: '\n' });
      block = blockOf(node);
      for (let i = 0; i < node.data.length; i++) chars.push({ node, i, ch: node.data[i] });
    }
    const text = chars.map((c) => c.ch).join('');
    // A character's line: the middle of its box, as laid out.
    const lineOf = (k) => {
      const range = document.createRange();
      range.setStart(chars[k].node, chars[k].i);
      range.setEnd(chars[k].node, chars[k].i + 1);
      const r = range.getBoundingClientRect();
      return Math.round(r.top + r.height / 2);
    };
    const check = (re) => {
      for (const m of text.matchAll(re)) {
        const lines = new Set();
        for (let k = m.index; k < m.index + m[0].length; k++) {
          if (chars[k].ch.trim() !== '') lines.add(lineOf(k));
        }
        // Lines a few pixels apart are one line of mixed glyphs.
        const tops = [...lines].sort((a, b) => a - b);
        if (tops.length > 1 && tops[tops.length - 1] - tops[0] > 4) split.push(m[0]);
      }
    };
    check(/[^\s]+/g);
    if (quotes) check(/'[^'\n]*'/g);
  }
  return split;
};

// The page as a device without keys shows it, until a key is pressed.
const handHeld = (page) => page.evaluate(() => document.body.classList.contains('hand-held'));

// The page's guide panel opened at its top: its title in view, nothing
// scrolled, the focus on its text. Gives what failed, '' when none did.
function guideAtTop(page) {
  return page.evaluate(() => {
    const panel = document.getElementById('guide-panel');
    const card = panel.querySelector('.card');
    const title = document.getElementById('guide-title').getBoundingClientRect();
    if (panel.hidden) return 'the guide is closed';
    if (card.scrollTop !== 0 || panel.scrollTop !== 0) {
      return 'scrolled to ' + card.scrollTop + ' of ' + (card.scrollHeight - card.clientHeight);
    }
    if (title.top < 0 || title.bottom > window.innerHeight) return 'the title out of view';
    if (document.activeElement !== card) return 'the focus on ' + document.activeElement.id;
    return '';
  });
}

// What the guide must tell, in plain words, and what it must not.
async function expectPlainGuide(page, where) {
  const text = await page.locator('#guide-text').textContent();
  for (const told of ['잘하셨습니다.', '차례였습니다.', '정답은', '그만하기', '네, 그만할게요',
    '이어하기']) {
    assert.ok(text.includes(told), where + ': the guide does not tell of ' + told);
  }
  assert.doesNotMatch(text, /\.md\b|RESEARCH|연구 힌트|스페이스|Esc|\bI\b/,
    where + ': the guide names a file or a key');
  assert.equal(await page.locator('#guide-panel a[href="research.html"]').count(), 1,
    where + ': the research notes one link away');
}

module.exports = {
  waitOutStudyGuard, splitTexts, handHeld, guideAtTop, expectPlainGuide,
  serveAsHost, testFolders,
  startServer, launchChromium, recordPayloads, withChromium, runTest, poll, expectNoViolations,
};
