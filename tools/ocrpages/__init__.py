"""What bench/ and tools/ share: the build's facts, the Basque text, its rendering, the levels,
the scoring, the engine's pages and the correction harness.

Scripts put the repository's tools/ folder on sys.path and import the modules they need:
  facts          what the build knows (BUILD/ocrpages.json): models, ImageMagick, file names
  build          configuring and building the targets a script runs
  text           catalog sentences, the quality text's halves and pages, sample paragraphs
  levels         the renderings: bench/quality's levels, bench/pages' conditions
  rendering      fonts and the ImageMagick page renderer
  scoring        the dialog's words, edit distance, alignment, the text of hOCR lines
  engine         ocroscript and tesseract runs (the baseline command), bench/quality's cached
                 engine pages
  harness        bench/correction_harness behind a pipe
  substitutions  measuring and selecting the substitution table
"""
import os

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
