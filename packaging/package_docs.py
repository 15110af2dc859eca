#!/usr/bin/env python3
"""Writes the package's documents from the source tree's own.

  package_docs.py copyright HEAD LICENSE CONTENT_LICENSE OUT
      HEAD (the machine-readable copyright file's header and Files paragraphs) followed by
      the MIT and CC-BY-4.0 License paragraphs, their texts read from the two licence files.
  package_docs.py changelog CHANGELOG.md VERSION MAINTAINER OUT
      CHANGELOG.md as a Debian changelog (what a native package ships as changelog.gz); fails
      when its newest release is not VERSION, so the package never ships a stale history.

CHANGELOG.md: "## VERSION - YYYY-MM-DD" headings, newest first, each followed by "- " items
(continued on indented lines).
"""

import datetime
import email.utils
import re
import sys
import textwrap


def fail(message):
    sys.stderr.write("package_docs.py: %s\n" % message)
    sys.exit(1)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        fail("%s: %s" % (path, e.strerror))


def licence_text(path, first_line):
    """The licence's own words, from the line starting with first_line (what comes before is
    our notice, which the Files paragraphs already say)."""
    lines = read(path).splitlines()
    for i, line in enumerate(lines):
        if line.startswith(first_line):
            return lines[i:]
    fail("%s: no line starting with %r" % (path, first_line))


def paragraph(name, lines):
    """A License paragraph: blank lines become " .", every line is indented by one space."""
    while lines and not lines[-1].strip():
        lines = lines[:-1]
    body = [" " + l.rstrip() if l.strip() else " ." for l in lines]
    return "License: %s\n%s\n" % (name, "\n".join(body))


def copyright_file(head, mit, cc, out):
    text = read(head).rstrip("\n") + "\n\n"
    text += paragraph("MIT", licence_text(mit, "Permission is hereby granted")) + "\n"
    text += paragraph("CC-BY-4.0", licence_text(cc, "Creative Commons Attribution 4.0"))
    write(out, text)


RELEASE = re.compile(r"^## (\S+) - (\d{4}-\d\d-\d\d)\s*$")


def releases(path):
    """[(version, date, [item, ...])], newest first."""
    found = []
    for n, line in enumerate(read(path).splitlines(), 1):
        m = RELEASE.match(line)
        if m:
            try:
                date = datetime.date.fromisoformat(m.group(2))
            except ValueError:
                fail("%s:%d: bad date %s" % (path, n, m.group(2)))
            found.append((m.group(1), date, []))
        elif line.startswith("## "):
            fail("%s:%d: expected \"## VERSION - YYYY-MM-DD\"" % (path, n))
        elif line.startswith("- ") and found:
            found[-1][2].append(line[2:].strip())
        elif line.startswith("  ") and line.strip() and found and found[-1][2]:
            found[-1][2][-1] += " " + line.strip()
        elif line.strip() and found:
            fail("%s:%d: expected a \"- \" item" % (path, n))
    if not found:
        fail("%s: no release" % path)
    for version, _, items in found:
        if not items:
            fail("%s: release %s says nothing" % (path, version))
    return found


def changelog(path, version, maintainer, out):
    rel = releases(path)
    if rel[0][0] != version:
        fail("%s: the newest release is %s, the project's version %s" % (path, rel[0][0], version))
    entries = []
    for v, date, items in rel:
        lines = ["quillmoor (%s) unstable; urgency=medium" % v, ""]
        for item in items:
            # Markdown's code marks mean nothing in a plain-text changelog.
            lines += textwrap.wrap(item.replace("`", ""), 78, initial_indent="  * ",
                                   subsequent_indent="    ", break_on_hyphens=False)
        stamp = datetime.datetime(date.year, date.month, date.day, 12, 0,
                                  tzinfo=datetime.timezone.utc)
        lines += ["", " -- %s  %s" % (maintainer, email.utils.format_datetime(stamp))]
        entries.append("\n".join(lines) + "\n")
    write(out, "\n".join(entries))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) == 6 and argv[1] == "copyright":
        copyright_file(*argv[2:])
    elif len(argv) == 6 and argv[1] == "changelog":
        changelog(*argv[2:])
    else:
        fail("usage: see the top of this file")


if __name__ == "__main__":
    main(sys.argv)
