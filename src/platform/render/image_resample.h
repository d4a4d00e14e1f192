// Resizing a straight-alpha picture: each new pixel is the area-weighted average of the old
// pixels it covers, averaged premultiplied so transparent pixels lend no colour to the edges.
// The browser build resizes its pre-rasterised art with it (svg_rasterizer_web.cpp).
#pragma once

#include "platform/render/texture.h"

namespace qs {

// `source` at width x height (each at least 1); an empty source gives a transparent picture.
Image ResampleImage(const Image& source, int width, int height);

}  // namespace qs
