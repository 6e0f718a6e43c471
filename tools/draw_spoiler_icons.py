#!/usr/bin/env python3
"""Draws the 16x16 pictures that Map.svg refers to (data/spoilermap/*.png).

Each picture is pixel art below: one character a pixel, '.' transparent, other characters
looked up in the picture's palette. Only the standard library is used (zlib + struct write
the PNGs), so the pictures can be redrawn anywhere:

    python3 tools/draw_spoiler_icons.py [output folder]
"""
import os
import struct
import sys
import zlib

OUTLINE = "#201828"

ICONS = {
    "Bombs": (
        {"K": OUTLINE, "B": "#4060C0", "W": "#C0D8FF", "Y": "#FFE040", "O": "#FF8020"},
        [
            "................",
            "...........Y.Y..",
            "............Y...",
            "...........YOY..",
            "..........K.Y...",
            ".........K......",
            ".....KKKKK......",
            "...KKBBBBBKK....",
            "..KBBWWBBBBBK...",
            "..KBWWBBBBBBK...",
            ".KBBWBBBBBBBBK..",
            ".KBBBBBBBBBBBK..",
            ".KBBBBBBBBBBBK..",
            "..KBBBBBBBBBK...",
            "...KKBBBBBKK....",
            ".....KKKKK......",
        ],
    ),
    "Morph Ball": (
        {"K": OUTLINE, "R": "#D83020", "O": "#FF9030", "Y": "#FFE8A0"},
        [
            "................",
            ".....KKKKKK.....",
            "...KKRRRRRRKK...",
            "..KRRYYRRRRRRK..",
            "..KRYYRRRRRRRK..",
            ".KRRYRRRRRRRRRK.",
            ".KOOOOOOOOOOOOK.",
            ".KRRRRRRRRRRRRK.",
            ".KRRRRRRRRRRRRK.",
            ".KOOOOOOOOOOOOK.",
            ".KRRRRRRRRRRRRK.",
            "..KRRRRRRRRRRK..",
            "..KRRRRRRRRRRK..",
            "...KKRRRRRRKK...",
            ".....KKKKKK.....",
            "................",
        ],
    ),
    "High Jump Boots": (
        {"K": OUTLINE, "G": "#30A040", "L": "#90E890", "Y": "#F0D030", "W": "#FFFFFF"},
        [
            ".......WW.......",
            "......WWWW......",
            ".....WW..WW.....",
            "................",
            "....KKKKK.......",
            "....KGGLK.......",
            "....KGGLK.......",
            "....KGGLK.......",
            "....KGGLK.......",
            "....KGGLKK......",
            "....KGGGLLKKK...",
            "....KGGGGGGLLK..",
            "....KGGGGGGGGK..",
            "....KYYYYYYYYK..",
            "....KKKKKKKKKK..",
            "................",
        ],
    ),
    "Long Beam": (
        {"O": "#FF9020", "Y": "#FFE860", "W": "#FFFFFF"},
        [
            "................",
            "................",
            "................",
            "................",
            "................",
            "....O......O....",
            ".OOOYOOOOOOYOOO.",
            "OYYYWYYYYYYWYYYO",
            "OYWWWWWWWWWWWWYO",
            "OYYYWYYYYYYWYYYO",
            ".OOOYOOOOOOYOOO.",
            "....O......O....",
            "................",
            "................",
            "................",
            "................",
        ],
    ),
    "Ice Beam": (
        {"W": "#E8FCFF", "C": "#40A8F0"},
        [
            ".......W........",
            "....W..W..W.....",
            ".....W.W.W......",
            "......CWC.......",
            ".W.....W.....W..",
            "..W....C....W...",
            "...CC.CWC.CC....",
            "WWWWWCWWWCWWWWW.",
            "...CC.CWC.CC....",
            "..W....C....W...",
            ".W.....W.....W..",
            "......CWC.......",
            ".....W.W.W......",
            "....W..W..W.....",
            ".......W........",
            "................",
        ],
    ),
    "Wave Beam": (
        {"P": "#B030F0", "L": "#F0B0FF"},
        [
            "................",
            "................",
            "................",
            "..PPP.......PPP.",
            ".PLLLP.....PLLLP",
            "PL...LP...PL...L",
            "L.....LP.PL.....",
            ".......LPL......",
            "........P.......",
            "..PPP.......PPP.",
            ".PLLLP.....PLLLP",
            "PL...LP...PL...L",
            "L.....LP.PL.....",
            ".......LPL......",
            "........P.......",
            "................",
        ],
    ),
    "Varia Suit": (
        {"K": OUTLINE, "O": "#F08000", "Y": "#FFD040", "G": "#30B040", "L": "#A0FFA0"},
        [
            "................",
            ".....KKKKKK.....",
            "....KOOOOOOK....",
            "...KOYOOOOOOK...",
            "...KOGGGGGGOK...",
            "...KOGLGGGGOK...",
            "...KOOGGGGOOK...",
            ".KKKOOOOOOOOKKK.",
            "KYYOKOOOOOOKOYYK",
            "KYOOKKOOOOKKOOYK",
            "KOOOK.KOOK.KOOOK",
            ".KKK..KOOK..KKK.",
            "......KYYK......",
            "......KKKK......",
            "................",
            "................",
        ],
    ),
    "Screw Attack": (
        {"G": "#40FF80", "D": "#20A050", "W": "#FFFFFF"},
        [
            ".....GGGGGG.....",
            "...GGDDDDDDGG...",
            "..GDD....WWDDG..",
            ".GD.....WWW..DG.",
            ".GD....WWW...DG.",
            "GD....WWW.....DG",
            "GD...WWWWWWW..DG",
            "GD......WWW...DG",
            "GD.....WWW....DG",
            "GD....WWW.....DG",
            ".GD..WWW.....DG.",
            ".GD.WWW......DG.",
            "..GDWW.....DDG..",
            "...GGDDDDDDGG...",
            ".....GGGGGG.....",
            "................",
        ],
    ),
    "Energy Tank": (
        {"K": OUTLINE, "P": "#E04080", "W": "#FFFFFF"},
        [
            "................",
            "................",
            "..KKKKKKKKKKKK..",
            "..KPPPPPPPPPPK..",
            "..KPWWWWWWWWPK..",
            "..KPWPPPPPPPPK..",
            "..KPWPPPPPPPPK..",
            "..KPWWWWWWPPPK..",
            "..KPWPPPPPPPPK..",
            "..KPWPPPPPPPPK..",
            "..KPWWWWWWWWPK..",
            "..KPPPPPPPPPPK..",
            "..KKKKKKKKKKKK..",
            "................",
            "................",
            "................",
        ],
    ),
    "Missiles": (
        {"K": OUTLINE, "G": "#30B040", "L": "#A0F0A0", "W": "#F0F0F0", "R": "#E04020", "Y": "#FFD040"},
        [
            ".......KK.......",
            "......KWWK......",
            ".....KWWWWK.....",
            ".....KGGGGK.....",
            ".....KGLGGK.....",
            ".....KGLGGK.....",
            ".....KGLGGK.....",
            ".....KGLGGK.....",
            ".....KGLGGK.....",
            "....KKGGGGKK....",
            "...KGKGGGGKGK...",
            "...KGKGGGGKGK...",
            "...KKKKKKKKKK...",
            ".....KRYYRK.....",
            "......RYYR......",
            ".......RR.......",
        ],
    ),
    "Kraid": (
        {"K": OUTLINE, "G": "#30A030", "L": "#80D870", "Y": "#FFE040", "R": "#A02020", "W": "#FFFFFF"},
        [
            "...K........K...",
            "..KLK......KLK..",
            "..KLLKKKKKKLLK..",
            "..KGGGGGGGGGGK..",
            ".KGGGGGGGGGGGGK.",
            ".KGYYGGGGGGYYGK.",
            ".KGYKGGGGGGKYGK.",
            ".KGGGGGLLGGGGGK.",
            ".KGGGGGGGGGGGGK.",
            ".KGRRRRRRRRRRGK.",
            ".KGRWRWRWRWRRGK.",
            ".KGRRRRRRRRRRGK.",
            "..KGGGGGGGGGGK..",
            "...KKGGGGGGKK...",
            ".....KKKKKK.....",
            "................",
        ],
    ),
    "Ridley": (
        {"K": OUTLINE, "P": "#8040C0", "L": "#C890F8", "Y": "#FFE040", "R": "#E04040", "W": "#FFFFFF"},
        [
            "..........KK....",
            "........KKLLK...",
            "......KKPPPLK...",
            "....KKPPPPPK....",
            "...KPPPPYKPK....",
            "..KPPPPPKKPPK...",
            ".KPPPPPPPPPPPK..",
            "KRRRRRPPPPPPPPK.",
            "KWRWRWKPPPPPPPK.",
            ".KKKKKKPPPPPPK..",
            ".KWRWRKPPPPPK...",
            "KRRRRRPPPPPK....",
            ".KPPPPPPPPK.....",
            "..KKKKPPPPK.....",
            "......KPPPK.....",
            ".......KKK......",
        ],
    ),
}


def rgba(color):
    return bytes(int(color[i : i + 2], 16) for i in (1, 3, 5)) + b"\xff"


def png(rows):
    height, width = len(rows), len(rows[0])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    # Colour type 6 (RGBA), 8 bits a channel; every scanline starts with filter type 0.
    raw = b"".join(b"\x00" + b"".join(row) for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def render(name, palette, art):
    if len(art) != 16 or any(len(line) != 16 for line in art):
        raise ValueError(f"{name}: the picture must be 16 by 16")
    transparent = b"\x00\x00\x00\x00"
    rows = []
    for line in art:
        row = []
        for ch in line:
            if ch == ".":
                row.append(transparent)
            elif ch in palette:
                row.append(rgba(palette[ch]))
            else:
                raise ValueError(f"{name}: no colour for {ch!r}")
        rows.append(row)
    return png(rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "spoilermap")
    os.makedirs(out, exist_ok=True)
    for name, (palette, art) in ICONS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(render(name, palette, art))


if __name__ == "__main__":
    main()
