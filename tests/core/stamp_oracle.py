#!/usr/bin/env python3
"""The stamp rules written a second time, plainly, to check the converter
against: reads bytes on standard input, writes them converted.

    stamp_oracle.py RULE ANNOTATE ZONE_SECONDS FROM_YEAR TO_YEAR TIME_SEP

Lines end at LF; everything else, CR included, belongs to a line. Times come
from Python's own calendar (datetime), not from the program's.
"""
import datetime
import re
import sys

EPOCH = datetime.datetime(1970, 1, 1)
WORD = set(b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_")
DIGITS = set(b"0123456789")


def local_time(seconds, zone):
    return EPOCH + datetime.timedelta(seconds=seconds + zone)


def time_text(seconds, zone, sep):
    t = local_time(seconds, zone)
    return ("%04d-%02d-%02d %02d%s%02d%s%02d" % (t.year, t.month, t.day, t.hour, sep, t.minute, sep, t.second)).encode()


def stamp_text(run, zone, sep, annotate):
    text = time_text(int(run[:10]), zone, sep)
    if len(run) > 10:
        text += b"." + run[10:]
    return b" [" + text + b"]" if annotate else text


def head10(line, zone, sep):
    head = line[:10]
    if re.fullmatch(rb" *[+-]?[0-9]+", head) and int(head) != 0:
        return time_text(int(head), zone, sep) + line[10:]
    return line


def head(line, zone, sep, annotate):
    m = re.match(rb"[0-9]+", line)
    if not m or len(m.group()) not in (10, 13, 16, 19) or int(m.group()) == 0:
        return line
    run = m.group()
    return (run if annotate else b"") + stamp_text(run, zone, sep, annotate) + line[len(run):]


def stands_alone(line, start, end):
    before = line[start - 1] if start >= 1 else None
    before2 = line[start - 2] if start >= 2 else None
    before3 = line[start - 3] if start >= 3 else None
    after = line[end] if end < len(line) else None
    after2 = line[end + 1] if end + 1 < len(line) else None
    if before is not None:
        if before in WORD:
            return False
        if before == ord(".") and before2 in DIGITS:
            return False
        if before in b"+-" and (before2 is None or before2 not in WORD):
            return False
        if 0x81 <= before <= 0xFE and before2 in DIGITS and before3 is not None and 0x81 <= before3 <= 0xFE:
            return False
    if after is not None:
        if after in WORD:
            return False
        if after == ord(".") and after2 in DIGITS:
            return False
    return True


def any_rule(line, zone, sep, annotate, first_year, last_year):
    out = b""
    done = 0
    for m in re.finditer(rb"[0-9]+", line):
        run = m.group()
        if len(run) not in (10, 13, 16, 19) or int(run) == 0:
            continue
        if not stands_alone(line, m.start(), m.end()):
            continue
        if not first_year <= local_time(int(run[:10]), zone).year <= last_year:
            continue
        if annotate:
            out += line[done:m.end()] + stamp_text(run, zone, sep, True)
        else:
            out += line[done:m.start()] + stamp_text(run, zone, sep, False)
        done = m.end()
    return out + line[done:]


def main():
    rule, annotate, zone, first_year, last_year, sep = sys.argv[1:7]
    annotate = annotate == "1"
    zone, first_year, last_year = int(zone), int(first_year), int(last_year)
    lines = sys.stdin.buffer.read().split(b"\n")
    if rule == "head10":
        out = [head10(line, zone, sep) for line in lines]
    elif rule == "head":
        out = [head(line, zone, sep, annotate) for line in lines]
    else:
        out = [any_rule(line, zone, sep, annotate, first_year, last_year) for line in lines]
    sys.stdout.buffer.write(b"\n".join(out))


main()
