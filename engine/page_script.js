// Runs in the browser once the page is read. It sets each line in the font the browser really
// has at the size and baseline the stylesheet meant, scales it to the width of its box (the
// text stays text, so it can be selected and searched) and every page to the window.
// The build embeds it in the page (tools/embed-script.cmake): @kName@ takes the value the
// engine's font metrics give that constant, and '<', '>' and '&' fail the build, as the
// dialog's XHTML writer would escape them and the browser, reading the file as HTML, would
// not undo that.
(function () {
  'use strict';
  var ASCENDER = @kAscender@, MIDDLE = @kMiddle@, PAGE_GAP = @kPageGap@;
  var fitted = false;

  function ascender(line) {
    var context = document.createElement('canvas').getContext('2d');
    context.font = '1000px ' + getComputedStyle(line).fontFamily;
    var d = context.measureText('d').actualBoundingBoxAscent;
    return d ? d / 1000 : ASCENDER;
  }

  function fitLines(page) {
    var lines = Array.prototype.slice.call(page.querySelectorAll('span.ocr_line'));
    if (!lines.length) return;
    // Measured unscaled.
    page.style.transform = 'none';
    var scale = ASCENDER / ascender(lines[0]);
    var wanted = lines.map(function (line) {
      var style = getComputedStyle(line);
      var size = parseFloat(style.fontSize);
      var height = parseFloat(style.lineHeight);
      var top = parseFloat(style.paddingTop);
      line.style.fontSize = size * scale + 'px';
      return {
        box: top + height + parseFloat(style.paddingBottom),
        baseline: top + height / 2 + MIDDLE * size,
        height: height,
        top: top
      };
    });
    // How far below the middle of a line box the browser puts the baseline in this font,
    // measured on a probe at the line's end.
    var probes = lines.map(function (line) {
      var probe = document.createElement('span');
      probe.style.cssText = 'display: inline-block; width: 0; height: 0;';
      return line.appendChild(probe);
    });
    var below = lines.map(function (line, i) {
      var w = wanted[i];
      var top = line.getBoundingClientRect().top;
      return probes[i].getBoundingClientRect().bottom - top - w.top - w.height / 2;
    });
    probes.forEach(function (probe) { probe.parentNode.removeChild(probe); });
    lines.forEach(function (line, i) {
      var w = wanted[i];
      var middle = w.baseline - below[i];
      var height = Math.max(0, Math.min(2 * middle, 2 * (w.box - middle)));
      var top = Math.min(Math.max(0, middle - height / 2), w.box - height);
      line.style.lineHeight = height + 'px';
      line.style.paddingTop = top + 'px';
      line.style.paddingBottom = w.box - top - height + 'px';
    });
    var widths = lines.map(function (line) {
      line.style.transform = 'none';
      return line.getBoundingClientRect().width;
    });
    lines.forEach(function (line, i) {
      var box = /bbox (\d+) \d+ (\d+)/.exec(line.title);
      if (box) {
        if (widths[i]) line.style.transform = 'scaleX(' + (box[2] - box[1]) / widths[i] + ')';
      }
    });
  }

  // Every page of a document, one below the other, at the window's width.
  function fitPages() {
    var pages = Array.prototype.slice.call(document.querySelectorAll('div.ocr_page'));
    if (!fitted) pages.forEach(fitLines);
    fitted = true;
    pages.forEach(function (page) {
      if (!page.offsetWidth) return;
      var scale = document.documentElement.clientWidth / page.offsetWidth;
      page.style.transform = 'scale(' + scale + ')';
      page.style.marginBottom = (scale - 1) * page.offsetHeight + PAGE_GAP + 'px';
    });
  }

  // The scan beneath each page's lines, shown and hidden by "i" or the button; a scan whose
  // file has moved says so in its place.
  function missing(scan) {
    var note = document.createElement('p');
    note.className = 'ocr_scan';
    note.style.fontSize = Math.max(1, scan.parentNode.offsetWidth / 40) + 'px';
    note.textContent = 'Eskaneatutako irudia ez dago lehen zegoen tokian: ' +
      decodeURIComponent(scan.getAttribute('src').replace(/^file:\/\//, ''));
    scan.parentNode.replaceChild(note, scan);
  }

  function toggleScans() {
    document.body.classList.toggle('irudia');
  }

  function setUpScans() {
    var scans = Array.prototype.slice.call(document.querySelectorAll('img.ocr_scan'));
    if (!scans.length) return;
    scans.forEach(function (scan) {
      if (scan.complete ? !scan.naturalWidth : false) missing(scan);
      else scan.addEventListener('error', function () { missing(scan); });
    });
    var button = document.createElement('button');
    button.id = 'irudia';
    button.type = 'button';
    button.textContent = 'Irudia';
    button.title = 'Eskaneatutako irudia testuaren azpian (i)';
    button.addEventListener('click', toggleScans);
    document.body.appendChild(button);
    document.addEventListener('keydown', function (event) {
      if (event.key !== 'i' || event.ctrlKey || event.altKey || event.metaKey) return;
      toggleScans();
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    setUpScans();
    fitPages();
  });
  window.addEventListener('resize', fitPages);
})();
