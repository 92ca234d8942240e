"""Pure helpers of the browser test: where a virtual-screen point lies on the page's canvas,
reading 8-bit PNG pictures, and how far two pictures of one size are apart."""

import math
import operator
import struct
import zlib

VIRTUAL = (1080, 1920)


def _lround(x):
    """C's lround for the non-negative sizes here: halves go up (Python's round() would not)."""
    return int(math.floor(x + 0.5))


def fit(framebuffer, virtual=VIRTUAL):
    """The letter-boxed rect (x, y from the bottom-left, width, height) that the player draws
    the virtual screen into, in framebuffer pixels, as player/platform/sdl/GlRenderer.cpp
    computes it."""
    fw, fh = framebuffer
    vw, vh = virtual
    if fw <= 0 or fh <= 0:
        return (0, 0, 0, 0)
    scale = min(fw / vw, fh / vh)
    width = max(1, _lround(vw * scale))
    height = max(1, _lround(vh * scale))
    return ((fw - width) // 2, (fh - height) // 2, width, height)


def to_page(point, canvas, framebuffer, virtual=VIRTUAL):
    """A virtual-screen point (pixels, origin bottom-left) as a page point in CSS pixels.

    `canvas` is the canvas element's rect on the page (left, top, width, height in CSS pixels),
    `framebuffer` its drawing buffer's size in device pixels."""
    left, top, css_w, css_h = canvas
    fw, fh = framebuffer
    x, y, width, height = fit(framebuffer, virtual)
    fx = x + point[0] * width / virtual[0]
    from_bottom = y + point[1] * height / virtual[1]
    return (left + fx * css_w / fw, top + (fh - from_bottom) * css_h / fh)


def read_png(data):
    """(width, height, RGB bytes with rows top to bottom) of an 8-bit RGB or RGBA PNG without
    interlacing, which is what the browser and the player write; anything else raises."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, header, compressed = 8, None, []
    while True:
        if pos + 12 > len(data):
            raise ValueError("PNG cut short: no end chunk")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ValueError("PNG chunk %r cut short" % kind)
        pos += 12 + length
        if kind == b"IHDR" and length == 13:
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
    if header is None or not compressed:
        raise ValueError("PNG cut short: no %s chunk" % ("header" if header is None else "data"))
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("PNG of depth %d, colour type %d, interlace %d: only 8-bit RGB or "
                         "RGBA without interlacing is read here" % (depth, colour, interlace))
    channels = 3 if colour == 2 else 4
    try:
        raw = zlib.decompress(b"".join(compressed))
    except zlib.error as error:
        raise ValueError("PNG data unreadable: %s" % error) from None
    stride = width * channels
    if len(raw) != (stride + 1) * height:
        raise ValueError("PNG data of %d bytes for %dx%d pixels" % (len(raw), width, height))
    pixels = bytearray(stride * height)
    previous = bytes(stride)
    for row in range(height):
        start = row * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, channels)
        pixels[row * stride:(row + 1) * stride] = line
        previous = line
    if channels == 4:
        del pixels[3::4]
    return width, height, bytes(pixels)


def _unfilter(kind, line, previous, bpp):
    if kind == 0:
        return bytes(line)
    if kind == 2:  # up: the byte above added, which map() does at C speed
        return bytes(map((256).__rmod__, map(operator.add, line, previous)))
    out = bytearray(line)
    n = len(out)
    if kind == 1:  # sub: a running sum per channel
        for i in range(bpp, n):
            out[i] = (out[i] + out[i - bpp]) & 255
    elif kind == 3:  # average
        for i in range(n):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + previous[i]) >> 1)) & 255
    elif kind == 4:  # Paeth
        for i in range(n):
            a = out[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            if pa <= pb and pa <= pc:
                predictor = a
            elif pb <= pc:
                predictor = b
            else:
                predictor = c
            out[i] = (out[i] + predictor) & 255
    else:
        raise ValueError("PNG row filter %d" % kind)
    return bytes(out)


def difference(a, b, by, width=None, reach=1):
    """How far RGB pictures `a` and `b` (bytes of one size, rows of `width` pixels) are apart:
    `over`, the share of pixels where some channel differs by more than `by` (as the shot tests
    count them); `unexplained`, the share of pixels of either picture with no pixel within `by`
    in the other up to `reach` pixels away, so what is only shifted a little (an edge, a line of
    text) is not counted there; the mean difference of a channel; and the largest."""
    if len(a) != len(b) or len(a) % 3:
        raise ValueError("pictures of %d and %d bytes cannot be compared" % (len(a), len(b)))
    if not a:
        return {"over": 0.0, "unexplained": 0.0, "mean": 0.0, "max": 0}
    pixels = len(a) // 3
    width = width or pixels
    if pixels % width:
        raise ValueError("%d pixels are not rows of %d" % (pixels, width))
    diff = bytes(map(abs, map(operator.sub, a, b)))
    over = bytes(1 if d > by else 0 for d in range(256))
    flags = diff.translate(over)
    anywhere = bytes(map(operator.or_, map(operator.or_, flags[0::3], flags[1::3]), flags[2::3]))
    differing = anywhere.count(1)
    unexplained = 0
    i = anywhere.find(1)
    while i >= 0:
        if not _near(a, b, i, width, by, reach) or not _near(b, a, i, width, by, reach):
            unexplained += 1
        i = anywhere.find(1, i + 1)
    return {"over": differing / pixels, "unexplained": unexplained / pixels,
            "mean": sum(diff) / len(diff), "max": max(diff)}


def _near(a, b, i, width, by, reach):
    """Whether pixel `i` of `a` has a pixel within `by` in every channel among pixel `i` of
    `b` and its eight neighbours."""
    rows = len(a) // 3 // width
    y, x = divmod(i, width)
    p = a[3 * i:3 * i + 3]
    for ny in range(max(0, y - reach), min(rows, y + reach + 1)):
        for nx in range(max(0, x - reach), min(width, x + reach + 1)):
            j = 3 * (ny * width + nx)
            if (abs(p[0] - b[j]) <= by and abs(p[1] - b[j + 1]) <= by
                    and abs(p[2] - b[j + 2]) <= by):
                return True
    return False
