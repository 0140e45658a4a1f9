#!/usr/bin/python3
"""Draws resources/bg_about.png, the about box's background (reproducible).

The picture fills the whole box (440 x 285). The box writes its three lines
from 150 pixels down, over the light band, in dark text, so the band stays
plain there."""
import os
from PIL import Image, ImageDraw

W, H = 440, 285
BAND = 140  # where the light band for the texts begins
img = Image.new("RGB", (W, H), (244, 246, 250))
d = ImageDraw.Draw(img)
for y in range(BAND):
    t = y / (BAND - 1)
    c = (int(36 + 24 * t), int(52 + 30 * t), int(78 + 40 * t))
    d.line([(0, y), (W, y)], fill=c)
# a film strip motif
for x in range(20, W - 20, 28):
    d.rounded_rectangle([x, 14, x + 16, 26], radius=3, fill=(230, 236, 244))
    d.rounded_rectangle([x, BAND - 26, x + 16, BAND - 14], radius=3, fill=(230, 236, 244))
d.polygon([(W // 2 - 20, BAND // 2 - 26), (W // 2 - 20, BAND // 2 + 26), (W // 2 + 28, BAND // 2)],
          fill=(255, 170, 60))
out = os.path.join(os.path.dirname(__file__), "..", "resources", "bg_about.png")
img.save(out, optimize=True)
