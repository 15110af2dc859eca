#!/usr/bin/env python3
"""Seed corpora for the fuzz targets: the committed seeds in tests/fuzz/corpus/<target>/ and
what the real content gives (scene files and particle files of the built content, the scenario
scripts, the bridge seeds as the UTF-16 a Java string holds).

    make_corpus.py --src SOURCE_ROOT --content BUILT_CONTENT --out DIR

DIR/<target>/ ends up holding exactly these seeds, each named by a hash of its bytes; files
already there are left alone, so a fuzzer reading the folder meanwhile sees no change."""
import argparse
import hashlib
import pathlib


wanted = {}


def put(out_dir, data):
    wanted.setdefault(out_dir, {})[hashlib.sha1(data).hexdigest()[:16]] = data


def write_all():
    for out_dir, seeds in wanted.items():
        out_dir.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            f = out_dir / name
            if not f.exists():
                tmp = out_dir / ("." + name + ".tmp")
                tmp.write_bytes(data)
                tmp.replace(f)
        for f in out_dir.iterdir():
            if f.name not in seeds:
                f.unlink()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    src, content, out = pathlib.Path(a.src), pathlib.Path(a.content), pathlib.Path(a.out)
    committed = src / "tests" / "fuzz" / "corpus"
    for d in sorted(p for p in committed.iterdir() if p.is_dir()):
        for f in sorted(d.iterdir()):
            if f.is_file():
                put(out / d.name, f.read_bytes())
    for f in sorted(content.rglob("*.csb")):
        put(out / "scene", f.read_bytes())
    for f in sorted(content.rglob("*.plist")):
        put(out / "particles", f.read_bytes())
    for f in sorted((src / "tests" / "scenarios").glob("*.script")):
        put(out / "script", f.read_bytes())
    for f in sorted((committed / "bridge").iterdir()):
        put(out / "bridge_jni", f.read_text(encoding="utf-8").encode("utf-16-le"))
    write_all()


if __name__ == "__main__":
    main()
