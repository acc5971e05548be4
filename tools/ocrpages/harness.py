"""bench/correction_harness behind a pipe: the dialog's lexicon, correction and page writing,
loaded once and fed batches of commands (the protocol is at the top of
bench/correction_harness.cpp)."""
import os
import subprocess
import tempfile

from . import facts


class HarnessError(RuntimeError):
    pass


def binary(build):
    return os.path.join(build, "bin", "correction_harness")


class Harness:
    """The harness on the spelling data of PREFIX/tessdata. `folder`, a TemporaryDirectory
    for the files a run hands the harness (such as its tables), is removed on close."""

    def __init__(self, path, prefix, folder=None):
        if not os.access(path, os.X_OK):
            raise HarnessError("no %s: build it with cmake --build BUILD --target "
                               "correction_harness" % path)
        self.folder = folder or tempfile.TemporaryDirectory()
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=dict(os.environ, TESSDATA_PREFIX=prefix))

    @classmethod
    def lexicon_only(cls, path, tessdata):
        """The harness on the lexicon of the folder `tessdata` and an empty table, for runs
        that load their tables with TABLE."""
        folder = tempfile.TemporaryDirectory()
        data = os.path.join(folder.name, "tessdata")
        os.mkdir(data)
        for name in (facts.get("affix_file"), facts.get("dictionary_file")):
            os.symlink(os.path.abspath(os.path.join(tessdata, name)), os.path.join(data, name))
        open(os.path.join(data, facts.get("table_file")), "w").close()
        try:
            return cls(path, folder.name, folder)
        except BaseException:
            folder.cleanup()
            raise

    def batch(self, commands):
        """The result lines of the commands (without their line ends)."""
        self.process.stdin.write("".join(c + "\n" for c in commands + ["END"]).encode("utf-8"))
        self.process.stdin.flush()
        out = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise HarnessError("correction_harness stopped")
            line = line.decode("utf-8").rstrip("\n")
            if line == "END":
                return out
            out.append(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait()
        self.process.stdout.close()
        self.folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
