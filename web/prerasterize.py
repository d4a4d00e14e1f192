#!/usr/bin/env python3
"""Pre-rasterises the game's SVG art for the browser build, which has no librsvg.

For every assets/art/**/*.svg and every game-area height the page may draw at, writes the
picture as a PNG (rsvg-convert) at the pixel size the game asks for at that height, and a
manifest with each picture's world size and pivot, keyed by the FNV-1a hash of the SVG's bytes
(what the game has in hand when it asks: the file's text). The browser's SvgRasterizer reads
the manifest; see src/platform/render/svg_rasterizer_web.cpp.

Usage: prerasterize.py --art DIR --out DIR --heights 960,1920 --half-height 180 [--jobs N]
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

# The limits of SvgRasterizer::Inspect (svg_rasterizer.h): art outside them fails the build
# here, as it would fail to load natively.
MIN_SIZE, MAX_SIZE, MAX_PIVOT = 0.01, 10000.0, 10.0
MAX_RASTER_SIDE = 4096  # sprite.cpp's kMaxRasterSide


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def raster_side(world, ppu):
    """sprite.cpp's RasterSide, in the same single-precision steps."""
    px = math.ceil(f32(f32(f32(world) * ppu) - f32(1e-3)))
    return min(max(int(px), 1), MAX_RASTER_SIDE)


def fnv1a64(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return '%016x' % h


def length(text):
    """A root length in user units (px or unitless, as librsvg reads them at 96 dpi)."""
    m = re.fullmatch(r'\s*([0-9.eE+-]+)\s*(px)?\s*', text or '')
    return float(m.group(1)) if m else None


def inspect(path, data):
    root = ET.fromstring(data)
    w, h = length(root.get('width')), length(root.get('height'))
    if not w or not h:
        box = (root.get('viewBox') or '').replace(',', ' ').split()
        if len(box) != 4:
            raise ValueError(f'{path}: the root has no usable width and height or viewBox')
        w, h = float(box[2]), float(box[3])
    if not (MIN_SIZE <= w <= MAX_SIZE and MIN_SIZE <= h <= MAX_SIZE):
        raise ValueError(f'{path}: size {w} x {h} out of range')
    pivot = [0.5, 0.5]
    if root.get('data-pivot') is not None:
        words = root.get('data-pivot').replace(',', ' ').split()
        try:
            values = [float(v) for v in words]
        except ValueError:
            values = []
        if len(values) == 2 and all(abs(v) <= MAX_PIVOT for v in values):
            pivot = values
        else:
            raise ValueError(f'{path}: data-pivot "{root.get("data-pivot")}" is not usable')
    return w, h, pivot


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--art', required=True)
    ap.add_argument('--out', required=True)
    ap.add_argument('--heights', required=True)
    ap.add_argument('--half-height', type=float, required=True)
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    heights = [int(h) for h in args.heights.split(',')]
    # RenderSystem's pixels per unit for a game area this tall, in single precision.
    ppus = [f32(f32(float(h)) / f32(2.0 * args.half_height)) for h in heights]

    pictures = {}
    work = []
    for folder, _, files in sorted(os.walk(args.art)):
        for name in sorted(files):
            if not name.endswith('.svg'):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, args.art)[:-4]
            with open(path, 'rb') as f:
                data = f.read()
            w, h, pivot = inspect(path, data)
            rasters = []
            for height, ppu in zip(heights, ppus):
                pw, ph = raster_side(w, ppu), raster_side(h, ppu)
                file = f'{height}/{rel}.png'
                rasters.append({'width': pw, 'height': ph, 'file': file})
                work.append((path, pw, ph, os.path.join(args.out, file)))
            pictures[fnv1a64(data)] = {'name': rel, 'size': [w, h], 'pivot': pivot, 'rasters': rasters}

    def render(job):
        path, pw, ph, out = job
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(['rsvg-convert', '--dpi-x', '96', '--dpi-y', '96', '-w', str(pw), '-h', str(ph),
                        '-o', out, path], check=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(render, work))
    manifest = {'gameAreaHeights': heights, 'pictures': pictures}
    with open(os.path.join(args.out, 'manifest.json'), 'w') as f:
        json.dump(manifest, f, separators=(',', ':'))
    print(f'prerasterize: {len(pictures)} pictures at heights {heights}: {len(work)} PNGs')


if __name__ == '__main__':
    try:
        main()
    except (ValueError, ET.ParseError, subprocess.CalledProcessError) as e:
        print(f'prerasterize: {e}', file=sys.stderr)
        sys.exit(1)
