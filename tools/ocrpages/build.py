"""The build a benchmark or tool runs: configured once, its targets brought up to date."""
import os
import subprocess

from . import REPO

# What bench/quality's pages need: the engine, the spelling data and the harness.
PAGE_TARGETS = ("ocroscript", "spelling_data", "correction_harness")


def build(directory, targets=PAGE_TARGETS, build_type="Release"):
    """Configures `directory` from the repository if it has no CMakeCache.txt yet, then
    builds the targets, two jobs at a time."""
    if not os.path.exists(os.path.join(directory, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", REPO, "-B", directory,
                        "-DCMAKE_BUILD_TYPE=" + build_type],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", directory, "-j2", "--target"] + list(targets),
                   check=True, stdout=subprocess.DEVNULL)
