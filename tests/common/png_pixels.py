"""The pixels of a PNG file as RGB triples, read with zlib alone: the screen
PNGs of the programs (palette or RGB, 8 bits or fewer a sample, not
interlaced). Two PNGs of one picture may differ in their bytes (another
compression), not in these."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG file")
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, height, stride, bpp):
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 255
            elif kind != 0:
                raise ValueError(f"unknown filter {kind}")
        rows.append(bytes(line))
        prev = line
    return rows


def pixels(data):
    """(width, height, bytes of RGB triples, rows from the top)."""
    ihdr, palette, idat = None, b"", b""
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
    if ihdr is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = ihdr
    if interlace != 0 or colour not in (2, 3) or (colour == 2 and depth != 8):
        raise ValueError(f"unsupported PNG (colour type {colour}, depth {depth}, interlace {interlace})")
    samples = 3 if colour == 2 else 1
    stride = (width * samples * depth + 7) // 8
    rows = _unfilter(zlib.decompress(idat), height, stride, max(1, samples * depth // 8))
    out = bytearray()
    for row in rows:
        if colour == 2:
            out += row[:3 * width]
            continue
        per_byte = 8 // depth
        mask = (1 << depth) - 1
        for x in range(width):
            byte = row[x // per_byte]
            index = (byte >> (8 - depth * (x % per_byte + 1))) & mask
            out += palette[3 * index:3 * index + 3]
    return width, height, bytes(out)
