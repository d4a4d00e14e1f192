#!/usr/bin/env python3
"""Checks the SVG art under assets/art/ before the game's loader ever sees it.

For every picture: it parses as XML with an <svg> root; width and height are plain positive
numbers (the world size); a viewBox has the same proportions, unless the picture asks to be
stretched (preserveAspectRatio="none"), since librsvg would otherwise letterbox the drawing
inside its sprite; data-pivot is two numbers; nothing the loader cannot or should not draw
(text, fonts, embedded or linked images, scripts); every url(#id) names an id in the file;
every colour is one of the palette's (assets/art/palette.md); the file stays small.

Run: python3 tools/check_art.py [--art DIR] [--palette FILE]. Exit status 1 lists the faults.
"""
import argparse
import math
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SVG_NS = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"
MAX_BYTES = 32 * 1024
FORBIDDEN = {"text", "tspan", "textPath", "font", "font-face", "image", "foreignObject", "script"}
COLOUR_ATTRS = ("fill", "stroke", "stop-color", "flood-color", "lighting-color", "color")
NUMBER = re.compile(r"^\s*([0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*(px)?\s*$")
HEX = re.compile(r"#[0-9a-fA-F]{6}\b|#[0-9a-fA-F]{3}\b")


def palette_colours(path):
    with open(path, encoding="utf-8") as f:
        return {c.lower() for c in re.findall(r"`(#[0-9a-fA-F]{6})`", f.read())}


def positive_number(text):
    m = NUMBER.match(text or "")
    if not m:
        return None
    v = float(m.group(1))
    return v if v > 0 and math.isfinite(v) else None


def local(tag):
    return tag[len(SVG_NS):] if tag.startswith(SVG_NS) else tag


def style_values(style):
    """Declarations of a style attribute as (property, value) pairs."""
    for part in (style or "").split(";"):
        if ":" in part:
            k, v = part.split(":", 1)
            yield k.strip(), v.strip()


def check_colour(value, palette, where, faults):
    v = value.strip()
    if v in ("none", "transparent", "currentColor", "inherit") or v.startswith("url(#"):
        return
    if HEX.fullmatch(v):
        if len(v) == 4 or v.lower() not in palette:
            faults.append(f"{where}: colour {v} is not in the palette")
        return
    faults.append(f"{where}: colour '{v}' is not a palette hex colour")


def check_file(path, name, palette):
    faults = []
    size = os.path.getsize(path)
    if size > MAX_BYTES:
        faults.append(f"{name}: {size} bytes, keep pictures under {MAX_BYTES}")
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"{name}: not well-formed XML: {e}"]
    if root.tag != SVG_NS + "svg":
        return [f"{name}: the root is <{root.tag}>, not an SVG <svg>"]

    w = positive_number(root.get("width"))
    h = positive_number(root.get("height"))
    if w is None or h is None:
        faults.append(f"{name}: width and height must be positive numbers (world units)")
    vb = root.get("viewBox")
    if vb is not None:
        parts = vb.replace(",", " ").split()
        try:
            nums = [float(p) for p in parts]
        except ValueError:
            nums = []
        if len(nums) != 4 or nums[2] <= 0 or nums[3] <= 0:
            faults.append(f"{name}: viewBox '{vb}' is not four numbers with a positive size")
        elif w and h and root.get("preserveAspectRatio") != "none":
            if abs(nums[2] / nums[3] - w / h) > 0.01 * (w / h):
                faults.append(f"{name}: viewBox {nums[2]:g}x{nums[3]:g} does not have the "
                              f"proportions of {w:g}x{h:g}")
    pivot = root.get("data-pivot")
    if pivot is not None:
        try:
            px, py = (float(p) for p in pivot.replace(",", " ").split())
            if not (math.isfinite(px) and math.isfinite(py)):
                raise ValueError
        except ValueError:
            faults.append(f"{name}: data-pivot '{pivot}' is not two numbers")

    ids = {el.get("id") for el in root.iter() if el.get("id")}
    for el in root.iter():
        tag = local(el.tag)
        where = f"{name} <{tag}>"
        if tag in FORBIDDEN:
            faults.append(f"{where}: not allowed in game art")
        for href in (el.get("href"), el.get(XLINK_HREF)):
            if href is not None and not (href.startswith("#") and href[1:] in ids):
                faults.append(f"{where}: href '{href}' does not name an id in this file")
        for key, value in list(el.attrib.items()) + list(style_values(el.get("style"))):
            if key in ("font-family", "font", "font-size"):
                faults.append(f"{where}: fonts are not used in game art")
            if key in COLOUR_ATTRS:
                check_colour(value, palette, where, faults)
            for ref in re.findall(r"url\(#([^)]+)\)", value):
                if ref not in ids:
                    faults.append(f"{where}: url(#{ref}) names no id in this file")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--art", default=os.path.join(ROOT, "assets", "art"))
    parser.add_argument("--palette", default=None, help="default: palette.md in the art folder")
    args = parser.parse_args()
    palette_path = args.palette or os.path.join(args.art, "palette.md")
    palette = palette_colours(palette_path)
    if not palette:
        print(f"no colours found in {palette_path}", file=sys.stderr)
        return 1

    faults = []
    count = 0
    for folder, _, files in os.walk(args.art):
        for f in sorted(files):
            if not f.endswith(".svg"):
                continue
            path = os.path.join(folder, f)
            name = os.path.relpath(path, args.art)[:-4].replace(os.sep, "/")
            faults += check_file(path, name, palette)
            count += 1
    for fault in faults:
        print(fault, file=sys.stderr)
    if count == 0:
        print(f"no pictures under {args.art}", file=sys.stderr)
        return 1
    print(f"{count} pictures checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
