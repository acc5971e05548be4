// A page script as it might slip: a condition written with '&&'.
(function () {
  var ready = document.body && document.body.firstChild;
})();
