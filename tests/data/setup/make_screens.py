#!/usr/bin/env python3
"""Writes the setup-screen fixtures of this folder from the screens' layout rules, for a
configuration of defaults built with an empty program directory.

Field screen: A = (width + 4) / 2, B = (height + 7) / 2, window (41 - A, 13 - B) to
(40 + A, 13 + B), or the whole screen when that does not fit; single frame in white on
black, gray text, the title right-aligned in the top border; help lines in yellow at
column A - 22 of row H - 3 and column A - 17 of row H - 2. Labels at column 3, values
at column 36 unless stated, item 1 in yellow (highlighted) and the others in gray.
Menus: a backdrop with a single white frame on gray, and a pick list with a double
yellow frame on blue, items in gray, hot keys in light red, the bar on item 1 in
reverse video. Positions inside a window are counted from its frame (column 1, row 1).
Run it from this folder: python3 make_screens.py
"""

FRAMES = {
    1: dict(h="─", v="│", tl="┌", tr="┐", bl="└", br="┘", ttl="┤", ttr="├"),
    2: dict(h="═", v="║", tl="╔", tr="╗", bl="╚", br="╝", ttl="╡", ttr="╞"),
}


class Window:
    def __init__(self, left, top, right, bottom, style, title, frame_attr, text_attr):
        self.left, self.top = left, top
        self.width, self.height = right - left + 1, bottom - top + 1
        self.cells = [[(" ", text_attr) for _ in range(self.width)] for _ in range(self.height)]
        f = FRAMES[style]
        for c in range(2, self.width):
            self.put(c, 1, f["h"], frame_attr)
            self.put(c, self.height, f["h"], frame_attr)
        for r in range(2, self.height):
            self.put(1, r, f["v"], frame_attr)
            self.put(self.width, r, f["v"], frame_attr)
        self.put(1, 1, f["tl"], frame_attr)
        self.put(self.width, 1, f["tr"], frame_attr)
        self.put(1, self.height, f["bl"], frame_attr)
        self.put(self.width, self.height, f["br"], frame_attr)
        if title:
            start = self.width - len(title) - 4
            self.put(start, 1, f["ttl"], frame_attr)
            self.text(start + 1, 1, " " + title + " ", text_attr)
            self.put(self.width - 1, 1, f["ttr"], frame_attr)

    def put(self, col, row, glyph, attr):
        self.cells[row - 1][col - 1] = (glyph, attr)

    def text(self, col, row, text, attr):
        for i, ch in enumerate(text):
            self.put(col + i, row, ch, attr)


def field_screen(width, height, title):
    a, b = (width + 4) // 2, (height + 7) // 2
    left, top, right, bottom = 41 - a, 13 - b, 40 + a, 13 + b
    if left < 1 or top < 1 or right > 80 or bottom > 25:
        left, top, right, bottom = 1, 1, 80, 25
    w = Window(left, top, right, bottom, 1, title, 0x0F, 0x07)
    w.text(a - 22, w.height - 3, "Use Up and Down Arrows to move between items", 0x0E)
    w.text(a - 17, w.height - 2, "Hit <Enter> to edit, <Esc> to Quit", 0x0E)
    return w


def items(w, rows, highlighted=1):
    """rows: (row, [(col, text)], extra) with extra [(col, text, attr)] in fixed colours."""
    for i, (row, parts, *extra) in enumerate(rows):
        attr = 0x0E if i + 1 == highlighted else 0x07
        for col, text in parts:
            w.text(col, row, text, attr)
        for fixed in extra:
            for col, text, fixed_attr in fixed:
                w.text(col, row, text, fixed_attr)


def menu(backdrop, left, top, width, title, entries):
    back = Window(*backdrop, 1, "", 0x0F + 0x70, 0x70)
    lst = Window(left, top, left + width + 3, top + len(entries) + 1, 2, title, 0x1E, 0x17)
    for i, (text, hot) in enumerate(entries):
        attr = 0x71 if i == 0 else 0x17
        hot_attr = 0x7C if i == 0 else 0x1C
        text = text.ljust(width)
        lst.text(3, i + 2, text, attr)
        lst.put(3 + hot - 1, i + 2, text[hot - 1], hot_attr)
    return [back, lst]


LETTERS = {}


def letter(attr):
    if attr not in LETTERS:
        LETTERS[attr] = "abcdefghijklmnopqrstuvwxyz"[len(LETTERS)]
    return LETTERS[attr]


def write(name, note, windows):
    LETTERS.clear()
    blocks = []
    for w in windows:
        rows = []
        for r in w.cells:
            glyphs = "".join(g for g, _ in r)
            attrs = "".join(letter(a) for _, a in r)
            rows.append("|%s|%s|" % (glyphs, attrs))
        blocks.append("at %d %d\n" % (w.left, w.top) + "\n".join(rows))
    legend = "\n".join("legend %s %02X" % (l, a) for a, l in LETTERS.items())
    with open(name, "w", encoding="utf-8") as out:
        out.write("# " + note + " (written by make_screens.py)\n" + legend + "\n" + "\n".join(blocks) + "\n")


def yes_no(flag):
    return "Yes" if flag else "No "


def pad(text, width):
    return text.ljust(width)


def main():
    write("main_menu.txt", "Update Configuration menu, bar on item 1",
          menu((25, 6, 56, 19), 28, 8, 22, "Update Configuration",
               [("Modem Setup", 1), ("Paths and Filenames", 1), ("File Transfer Options", 1),
                ("Other Stuff for Vortel", 1), ("COM Port Addresses", 1), ("Restore To Defaults", 1),
                ("Save Configuration", 1), ("EXit", 2)]))
    write("protocol_menu.txt", "Protocol Setup menu, bar on item 1",
          menu((29, 7, 54, 17), 31, 9, 18, "Protocol Setup",
               [("ASCII Transfers", 1), ("Zmodem Transfers", 1), ("Kermit Transfers", 1),
                ("External Protocols", 1), ("EXit", 2)]))

    modem_rows = [
        (3, [(3, "COM Port:"), (36, "COM"), (39, "1"), (40, ":"), (42, "  2400"), (48, ","), (50, "8"),
             (51, ","), (53, "N"), (54, ","), (56, "1")]),
        (4, [(3, "Modem Initialization String:"), (36, pad("ATM1X4Q0V1S0=0S11=50&D2&C1S7=50^M", 40))]),
        (5, [(3, "Modem Attention String:"), (36, pad("+++", 11))]),
        (6, [(3, "Modem Hang Up String:"), (36, pad("ATH0^M", 11))]),
        (7, [(3, "Modem Answer String:"), (36, pad("ATA^M", 11))]),
        (8, [(3, "Modem Cancel Dial String:"), (36, pad("^M", 11))]),
        (9, [(3, "Modem Dial Suffix String:"), (36, pad("^M", 11))]),
        (10, [(3, "Dialing Wait Time, in Seconds:"), (36, " 45")]),
        (11, [(3, "Pause Between Calls, in Seconds:"), (37, " 4")]),
        (12, [(3, "Local Echo on by Default?"), (36, yes_no(0))]),
        (13, [(3, "Use DTR to Hang Up Modem?"), (36, yes_no(1))]),
        (14, [(3, "Use XON/XOFF Flow Control?"), (36, yes_no(1))]),
        (15, [(3, "Use CTS/RTS Flow Control?"), (36, yes_no(0))]),
        (16, [(3, "Use DSR/DTR Flow Control?"), (36, yes_no(0))]),
        (17, [(3, "Dialing Prefix #1:"), (36, pad("ATDT", 25))]),
        (18, [(3, "Dialing Prefix #2:"), (36, pad("ATDT 9,", 25))]),
        (19, [(3, "Dialing Prefix #3:"), (36, pad("ATDT 1", 25))]),
        (20, [(3, "Connect/No Connect Strings:")]),
    ]
    w = field_screen(76, 23, "Modem Setup")
    items(w, modem_rows)
    write("modem_setup.txt", "Modem Setup over the whole screen, item 1 highlighted", [w])
    # The same screen with the highlight moved to item 18: its rows 3 and 20 only.
    w = field_screen(76, 23, "Modem Setup")
    items(w, modem_rows, highlighted=18)
    rows = []
    for row in (3, 20):
        band = Window(1, row, 80, row, 1, "", 0x0F, 0x07)
        band.cells = [w.cells[row - 1]]
        rows.append(band)
    write("modem_item18.txt", "Modem Setup rows 3 and 20 with item 18 highlighted", rows)

    w = field_screen(70, 5, "Connect/No Connect Strings")
    items(w, [(3, [(3, "Connect String:"), (36, pad("CONNECT", 19))])] +
          [(4 + i, [(3, "No Connect String %d:" % (i + 1)), (36, pad(t, 19))])
           for i, t in enumerate(["BUSY", "NO CARRIER", "NO DIALTONE", "VOICE"])])
    write("connect_strings.txt", "Connect/No Connect Strings over Modem Setup", [w])

    w = field_screen(76, 8, "External Protocols Setup")
    for col, text in ((3, "Protocol"), (13, "Name"), (31, "Upload.Bat"), (48, "Download.Bat"), (65, "Ask FileName")):
        w.text(col, 3, text, 0x0C)
    items(w, [(4 + slot, [(13, " " * 12), (31, " " * 12), (48, " " * 12), (65, "Yes")],
               [(6, "%d:" % slot, 0x09)]) for slot in range(1, 7)])
    write("external_setup.txt", "External Protocols Setup, slot 1 highlighted", [w])

    w = field_screen(76, 9, "Paths Setup")
    items(w, [(3 + i, [(3, label), (36, pad(value, 40))]) for i, (label, value) in enumerate([
        ("Directory to Download files to:", ""), ("Directory to Upload files from:", ""),
        ("Path\\File for Screen Capture:", "VORTEL.SCR"), ("Path\\File for Session Capture:", "VORTEL.SES"),
        ("Path\\File for Phone File:", "VORTEL.PHN"), ("Path\\Filename.Ext for Editor:", "C:\\"),
        ("Path\\Filename.Ext of Xter Prog1:", "C:\\"), ("Path\\Filename.Ext of Xter Prog2:", "C:\\"),
        ("Path\\Filename.Ext of Xter Prog3:", "C:\\")])])
    write("paths_setup.txt", "Paths Setup, item 1 highlighted", [w])

    w = field_screen(76, 11, "Miscellaneous Options Setup")
    items(w, [(3 + i, [(3, label), (36, value)]) for i, (label, value) in enumerate([
        ("Screen Background Color:", "Black        "), ("Screen Text Color:", "Gray         "),
        ("Date Format Style:", "MMDDYY"), ("12 or 24 Hour Time Format:", "12 Hour"),
        ("Make Noise When Calls Connect?:", "Yes"), ("Make Noise After File Transfers:", "Yes"),
        ("Use Direct Video? (Faster):", "Yes"), ("Your Name for sign ons:", pad("Your Name^M", 20)),
        ("Password for sign ons:", "*" * 10), ("Clever quip for TagLine:", "Witty quote goes here..................."),
        ("Guess Up/Download Filenames:", "Yes"), ("Dialing Screen After Calls:", "No ")])])
    write("misc_setup.txt", "Miscellaneous Options Setup, item 1 highlighted", [w])

    w = field_screen(50, 11, "COM Port Address Setup")
    for col, row, text in ((24, 3, "Start"), (24, 4, "Address"), (36, 3, "IRQ"), (36, 4, "Line")):
        w.text(col, row, text, 0x0C)
    ports = [("3F8", 4), ("2F8", 3), ("3E8", 4), ("2E8", 3), ("3E8", 2), ("2E8", 2), ("3E8", 5), ("2E8", 5)]
    items(w, [(6 + i, [(3, "COM Port:"), (13, str(i + 1)), (26, address), (37, str(irq))])
              for i, (address, irq) in enumerate(ports)])
    write("com_ports_setup.txt", "COM Port Address Setup, COM1 highlighted", [w])

    w = field_screen(54, 15, "ASCII Transfers Setup")
    w.text(3, 6, "ASCII Upload Options", 0x09)
    w.text(3, 15, "ASCII Download Options", 0x09)
    note = [(40, "(ASCII Value)", 0x09)]
    items(w, [
        (3, [(3, "Strip High Bits?:"), (36, "No ")]),
        (4, [(3, "Remote Abort Char (0 for none):"), (36, "  0")], note),
        (7, [(3, "CR Translation:"), (36, "None            ")]),
        (8, [(3, "LF Translation:"), (36, "None            ")]),
        (9, [(3, "Local Echo On During Uploads?:"), (36, "No ")]),
        (10, [(3, "Expand Blank Lines to Spaces?:"), (36, "No ")]),
        (11, [(3, "Line Pace time in 1/10 seconds:"), (36, "  0")]),
        (12, [(3, "Char Pace time in 1/10 seconds:"), (36, "  0")]),
        (13, [(3, "Pacing Char (0 for none):"), (36, "  0")], note),
        (16, [(3, "CR Translation:"), (36, "None            ")]),
        (17, [(3, "LF Translation:"), (36, "None            ")]),
    ])
    write("ascii_setup.txt", "ASCII Transfers Setup, item 1 highlighted", [w])

    w = field_screen(54, 4, "Zmodem Transfers Setup")
    items(w, [(3 + i, [(3, label), (36, value)]) for i, (label, value) in enumerate([
        ("Use 32 bit CRC?:", "Yes"), ("Use Auto Download Feature?:", "Yes"),
        ("Allow Send Crash Recovery?:", "No "), ("Allow Receive Crash Recovery?:", "No ")])])
    write("zmodem_setup.txt", "Zmodem Transfers Setup, item 1 highlighted", [w])

    w = field_screen(54, 7, "Kermit Transfers Setup")
    items(w, [
        (3, [(3, "File Format:"), (36, "Binary")]),
        (4, [(3, "Packet Size:"), (39, "94")]),
        (5, [(3, "Number of Pad Characters?:"), (39, " 0")]),
        (6, [(3, "Pad Character? (ASCII):"), (39, " 0")]),
        (7, [(3, "Quote Character? (ASCII):"), (38, " 35")]),
        (8, [(3, "Packet Start Character? (ASCII):"), (39, " 1")]),
        (9, [(3, "EOLN Character? (ASCII):"), (39, "13")]),
    ])
    write("kermit_setup.txt", "Kermit Transfers Setup, item 1 highlighted", [w])


if __name__ == "__main__":
    main()
