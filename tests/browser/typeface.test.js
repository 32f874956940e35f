// The prose pages (the research notes, the progress report) set every text
// in one installed family: no word is drawn in two faces.
// Usage: node typeface.test.js <build/web folder> <report.html>...
'use strict';

const { withChromium, runTest } = require('./harness');
const assert = require('assert/strict');
const path = require('path');

const webDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web'));
const reports = process.argv.slice(3).map((file) => 'file://' + path.resolve(file));

// The families Chromium drew the page's texts with, and how many glyphs each.
async function familiesUsed(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
  const withText = [];
  (function walk(node) {
    const children = node.children || [];
    if (children.some((c) => c.nodeType === 3 && c.nodeValue.trim() !== '')) withText.push(node);
    children.forEach(walk);
  })(root);
  const families = {};
  for (const node of withText) {
    const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId: node.nodeId });
    for (const f of fonts) families[f.familyName] = (families[f.familyName] || 0) + f.glyphCount;
  }
  await cdp.detach();
  return families;
}

async function main() {
  await withChromium(webDir, {}, async (context, url) => {
    const page = context.pages()[0] || await context.newPage();
    for (const address of [url + 'research.html', ...reports]) {
      await page.goto(address);
      await page.evaluate(() => document.fonts.ready);
      const families = await familiesUsed(page);
      console.log(path.basename(address) + ': ' + JSON.stringify(families));
      assert.equal(Object.keys(families).length, 1,
        'one family on ' + address + ': ' + JSON.stringify(families));
    }
    console.log('one typeface per prose page passed');
  });
}

runTest(main);
