"""How pages are rendered: (name, dpi, blur sigma, noise attenuation, JPEG quality or 0 for
PNG[, page]). Blur and noise are seeded, so a rendering repeats exactly. The optional page
effect is "skew DEGREES" (the page turned on the scanner), "shadow" (lighting that falls
toward the spine, at the left edge) or "columns" (the text in two columns). Plain tuples:
their repr is part of the key of bench/quality's engine cache."""

# bench/quality and the tuning pages of tools/learn-substitutions: clean to a bad copy.
LEVELS = [
    ("clean300", 300, 0, 0, 0),
    ("scan150", 150, 0.8, 0.4, 60),
    ("copy100", 100, 0.8, 0.6, 30),
    ("bad100", 100, 0.9, 0.8, 15),
    ("copy75", 75, 0.8, 0.6, 30),
    ("skew100", 100, 0.8, 0.6, 30, "skew 1.5"),
    ("shadow150", 150, 0.8, 0.4, 60, "shadow"),
    ("columns100", 100, 0.8, 0.6, 30, "columns"),
]

# bench/pages (tools/render_pages.py).
CONDITIONS = [
    ("c300", 300, 0, 0, 0),
    ("c150", 150, 0.8, 0.4, 60),
    ("c100", 100, 0.8, 0.6, 30),
    ("c110", 110, 1.0, 0.8, 20),
    ("c110q15", 110, 0.9, 0.8, 15),
]

# bench/engine_wer.py's comparison of Tesseract models.
MODEL_CONDITIONS = [
    ("300dpi", 300, 0, 0, 0),
    ("150dpi blur noise", 150, 0.8, 0.4, 0),
    ("100dpi blur noise", 100, 1.0, 0.8, 0),
]

# Clean pages, where the substitution table must break no right word.
CLEAN = {name for name, _, blur, noise, quality, *page in LEVELS + CONDITIONS
         if not (blur or noise or quality or page)}
