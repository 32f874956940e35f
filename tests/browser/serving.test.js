// The browser build as tools/dev/serve_web.py serves it, as a real host should:
// each compressed copy decodes to its file and goes out with that file's
// type; the wasm as application/wasm; the page and the service worker never
// kept; a browser that accepts no compression gets the file itself; nothing
// outside the folder; and the game starts from it in Chromium.
// Usage: node serving.test.js <build/web folder>
'use strict';

const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const os = require('os');
const { launchChromium, recordPayloads, runTest, serveAsHost, testFolders } = require('./harness');

const { webDir } = testFolders();


function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
        body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const DECODE = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

async function main() {
  const { server, url } = await serveAsHost(webDir);
  try {
    // name, the type it must have, whether it may be kept
    const cases = [
      ['tamsel_54.wasm', 'application/wasm', true],
      ['tamsel_54.js', 'text/javascript; charset=utf-8', true],
      ['kelto_page.css', 'text/css; charset=utf-8', true],
      ['index.html', 'text/html; charset=utf-8', false],
      ['sw.js', 'text/javascript; charset=utf-8', false],
    ];
    for (const [name, type, kept] of cases) {
      const original = fs.readFileSync(path.join(webDir, name));
      for (const [accept, coding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'],
        ['identity', undefined], ['br;q=0, gzip', 'gzip']]) {
        const res = await get(url + name, { 'Accept-Encoding': accept });
        const what = `${name} with Accept-Encoding: ${accept}`;
        assert.strictEqual(res.status, 200, what);
        assert.strictEqual(res.headers['content-type'], type, what);
        assert.strictEqual(res.headers['content-encoding'], coding, what);
        assert.strictEqual(res.headers.vary, 'Accept-Encoding', what);
        assert.strictEqual(res.headers['cache-control'], kept ? 'no-cache' : 'no-store', what);
        const body = coding ? DECODE[coding](res.body) : res.body;
        assert.ok(body.equals(original), what + ': the body is not the file');
      }
    }
    // The folder's address is its page, never kept either.
    const root = await get(url, { 'Accept-Encoding': 'br' });
    assert.strictEqual(root.headers['cache-control'], 'no-store');
    assert.ok(zlib.brotliDecompressSync(root.body).equals(fs.readFileSync(path.join(webDir, 'index.html'))));
    // A file kept by the browser is confirmed, not sent again.
    const first = await get(url + 'tamsel_54.wasm', { 'Accept-Encoding': 'br' });
    const again = await get(url + 'tamsel_54.wasm', { 'Accept-Encoding': 'br',
      'If-None-Match': first.headers.etag });
    assert.strictEqual(again.status, 304);
    // Nothing outside the folder, however the path is written.
    for (const escape of ['../README.md', '%2e%2e/%2e%2e/README.md', '..%2f..%2fREADME.md']) {
      assert.strictEqual((await get(url + escape)).status, 404, escape);
    }
    // Chromium starts the game from the compressed files.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-serving-'));
    const context = await launchChromium(profile);
    try {
      await context.addInitScript(recordPayloads);
      const page = context.pages()[0] || await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.__payloads.length > 0, null, { timeout: 60000 });
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  } finally {
    server.kill();
  }
  console.log('serving: compressed copies, types, caching and the folder\'s bounds hold');
}

runTest(main);
