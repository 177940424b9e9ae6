#!/usr/bin/env python3
"""Writes default_config.bin: the default 1408-byte configuration record for the
program directory C:\\VORTEL\\, built field by field from the record's table."""
import struct

D = "C:\\VORTEL\\"


def text(width, value=""):
    return value.ljust(width).encode("ascii") + b"\0"


def word(value):
    return struct.pack("<H", value)


def byte(value):
    return bytes([value])


fields = [
    text(25, "ATDT"), text(25, "ATDT 9,"), text(25, "ATDT 1"),
    text(40, "^M"), text(40, "ATM1X4Q0V1S0=0S11=50&D2&C1S7=50^M"),
    text(40, D), text(40, D + "VORTEL.PHN"), text(40, D + "VORTEL.SCR"),
    text(40, "C:\\"), text(40, "C:\\"), text(40, "C:\\"), text(40, "C:\\"),
    text(40, "Witty quote goes here..................."),
    text(40, D + "VORTEL.LOG"), text(40, D + "VORTEL.SES"),
    text(11, "+++"), text(11, "ATH0^M"), text(11, "ATA^M"), text(11, "^M"), text(11, "^M"),
    word(1), word(0), word(7), word(0), word(0), word(0), word(45), word(4), word(0), word(0),
    byte(47), bytes(4),
    byte(1), byte(0), byte(1), byte(1), byte(1), byte(1), byte(1), byte(1),
    bytes([1] * 6), text(49),
    text(40, D), text(40, D),
    word(0), byte(1), byte(1), byte(1), byte(0), byte(1), byte(0), byte(0), bytes([1] * 6),
]
fields += [text(12) + text(12) + text(12) + byte(1) + byte(1)] * 6
fields += [byte(0), byte(0), byte(0)] + [word(0)] * 8
fields += [byte(0), word(94), word(0), word(0), word(35), word(1), word(13)]
fields += [byte(0), byte(0), byte(1), byte(1), word(0), word(0)]
phone = [
    byte(6), word(0), text(25), text(25), byte(2), byte(8), byte(0), byte(1), text(8),
    byte(1), byte(0), byte(0), byte(1), byte(0), byte(0), byte(1), byte(1), byte(0),
    text(20, "Your Name^M"), text(10, "Password^M"), text(8, "00/00/00"), text(5, "00:00"),
    text(49),
]
fields += phone
for base, irq in [(0x3F8, 4), (0x2F8, 3), (0x3E8, 4), (0x2E8, 3),
                  (0x3E8, 2), (0x2E8, 2), (0x3E8, 5), (0x2E8, 5)]:
    fields += [word(base), word(irq)]
for response in ["CONNECT", "BUSY", "NO CARRIER", "NO DIALTONE", "VOICE"]:
    fields.append(text(19, response))

record = b"".join(fields)
assert len(b"".join(phone)) == 174
assert len(record) == 1408, len(record)
with open("default_config.bin", "wb") as out:
    out.write(record)
