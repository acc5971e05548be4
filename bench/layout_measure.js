// Runs after the page's own script (its listeners come first) and writes every line's box,
// baseline and glyph extent, in page pixels, into the DOM for --dump-dom. bench/layout adds
// it at the end of each page's body, in a script tag.
window.addEventListener('load', function () { setTimeout(function () {
  var page = document.querySelector('div.ocr_page');
  var origin = page.getBoundingClientRect();
  var scale = origin.width / page.offsetWidth;
  var context = document.createElement('canvas').getContext('2d');
  var lines = [];
  document.querySelectorAll('span.ocr_line').forEach(function (line) {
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
  // Search and copy: each line found by the browser's search, and the page's text as a
  // selection of all of it copies, a line each.
  var texts = Array.prototype.map.call(document.querySelectorAll('span.ocr_line'),
                                       function (line) { return line.textContent; });
  texts.forEach(function (text, i) {
    getSelection().removeAllRanges();
    lines[i].found = text.trim() === '' || window.find(text, true);
  });
  var range = document.createRange();
  range.selectNodeContents(page);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  var copied = getSelection().toString().split('\n').filter(function (t) { return t !== ''; });
  texts.forEach(function (text, i) { lines[i].copied = copied[i] === text; });
  var out = document.createElement('pre');
  out.id = 'layout-measure';
  out.textContent = JSON.stringify({scale: scale, lines: lines});
  document.body.appendChild(out);
}, 0); });
