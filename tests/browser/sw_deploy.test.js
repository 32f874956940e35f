// A new deploy of the browser build replaces the old one whole, even where the
// server lets the browser keep every file for a year: the new service worker
// fills its cache from the network, never from the HTTP cache, so no old file
// is served with the new build. Usage: node sw_deploy.test.js <build/web folder>
'use strict';

const { withChromium, runTest } = require('./harness');
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const CHECKED = ['index.html', 'kelto_page.css', 'kelto_page.js', 'kelto_records.js'];

const cacheName = (dir) =>
  /var CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

// The new build, then the same files marked as an older build with a cache
// name of its own.
function deploy(served, old) {
  fs.cpSync(webDir, served, { recursive: true });
  if (!old) return;
  for (const file of CHECKED) {
    const comment = file.endsWith('.html') ? '<!-- old build -->\n' : '/* old build */\n';
    fs.appendFileSync(path.join(served, file), comment);
  }
  const sw = path.join(served, 'sw.js');
  fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/var CACHE = '[^']+'/,
    "var CACHE = 'tamsel_54-old-build'"));
}

async function main() {
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-deploy-'));
  deploy(served, true);
  try {
    await withChromium(served, { cacheForever: true }, async (context, url) => {
      const page = context.pages()[0] || await context.newPage();
      await page.goto(url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
      assert.deepEqual(await page.evaluate(() => caches.keys()), ['tamsel_54-old-build']);

      // The new build goes up; the next visit finds its worker.
      deploy(served, false);
      const fresh = cacheName(webDir);
      await page.reload();
      const end = Date.now() + 30000;
      for (;;) {
        const keys = await page.evaluate(() => caches.keys());
        if (keys.length === 1 && keys[0] === fresh) break;
        if (Date.now() > end) throw new Error('the new build never took over: ' + keys);
        await page.waitForTimeout(100);
      }
      const cached = await page.evaluate(async ([name, files]) => {
        const cache = await caches.open(name);
        const texts = {};
        for (const file of files) texts[file] = await (await cache.match(file)).text();
        return texts;
      }, [fresh, CHECKED]);
      for (const file of CHECKED) {
        assert.equal(cached[file], fs.readFileSync(path.join(webDir, file), 'utf8'),
          file + ' in the new cache is not the new build\'s');
      }
      // And the page the worker now serves is the new build's.
      await page.reload();
      assert.equal((await page.content()).includes('old build'), false);
      console.log('service worker: a new deploy behind a year-long HTTP cache passed');
    });
  } finally {
    fs.rmSync(served, { recursive: true, force: true });
  }
}

runTest(main);
