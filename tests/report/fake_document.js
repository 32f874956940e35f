// Just enough of a DOM for report.js's render() under node: elements with
// attributes, text and children, found by id. Charts are not drawn (no
// uPlot here), so no layout is needed.
'use strict';

class FakeNode {
  constructor(tag, text = '') {
    this.tagName = tag;
    this.attributes = {};
    this.children = [];
    this.ownText = text;
  }

  appendChild(child) { this.children.push(child); return child; }
  removeChild(child) { this.children.splice(this.children.indexOf(child), 1); return child; }
  get firstChild() { return this.children[0] || null; }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  getAttribute(name) { return name in this.attributes ? this.attributes[name] : null; }
  addEventListener() {}

  set textContent(text) { this.children = []; this.ownText = String(text); }
  // Blocks apart by a line end, so that tests can match whole sentences.
  get textContent() {
    return [this.ownText].concat(this.children.map((c) => c.textContent)).filter(Boolean).join('\n');
  }

  // Every element below this one (itself included) that `test` accepts.
  findAll(test) {
    const found = test(this) ? [this] : [];
    for (const child of this.children) found.push(...child.findAll(test));
    return found;
  }
}

// A document whose <main id="report"> is empty, as the page's is.
function fakeDocument() {
  const body = new FakeNode('body');
  const main = body.appendChild(new FakeNode('main'));
  main.setAttribute('id', 'report');
  return {
    body,
    createElement: (tag) => new FakeNode(tag),
    createTextNode: (text) => new FakeNode('#text', text),
    getElementById: (id) => body.findAll((n) => n.attributes.id === id)[0] || null,
  };
}

module.exports = { fakeDocument };
