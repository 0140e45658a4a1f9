#!/usr/bin/python3
"""Draws resources/bg_about.png, the about box's background (reproducible)."""
import os
from PIL import Image, ImageDraw

W, H = 360, 200
img = Image.new("RGB", (W, H))
d = ImageDraw.Draw(img)
for y in range(H):
    t = y / (H - 1)
    c = (int(36 + 24 * t), int(52 + 30 * t), int(78 + 40 * t))
    d.line([(0, y), (W, y)], fill=c)
# a film strip motif
for x in range(20, W - 20, 28):
    d.rounded_rectangle([x, 18, x + 16, 30], radius=3, fill=(230, 236, 244))
    d.rounded_rectangle([x, H - 30, x + 16, H - 18], radius=3, fill=(230, 236, 244))
d.polygon([(W // 2 - 22, H // 2 - 28), (W // 2 - 22, H // 2 + 28), (W // 2 + 30, H // 2)],
          fill=(255, 170, 60))
out = os.path.join(os.path.dirname(__file__), "..", "resources", "bg_about.png")
img.save(out, optimize=True)
