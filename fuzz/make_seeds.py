#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora, fuzz/<area>/corpus/<target>/, and the
request fuzzer's dictionary of whole requests. Each seed is a small input in
its fuzzer's format (see the head of each fuzzer), made from the cases the
tests use. Run it again after changing a fuzzer's input format:
    fuzz/make_seeds.py
"""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def noise(n, seed):
    """Repeatable bytes: a small linear congruential generator."""
    out = bytearray()
    x = seed
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((x >> 16) & 0xFF)
    return bytes(out)


def edges(n, seed):
    """Bytes biased to 0 and 255, as hard edges in a picture."""
    return bytes(0 if b < 100 else 255 if b < 160 else b for b in noise(n, seed))


def ramp(n):
    return bytes((i * 7) & 0xFF for i in range(n))


def write_corpus(area, target, seeds):
    folder = os.path.join(HERE, area, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in seeds:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# rastenc_fuzzer: form, width u16, stride u16, pixel bytes (repeated).
def rastenc_seeds():
    seeds = []
    for form in range(8):
        seeds.append((f"form{form}-w1", bytes([form]) + u16(1) + u16(3) + b"\x10\x20\x30"))
        seeds.append((f"form{form}-w7-edges", bytes([form]) + u16(7) + u16(21) + edges(42, form)))
        seeds.append((f"form{form}-w64-ramp", bytes([form]) + u16(64) + u16(200) + ramp(192)))
    return seeds


# rastdec_fuzzer: form, case (odd: round trip), width u16, extra stride
# bytes, then the stream or the lines' seed.
def rastdec_seeds():
    seeds = []
    for form in range(8):
        seeds.append((f"form{form}-round-w5", bytes([form, 1]) + u16(5) + b"\x03" + noise(30, form)))
        seeds.append((f"form{form}-round-w33", bytes([form, 1]) + u16(33) + b"\x00" + edges(99, form)))
        seeds.append((f"form{form}-stream-w4", bytes([form, 0]) + u16(4) + b"\x00" + bytes(16)))
    # A band's width and the widest line, chosen by the width's top bits.
    seeds.append(("ls-round-band", bytes([4, 1]) + u16(0x8000 | 200) + b"\x00" + ramp(60)))
    seeds.append(("nls-stream-band", bytes([6, 0]) + u16(0x8000 | 17) + b"\x00" + noise(96, 9)))
    return seeds


# dib_fuzzer: three calls (eight coordinates, usage, raster operation), then
# the header, its masks, colour table and bits or compressed stream.
def dib_call(dest, src, rop):
    coords = b"".join(bytes([0, v + 12]) for v in dest + src)
    return coords + bytes([1, rop])


DIB_SIZES = {12: 0, 40: 1, 52: 2, 56: 3, 108: 4, 124: 5}
DIB_BITS = {1: 0, 4: 1, 8: 2, 16: 3, 24: 4, 32: 5}


def dib_header(size, width, height, bits, compression, top_down=False):
    out = bytes([0, DIB_SIZES[size], 0, width - 1, height - 1, 0 if top_down else 1])
    out += bytes([1, 1, DIB_BITS[bits], 1, compression, 1])
    return out


def dib_seeds():
    calls = (dib_call([0, 0, 8, 6], [0, 0, 8, 6], 0)
             + dib_call([2, 1, 16, 12], [1, 1, 4, 3], 1)
             + dib_call([20, 15, -8, -6], [0, 0, 8, 6], 4))
    seeds = []
    for size in (40, 12, 124):
        for bits in (1, 4, 8, 24, 16, 32):
            if size == 12 and bits in (16, 32):
                continue
            head = dib_header(size, 8, 6, bits, 0, top_down=(bits == 8 and size == 40))
            table = (1 << bits) * (3 if size == 12 else 4) if bits <= 8 else 0
            stride = (8 * bits + 31) // 32 * 4
            seeds.append((f"h{size}-b{bits}", calls + head + noise(table + stride * 6, bits)))
    # Bit fields: the masks follow a 40-byte header (indices into the
    # fuzzer's mask list: 5-6-5 and 8-8-8).
    seeds.append(("bitfields-565", calls + dib_header(40, 8, 6, 16, 3) + b"\x01\x03\x01\x04\x01\x02"
                  + noise(16 * 6, 3)))
    seeds.append(("bitfields-888", calls + dib_header(40, 8, 6, 32, 3) + b"\x01\x05\x01\x06\x01\x07"
                  + noise(32 * 6, 4)))
    # Run-length streams: runs, an absolute run, line ends, a delta, the end.
    rle8 = b"\x04\x01\x00\x03\x02\x03\x04\x00\x00\x00\x02\x01\x01\x02\x05\x00\x01"
    rle4 = b"\x06\x12\x00\x04\x34\x56\x00\x00\x03\xAB\x00\x01"
    seeds.append(("rle8", calls + dib_header(40, 8, 6, 8, 1) + noise(1024, 5) + b"\x01" + rle8))
    seeds.append(("rle4", calls + dib_header(40, 8, 6, 4, 2) + noise(64, 6) + b"\x01" + rle4))
    return seeds


# gdi_draw_fuzzer: operations (byte % 15) and their values (0 then the
# value + 64 for a small one).
def val(v):
    return bytes([0, v + 64])


def gdi_draw_seeds():
    move, line, bezier, rect, ellipse, polygon = 0, 1, 2, 3, 4, 5
    begin, end, close, fill, stroke, rop2, fillmode, stretch, text = range(6, 15)
    figure = (bytes([move]) + val(2) + val(3) + bytes([line]) + val(30) + val(4)
              + bytes([bezier]) + val(5) + val(20) + val(25) + val(-5) + val(35) + val(28))
    seeds = [
        ("lines", figure),
        ("shapes", bytes([rect]) + val(1) + val(1) + val(20) + val(15) + bytes([ellipse]) + val(5)
         + val(4) + val(33) + val(27) + bytes([polygon]) + val(0) + val(0) + val(30) + val(2)
         + val(16) + val(28) + val(3) + val(20) + val(9) + val(9) + b"\x05"),
        ("path", bytes([begin]) + figure + bytes([close, end, fillmode, 2, fill, begin]) + figure
         + bytes([end, rop2, 7, stroke])),
        ("stretch", bytes([stretch, 3, 7, 5, 0, 1]) + noise(24 * 6, 1) + val(0) + val(0)
         + val(30) + val(20) + val(0) + val(0) + val(8) + val(6) + b"\x00"),
        ("text", bytes([text, 12]) + val(0) + bytes([1, 0, 4]) + b"Aa\x82\xa0" + b"\x00" + val(4)
         + val(20)),
    ]
    return seeds


# dibops_fuzz draws its cases from the end of the input as well as the
# start: arbitrary bytes of a few lengths.
def dibops_seeds():
    return [(f"random-{n}", noise(n, n)) for n in (16, 64, 200, 700, 2000)]


# network_reply_fuzzer: known mask, wanted mask, tray, emulation, bin and
# font counts, a seed (u32 each), then the datagram.
def net_text(ident, text):
    value = text.encode() + b"\x00"
    return bytes([len(ident)]) + bytes(ident) + struct.pack(">H", len(value)) + value


def net_number(ident, value, width):
    return bytes([len(ident)]) + bytes(ident) + struct.pack(">H", width) + value.to_bytes(width, "big")


def net_block(items):
    return b"vqk\x04\x02" + bytes([len(items)]) + b"".join(items)


def network_seeds():
    every = 0x07FFFFFF
    head = u32(every) + u32(every) + u32(2) + u32(2) + u32(2) + u32(2) + u32(7)
    model = net_text([1, 1, 1], "MODEL 1")
    version = net_text([1, 1, 2], "1.02")
    status = net_number([2, 6, 4], 44, 1)
    sub = net_number([2, 6, 5], 6, 2)
    trays = net_number([2, 7], 2, 4)
    tray1 = net_text([2, 7, 0, 1, 1], "TRAY 1")
    paper1 = net_text([2, 7, 0, 1, 4, 1], "A4")
    level1 = net_number([2, 7, 0, 1, 3], 3, 1)
    emulations = net_number([2, 11], 2, 1)
    emulation1 = net_text([2, 11, 1, 1], "GL2")
    bins = net_number([2, 9], 1, 1)
    bin1 = net_text([2, 9, 0, 1, 1], "BIN")
    fonts = net_number([2, 20], 1, 1)
    font1 = net_text([2, 20, 0, 1, 1], "GOTHIC")
    memory = net_number([2, 18, 1], 0x00400000, 4)
    options = net_text([2, 19, 1], "DUPLEX")
    return [
        ("status", head + net_block([status, sub])),
        ("model", head + net_block([model, version])),
        ("trays", head + net_block([trays, tray1, paper1, level1])),
        ("emulations", head + net_block([emulations, emulation1])),
        ("bins-fonts", head + net_block([bins, bin1, fonts, font1])),
        ("memory-options", head + net_block([memory, options])),
        ("two-blocks", head + net_block([status]) + net_block([model])),
        ("short-text", head + net_block([net_text([1, 1, 1], "")[:-1]])),
        ("nothing-known", u32(0) * 6 + u32(1) + net_block([status])),
    ]


# parallel_reply_fuzzer: pieces, each a length byte and that many bytes.
def pieces(data, cut=None):
    parts = [data] if cut is None else [data[:cut], data[cut:]]
    return b"".join(bytes([len(p)]) + p for p in parts)


PARALLEL_REPLIES = [
    b"\x1bS@0\r0\r1\x1b ",
    b"\x1bS@40,44\r1\x1b ",
    b"\x1bS@-1\r7\rT\x1b ",
    b"\x1bS@4294967297\r0\x1b ",
    b"\x1bC@1\n\x1bM@128MB\n\x1bE@GL2\n\x1bF@GOTHIC\r\rKAISHO\n\x1b ",
    b"\x1bT@1\r6\r2\r7\n\x1bZ@\r1\r3\r\r2\r0\n\x1bL@1\r0\r26\r1\r99\r4\n\x1b ",
    b"\x1bV@a\r1.0\rb\r2.0\n\x1bD@D\x01\rB\x00\x10\n\x1b ",
    b"junk\x1bQ@whatever\n\x1bM@8\n\x1b ",
]


def parallel_reply_seeds():
    seeds = [(f"reply{i}", pieces(r)) for i, r in enumerate(PARALLEL_REPLIES)]
    seeds += [(f"reply{i}-split", pieces(r, len(r) // 2)) for i, r in enumerate(PARALLEL_REPLIES)]
    return seeds


DEVICE_IDS = [
    b"MFG:TAVRO;CMD:R00;MDL:M;CLS:PRINTER;DES:D;",
    b"MFG:X;CMD:R00,RPS,,GL2;MDL:M;CLS:PRINTER;DES:D;CID:Z;",
    b"MFG:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;CID:Z",
    b"MFG:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;CID:",
    b"MDL:ONLY;",
    b"\x00\x2cMFG:X;CMD:R00;MDL:M;CLS:PRINTER;DES:D;",
]


def device_id_seeds():
    return [(f"id{i}", d) for i, d in enumerate(DEVICE_IDS)]


# wmkdraw_fuzzer: resolution u16, the record's 96 fixed bytes, then the
# text or the bitmap file.
def wmk_record(place, flags, frame, angle, size, box=(4, 4, 50, 30), style=0):
    fixed = bytes([0, place, flags, frame, 0, 0]) + struct.pack("<h", angle) + b"\x00\x00"
    fixed += bytes([style, 0]) + u16(size) + b"\x00\x00" + u32(0x00204080)
    fixed += b"".join(struct.pack("<i", v) for v in box)
    font = struct.pack("<iiiii", -12, 0, 0, 0, 400) + bytes(8) + bytes(32)
    return fixed + font


def bmp(width, height, bits, table_entries=None):
    colours = (1 << bits) if bits <= 8 else 0
    if table_entries is not None:
        colours = table_entries
    stride = (width * bits + 31) // 32 * 4
    table = noise(4 * colours, bits)
    pixels = noise(stride * height, width)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       colours if bits <= 8 else 0, 0)
    return b"BM" + u32(offset + len(pixels)) + u32(0) + u32(offset) + info + table + pixels


def wmkdraw_seeds():
    res = u16(300)
    return [
        ("text-page", res + wmk_record(0, 0, 0, 30, 24) + b"SAMPLE\x00"),
        ("text-box-rect", res + wmk_record(1, 1, 1, 0, 12) + b"Box\x00"),
        ("text-circle", res + wmk_record(1, 0, 2, 45, 18, style=3) + b"\x82\xa0\x82\xa2\x00"),
        ("text-outline", res + wmk_record(0, 1, 3, 90, 36) + b"W\x00"),
        ("bitmap-1", res + wmk_record(0, 0x80, 0, 0, 100) + bmp(9, 5, 1)),
        ("bitmap-4", res + wmk_record(1, 0x80, 0, 0, 50) + bmp(7, 3, 4)),
        ("bitmap-8", res + wmk_record(0, 0x81, 0, 0, 150) + bmp(5, 4, 8, 16)),
        ("bitmap-24", res + wmk_record(1, 0x80, 0, 0, 100) + bmp(6, 6, 24)),
        # A short file whose header claims 2 GiB.
        ("bitmap-claims-2gib", res + wmk_record(0, 0x80, 0, 0, 100)
         + b"BM" + u32(0x82000000) + bmp(7, 3, 4)[6:]),
    ]


# request_fuzzer: requests, each: the row of the request (its place in the
# contract's table), a port key, a parameter, for each mapping of the row a
# size choice (with a text mapping's name and whether it ends with a NUL),
# then each present mapping's sentinel and contents, and the race choice
# (192 and above race, with a u32 seed).
ROWS = ["enumport", "addport", "deleteport", "portopen", "portclose", "setwatch", "getwatch",
        "setlog", "getlog", "getportinfo", "getprninfo", "getmodel", "statusevent", "seterror",
        "geterror", "suspend", "resume", "setmon", "manseterror", "mangeterror", "manclearerror",
        "manopen", "manclose", "manprninfo", "getbprninfo"]
NAMES = ["LPT1", "LPT1:", "LPT2", "LPT3:", "LPT", "lpt1", "COM1", "FILE:", "127.0.0.1",
         "127.0.0.2", "127.0.0.1:", "127.1", "", ":", "LPT1::", "NUL", "PRN", "LPT9"]
PARAMETERS = [0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 52, 100, 500, 1000, 3000, 60000]
EXACT, SMALL, MISSING, PAGE = 2, 1, 0, 6
MANUAL = 5 << 5


def param(value):
    return bytes([PARAMETERS.index(value)])


def size_choice(size):
    """A size choice; a page-rounded size takes one more byte."""
    return bytes([size]) + (b"\x00" if size == PAGE else b"")


def text(name, size=EXACT):
    """A text mapping: its size choice with the name and its NUL, then its
    filling (the sentinel)."""
    extra = b"\x00" if size == PAGE else b""
    return bytes([size, NAMES.index(name), 1]) + extra, b"\x41"


def request(row, key=0, parameter=0, mappings=(), race=None):
    sizes = b"".join(m[0] for m in mappings)
    fills = b"".join(m[1] for m in mappings if m[0][0] % 8 != 0)
    tail = b"\x00" if race is None else bytes([race]) + u32(0x9E3779B9)
    return bytes([ROWS.index(row), key]) + param(parameter) + sizes + fills + tail


def out(size=EXACT):
    return size_choice(size), b"\xA5"


def capacity(choice=4, size=EXACT):
    return size_choice(size), b"\x00" + bytes([choice])


def log_settings(log, backup, limit):
    return bytes([EXACT]), b"\x00" + bytes([log, backup, 0, limit // 16, 0])


def monitor(status, sub, source):
    return bytes([EXACT]), b"\x00" + u32(status) + u32(sub) + u32(source)


# Race choices: 192 flips the first mapping's bytes and its name's end, 194
# resizes it, 196 does both; one more races the second mapping.
FLIP, RESIZE, BOTH = 192, 194, 196

NETWORK_SESSION = [
    request("addport", mappings=[text("127.0.0.1")]),
    request("portopen", mappings=[text("127.0.0.1"), out()]),
    request("setwatch", key=1, parameter=1000),
    request("getwatch", key=1, mappings=[out()]),
    request("getprninfo", key=1, mappings=[out()]),
    request("getmodel", key=1, mappings=[out()]),
    request("statusevent", key=1),
    request("getportinfo", key=1, mappings=[out()]),
    request("portclose", parameter=1),
]
LOCAL_SESSION = [
    request("addport", mappings=[text("LPT2")]),
    request("portopen", mappings=[text("LPT2"), out()]),
    request("setwatch", key=1, parameter=500),
    request("getprninfo", key=1, mappings=[out()]),
    request("suspend", mappings=[text("LPT2"), out()]),
    request("setmon", mappings=[monitor(3, 0, 1)]),
    request("resume", mappings=[monitor(0, 0, 0)]),
    request("portclose", parameter=1),
    request("deleteport", mappings=[text("LPT2")]),
]
MANUAL_SESSION = [
    request("manopen", mappings=[text("", size=PAGE)]),
    request("manprninfo", mappings=[out()]),
    request("getbprninfo", mappings=[out()]),
    request("manseterror", parameter=4),
    request("mangeterror", mappings=[out(size=PAGE), capacity()]),
    request("manclearerror", parameter=4),
    request("getportinfo", key=MANUAL, mappings=[out()]),
    request("manclose"),
]
TABLE_SESSION = [
    request("enumport", mappings=[capacity(choice=0), out()]),
    request("enumport", key=1, mappings=[capacity(), out(size=PAGE)]),
    request("addport", mappings=[text("COM1")]),
    request("addport", mappings=[text("COM1")]),
    request("seterror", key=0, parameter=9),
    request("geterror", key=0, mappings=[out()]),
    request("setlog", key=1, mappings=[log_settings(1, 3, 64)]),
    request("getlog", key=1, mappings=[out()]),
    request("deleteport", mappings=[text("LPT1")]),
    request("geterror", key=3, mappings=[out()]),
]
SMALL_MAPPINGS = [
    request("getprninfo", mappings=[out(size=SMALL)]),
    request("getportinfo", mappings=[out(size=MISSING)]),
    request("setlog", mappings=[(bytes([SMALL]), b"\x00\x01\x01\x00\x00\x00")]),
    request("addport", mappings=[text("LPT2", size=SMALL)]),
    request("manopen", mappings=[text("LPT1:", size=SMALL)]),
    request("mangeterror", mappings=[out(size=SMALL), capacity(choice=2)]),
]
# A port deleted while it holds its status event.
DELETED_WITH_EVENT = [
    request("statusevent", key=0),
    request("deleteport", mappings=[text("LPT1")]),
]
# A network watch restarted with another interval before the close.
WATCH_RESTARTED = [
    request("addport", mappings=[text("127.0.0.1")]),
    request("portopen", mappings=[text("127.0.0.1"), out()]),
    request("setwatch", key=1, parameter=1000),
    request("setwatch", key=1, parameter=500),
    request("portclose", parameter=1),
]
# Ports watched without being opened, then deleted, in each order of the
# open, the close and the watch.
WATCHED_UNOPENED = [
    request("addport", mappings=[text("127.0.0.1")]),
    request("setwatch", key=1, parameter=1000),
    request("deleteport", mappings=[text("127.0.0.1")]),
    request("addport", mappings=[text("LPT2")]),
    request("setwatch", key=1, parameter=500),
    request("deleteport", mappings=[text("LPT2")]),
    request("addport", mappings=[text("127.0.0.2")]),
    request("setwatch", key=1, parameter=1000),
    request("portopen", mappings=[text("127.0.0.2"), out()]),
    request("setwatch", key=1, parameter=500),
    request("portclose", parameter=1),
    request("setwatch", key=1, parameter=1000),
    request("deleteport", mappings=[text("127.0.0.2")]),
]
RACES = [
    request("addport", mappings=[text("LPT2", size=PAGE)], race=FLIP),
    request("manopen", mappings=[text("LPT1", size=PAGE)], race=FLIP),
    request("portopen", mappings=[text("LPT1"), out()], race=RESIZE),
    request("setlog", mappings=[log_settings(1, 3, 64)], race=BOTH),
    request("enumport", key=1, mappings=[capacity(), out(size=PAGE)], race=FLIP + 1),
    request("getportinfo", mappings=[out()], race=RESIZE),
]


def request_seeds():
    return [
        ("network-session", b"".join(NETWORK_SESSION)),
        ("local-session", b"".join(LOCAL_SESSION)),
        ("manual-session", b"".join(MANUAL_SESSION)),
        ("table-session", b"".join(TABLE_SESSION)),
        ("small-mappings", b"".join(SMALL_MAPPINGS)),
        ("races", b"".join(RACES)),
        ("deleted-with-event", b"".join(DELETED_WITH_EVENT)),
        ("watch-restarted", b"".join(WATCH_RESTARTED)),
        ("watched-unopened", b"".join(WATCHED_UNOPENED)),
    ] + [(f"race-{i}", r * 4) for i, r in enumerate(RACES)]


def write_request_dict():
    entries = NETWORK_SESSION + LOCAL_SESSION + MANUAL_SESSION + TABLE_SESSION + SMALL_MAPPINGS
    lines = ["# Whole requests of the request fuzzer's input, written by make_seeds.py."]
    seen = set()
    for entry in entries:
        if entry in seen:
            continue
        seen.add(entry)
        lines.append('"' + "".join(f"\\x{b:02x}" for b in entry) + '"')
    with open(os.path.join(HERE, "service", "request_fuzzer.dict"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    write_corpus("rastenc", "rastenc_fuzzer", rastenc_seeds())
    write_corpus("rastenc", "rastdec_fuzzer", rastdec_seeds())
    write_corpus("gdi", "dib_fuzzer", dib_seeds())
    write_corpus("gdi", "gdi_draw_fuzzer", gdi_draw_seeds())
    write_corpus("dibops", "dibops_fuzz", dibops_seeds())
    write_corpus("network", "network_reply_fuzzer", network_seeds())
    write_corpus("parallel", "parallel_reply_fuzzer", parallel_reply_seeds())
    write_corpus("parallel", "parallel_device_id_fuzzer", device_id_seeds())
    write_corpus("wmkdraw", "wmkdraw_fuzzer", wmkdraw_seeds())
    write_corpus("service", "request_fuzzer", request_seeds())
    write_request_dict()


if __name__ == "__main__":
    main()
