// A page script that names a constant the font metrics do not define.
(function () {
  var size = @kDescender@;
})();
