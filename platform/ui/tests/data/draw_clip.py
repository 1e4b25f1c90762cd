"""Draws clip.avi for the animation control's tests: four 16 x 8 frames, 50 ms apart, each a
solid colour the tests can tell apart (red, green, blue, white)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "art"))
from avi_file import write_avi  # noqa: E402

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]

write_avi(os.path.join(HERE, "clip.avi"), 16, 8, len(COLOURS), 50, lambda f, x, y: COLOURS[f])
