#!/usr/bin/env python3
"""Plays every input script with the desktop runner and with the WebAssembly one under node, and
fails unless both give the same exit code (a pass), trace, dump and preferences file, byte for
byte.

    compare_scripts.py --native build/ci/slime --web build/web/slime.js [SCRIPT ...]

Without SCRIPT it plays everything under assets/scripts. A script that continues another one's
run (it reads what the first stored) is played after it with the first one's preferences file,
on each side with its own copy.
"""
import argparse
import concurrent.futures
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]

# script -> the script whose stored preferences it starts from
CONTINUES = {
    "rollslime/galaxyKept.json": "rollslime/galaxyUnlock.json",
}

TIMEOUT = 900  # seconds for one script on one side, on a slow machine


def node_command(web_js):
    # Debian's emscripten output needs Debian's node modules, and no experimental fetch.
    return ["node", "--no-experimental-fetch", str(web_js)]


def play(command, script, work, side, prefs_from=None):
    """Runs one side; returns (exit code, console text, {kind: bytes or None})."""
    base = work / side
    base.mkdir(parents=True, exist_ok=True)
    prefs = base / "prefs.json"
    if prefs_from is not None and prefs_from.exists():
        shutil.copyfile(prefs_from, prefs)
    trace, dump = base / "trace.jsonl", base / "dump.json"
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    try:
        done = subprocess.run(
            command + ["script", str(script), "--trace", str(trace), "--dump", str(dump),
                       "--prefs", str(prefs)],
            cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            timeout=TIMEOUT)
        code, text = done.returncode, done.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired:
        code, text = -1, f"no end after {TIMEOUT} s"
    files = {}
    for kind, path in (("trace", trace), ("dump", dump), ("prefs", prefs)):
        files[kind] = path.read_bytes() if path.exists() else None
    return code, text, files, prefs


def first_difference(a, b):
    la, lb = (a or b"").splitlines(), (b or b"").splitlines()
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return f"line {i + 1}:\n    desktop {x[:300]!r}\n    web     {y[:300]!r}"
    return f"one has {len(la)} lines, the other {len(lb)}"


def compare(name, native, web, work):
    """Plays `name` (and whatever it continues) on both sides; returns a list of problems."""
    chain = [name]
    while chain[0] in CONTINUES:
        chain.insert(0, CONTINUES[chain[0]])
    problems = []
    prefs = {"desktop": None, "web": None}
    for step, script_name in enumerate(chain):
        script = ROOT / "assets" / "scripts" / script_name
        results = {}
        for side, command in (("desktop", native), ("web", web)):
            results[side] = play(command, script, work / f"{step}", side, prefs[side])
            prefs[side] = results[side][3]
        if script_name != name:
            continue
        (dc, dt, df, _), (wc, wt, wf, _) = results["desktop"], results["web"]
        if dc != 0 or wc != 0:
            problems.append(f"exit codes: desktop {dc}, web {wc}\n  desktop: {dt.strip()[-400:]}"
                            f"\n  web: {wt.strip()[-400:]}")
        for kind in ("trace", "dump", "prefs"):
            if df[kind] != wf[kind]:
                problems.append(f"the {kind}s differ at {first_difference(df[kind], wf[kind])}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", required=True, help="the desktop slime binary")
    parser.add_argument("--web", required=True, help="the web build's slime.js")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("scripts", nargs="*", help="paths under assets/scripts (default: all)")
    args = parser.parse_args()
    native = [str(pathlib.Path(args.native).resolve())]
    web = node_command(pathlib.Path(args.web).resolve())
    for what, path in (("desktop runner", native[0]), ("web runner", web[-1])):
        if not pathlib.Path(path).exists():
            sys.exit(f"compare_scripts: no {what} at {path}")
    if shutil.which("node") is None:
        sys.exit("compare_scripts: node is not installed")
    scripts_dir = ROOT / "assets" / "scripts"
    if args.scripts:
        names = []
        for s in args.scripts:
            p = pathlib.Path(s).resolve()
            try:
                names.append(p.relative_to(scripts_dir).as_posix())
            except ValueError:
                sys.exit(f"compare_scripts: {s} is not under {scripts_dir}")
            if not p.is_file():
                sys.exit(f"compare_scripts: no input script {s}")
    else:
        names = sorted(p.relative_to(scripts_dir).as_posix() for p in scripts_dir.rglob("*.json"))
    if not names:
        sys.exit("compare_scripts: no input scripts found")
    with tempfile.TemporaryDirectory(prefix="slime-web-compare-") as tmp:
        work = pathlib.Path(tmp)
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = {pool.submit(compare, n, native, web, work / n.replace("/", "_")): n
                       for n in names}
            failed = []
            for future in concurrent.futures.as_completed(futures):
                name = futures[future]
                problems = future.result()
                if problems:
                    failed.append(name)
                    print(f"DIFFERENT {name}")
                    for p in problems:
                        print("  " + p.replace("\n", "\n  "))
    if failed:
        print(f"compare_scripts: {len(failed)} of {len(names)} input scripts play differently "
              f"on the web build")
        return 1
    print(f"compare_scripts: all {len(names)} input scripts give the same exit code, trace, dump "
          f"and preferences on the desktop and the web build")
    return 0


if __name__ == "__main__":
    sys.exit(main())
