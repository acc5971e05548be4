// Runs after the page's own script (its listeners come first) and writes every line's box,
// baseline and glyph extent, in page pixels, into the DOM for --dump-dom. bench/layout adds
// it at the end of each page's body, in a script tag.
window.addEventListener('load', function () { setTimeout(function () {
  // Each line in the pixels of its own page: a document has several, one below the other.
  var page = document.querySelector('div.ocr_page');
  var scale = page.getBoundingClientRect().width / page.offsetWidth;
  var context = document.createElement('canvas').getContext('2d');
  var lines = [];
  document.querySelectorAll('span.ocr_line').forEach(function (line) {
    var own = line.closest('div.ocr_page');
    var origin = own.getBoundingClientRect();
    var scale = origin.width / own.offsetWidth;
    var box = line.getBoundingClientRect();
    var probe = document.createElement('span');
    probe.style.cssText = 'display:inline-block;width:0;height:0;';
    line.appendChild(probe);
    var baseline = probe.getBoundingClientRect().bottom;
    line.removeChild(probe);
    var style = getComputedStyle(line);
    context.font = style.fontSize + ' ' + style.fontFamily;
    var ink = context.measureText(line.textContent);
    lines.push({title: line.title, left: (box.left - origin.left) / scale,
                top: (box.top - origin.top) / scale, width: box.width / scale,
                height: box.height / scale, baseline: (baseline - origin.top) / scale,
                ascent: ink.actualBoundingBoxAscent, descent: ink.actualBoundingBoxDescent});
  });
  // Search and copy: each line found by the browser's search, and each page's text as a
  // selection of all of it copies, a line each.
  var spans = Array.prototype.slice.call(document.querySelectorAll('span.ocr_line'));
  spans.forEach(function (line, i) {
    var text = line.textContent;
    getSelection().removeAllRanges();
    lines[i].found = text.trim() === '' || window.find(text, true);
  });
  document.querySelectorAll('div.ocr_page').forEach(function (own, p) {
    var range = document.createRange();
    range.selectNodeContents(own);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    var copied = getSelection().toString().split('\n').filter(function (t) { return t !== ''; });
    var k = 0;
    spans.forEach(function (line, i) {
      if (line.closest('div.ocr_page') !== own) return;
      lines[i].page = p;
      lines[i].copied = copied[k++] === line.textContent;
    });
  });
  var out = document.createElement('pre');
  out.id = 'layout-measure';
  out.textContent = JSON.stringify({scale: scale, lines: lines});
  document.body.appendChild(out);
}, 0); });
