"""The sound effects, synthesised with sox and, for the MP3 files, encoded with lame.

    python3 -m assetgen.sounds OUT_DIR

sox runs in repeatable mode without dither and lame writes no replay-gain analysis, so the same
tools give the same bytes every time. Each effect is built from short notes, concatenated or
mixed, then normalised to the same peak so none of them is much louder than the rest.
"""

import os
import subprocess
import sys
import tempfile

RATE = "44100"
PEAK_DB = "-3"
MP3_BITRATE = "96"

C6, E6, G6, C7 = 1046.50, 1318.51, 1567.98, 2093.00
G5, B5 = 783.99, 987.77
A6 = 1760.00

SOX = ["sox", "-R", "-D"]
PCM = ["-r", RATE, "-c", "1", "-b", "16"]


def _run(args):
    subprocess.run(args, check=True)


class Builder:
    """Makes numbered scratch files in a temporary folder."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def _name(self):
        self.count += 1
        return os.path.join(self.folder, "part%03d.wav" % self.count)

    def note(self, seconds, wave, freq, volume, fade_out=None, start=0.0, effects=()):
        """One synthesised note; `freq` may be "A-B" for a glide; `start` delays it (silence
        before), for mixing."""
        out = self._name()
        fade = fade_out if fade_out is not None else min(0.02, seconds / 2.0)
        args = SOX + ["-n"] + PCM + [out, "synth", "%.4f" % seconds, wave, str(freq),
                                     "fade", "q", "0.003", "%.4f" % seconds, "%.4f" % fade,
                                     "vol", "%.3f" % volume]
        args += list(effects)
        if start > 0:
            args += ["pad", "%.4f" % start]
        _run(args)
        return out

    def chain(self, parts):
        out = self._name()
        _run(SOX + parts + [out])
        return out

    def mix(self, parts):
        out = self._name()
        _run(SOX + ["-m"] + parts + [out])
        return out

    def finish(self, part, target, effects=()):
        """Normalises and writes the effect; an .mp3 target goes through lame."""
        wav = target if target.endswith(".wav") else self._name()
        _run(SOX + [part] + PCM + [wav] + list(effects) + ["gain", "-n", PEAK_DB])
        if target.endswith(".mp3"):
            _run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", MP3_BITRATE, wav, target])


def se_enter(b, target):
    """Menu confirm: two quick rising triangle notes."""
    b.finish(b.chain([b.note(0.045, "triangle", E6, 0.8),
                      b.note(0.11, "triangle", A6, 0.8, fade_out=0.09)]), target)


def coin(b, target):
    """A point: the classic two-step square-wave coin."""
    b.finish(b.chain([b.note(0.055, "square", B5, 0.35),
                      b.note(0.3, "square", E6, 0.35, fade_out=0.27)]), target,
             effects=["lowpass", "6000"])


def game_over(b, target):
    """A death: a wobbling saw sliding down, over a low thump."""
    slide = b.note(0.75, "sawtooth", "520-110", 0.6, fade_out=0.35,
                   effects=["tremolo", "13", "45", "lowpass", "1800"])
    thump = b.note(0.22, "sine", "110-45", 0.9, fade_out=0.15)
    b.finish(b.mix([slide, thump]), target)


def best(b, target):
    """The best score equalled: a bright arpeggio with a short echo."""
    notes = [b.note(0.06, "sine", f, 0.8) for f in (C6, E6, G6)]
    notes.append(b.note(0.32, "sine", C7, 0.8, fade_out=0.28))
    b.finish(b.chain(notes), target, effects=["echo", "0.8", "0.7", "70", "0.35"])


def star(b, target):
    """A stage cleared: a rising fanfare landing on a held major chord."""
    run = b.chain([b.note(0.09, "square", f, 0.3) for f in (G5, C6, E6, G6)])
    chord = b.mix([b.note(0.6, "triangle", f, 0.9, fade_out=0.5, start=0.36)
                   for f in (C6, E6, G6, C7)])
    # Headroom before the reverb, which clips otherwise, and room for its tail.
    b.finish(b.mix([run, chord]), target,
             effects=["gain", "-8", "pad", "0", "0.25", "reverb", "25"])


def tap(b, target):
    """A soft button tap: a short falling pop."""
    b.finish(b.note(0.05, "sine", "1300-450", 0.9, fade_out=0.035), target)


SOUNDS = [
    ("SE_Enter.wav", se_enter),
    ("coin03.mp3", coin),
    ("SE_gameover.mp3", game_over),
    ("SE_Best.wav", best),
    ("SE_Star.mp3", star),
    ("btn_tap.mp3", tap),
]


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS:
        with tempfile.TemporaryDirectory() as folder:
            make(Builder(folder), os.path.join(out_dir, name))
        print(name)


if __name__ == "__main__":
    main(sys.argv)
