#!/usr/bin/env python3
"""Writes every generated scene and prefab file under assets/, or with --check compares them
with the committed files and names each one that differs (docs/scene-generator.md).

Every module of tools/scenegen/scenes/ whose name does not start with "_" is one or more
files: its build() returns a builders.File or a list of them.
"""

import argparse
import importlib
import os
import pkgutil
import sys
import tempfile

# The generator runs from the source tree, in CI too: leave no bytecode caches in it.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import builders  # noqa: E402
import scenes  # noqa: E402

DEFAULT_ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def generated_files():
    """(path below assets/, text) of every generated file, in module order."""
    out = {}
    for info in sorted(pkgutil.iter_modules(scenes.__path__), key=lambda m: m.name):
        if info.name.startswith("_"):
            continue
        module = importlib.import_module(f"scenes.{info.name}")
        built = module.build()
        for f in built if isinstance(built, list) else [built]:
            if f.path in out:
                raise builders.SceneError(f"{f.path} is built twice (again by scenes/{info.name})")
            out[f.path] = builders.dumps(f.to_data())
    return out


def first_difference(committed, generated):
    """A line telling where two texts part, for a reader who wants to see the edit."""
    old, new = committed.splitlines(), generated.splitlines()
    for i, (a, b) in enumerate(zip(old, new)):
        if a != b:
            # Unstripped, so a change of indent shows too.
            return f"line {i + 1}: committed {a[:100]!r}, generated {b[:100]!r}"
    if len(old) != len(new):
        n = min(len(old), len(new))
        longer = "committed" if len(old) > len(new) else "generated"
        return f"line {n + 1}: only the {longer} file goes on"
    return "line endings or the final newline"


def read(path):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write(path, text):
    # A half-written scene would be refused by the game: write aside, then rename over.
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".scenegen-")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 naming each file that differs")
    parser.add_argument("--assets", default=DEFAULT_ASSETS,
                        help="the assets folder (default: the repo's)")
    args = parser.parse_args(argv)

    try:
        files = generated_files()
    except builders.SceneError as e:
        print(f"scenegen: {e}", file=sys.stderr)
        return 2

    differing = 0
    for rel, text in files.items():
        path = os.path.join(args.assets, rel)
        committed = read(path)
        if committed == text:
            continue
        if args.check:
            differing += 1
            why = "missing" if committed is None else first_difference(committed, text)
            print(f"scenegen: assets/{rel} differs from what the generator writes, {why}",
                  file=sys.stderr)
        else:
            write(path, text)
            print(f"scenegen: wrote assets/{rel}")
    if differing:
        print(f"scenegen: {differing} generated file(s) out of date: edit tools/scenegen/scenes/ "
              "and run python3 tools/scenegen/generate.py", file=sys.stderr)
        return 1
    if args.check:
        print(f"scenegen: {len(files)} generated files up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
