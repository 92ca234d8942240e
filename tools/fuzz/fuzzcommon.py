"""What both attack harnesses share: running `slime` under a time limit, judging how a run
ended, keeping a failing case with the command that replays it, the time budget, and the
extreme values written into fields, arguments and files (docs/fuzzing.md).

Standard library only: the harnesses run wherever the game builds.
"""

import argparse
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_SLIME = os.path.join(REPO, "build", "ci", "slime")
DEFAULT_ASSETS = os.path.join(REPO, "assets")

# A sanitizer report ends the sanitizer builds with this code (player/sanitizers/
# SanitizerDefaults.cpp); `slime` itself exits 0, 1 or 2 only.
SANITIZER_EXIT = 86
SLIME_EXITS = (0, 1, 2)
# ctest's code for a test that skipped itself (SKIP_RETURN_CODE in CMakeLists.txt).
SKIP_EXIT = 77

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)
FLT_MAX = 3.4028234663852886e38
FLT_TRUE_MIN = 1.401298464324817e-45
FLT_MIN_NORMAL = 1.1754943508222875e-38


# ---------------------------------------------------------------- running and judging


class Outcome:
    """How one run of `slime` ended."""

    def __init__(self, argv, returncode, stdout, stderr, seconds, timed_out):
        self.argv = argv
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr
        self.seconds = seconds
        self.timed_out = timed_out


def run(argv, env, timeout, cwd=None):
    """Runs argv in a session of its own, so that a hang is ended with everything it started;
    output is read as text with bad bytes replaced."""
    started = time.monotonic()
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    timed_out = False
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        timed_out = True
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        out, err = proc.communicate()
    return Outcome(argv, proc.returncode, out.decode("utf-8", "replace"),
                   err.decode("utf-8", "replace"), time.monotonic() - started, timed_out)


def judge(outcome):
    """Why the run counts as a fault of the game, or None when it ended as `slime` may: a
    sanitizer report, a signal, a hang and any exit code but 0, 1 and 2 are faults."""
    if outcome.timed_out:
        return f"hang: no exit within {outcome.seconds:.0f} s"
    code = outcome.returncode
    if code < 0:
        try:
            name = signal.Signals(-code).name
        except ValueError:
            name = f"signal {-code}"
        return f"killed by {name}"
    if code == SANITIZER_EXIT:
        return f"sanitizer report (exit {SANITIZER_EXIT})"
    if "Sanitizer" in outcome.stderr:
        return f"sanitizer report in stderr (exit {code})"
    if code not in SLIME_EXITS:
        return f"exit code {code} (slime exits 0, 1 or 2)"
    return None


def clean_env(assets, extra=None):
    """The environment of every run: assets from `assets`, and neither a prefs file nor the
    player's own data directory reachable, so no run touches real progress."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("SLIME_PREFS", "SLIME_ASSETS", "XDG_DATA_HOME")}
    env["SLIME_ASSETS"] = assets
    env["HOME"] = env.get("FUZZ_HOME", "/nonexistent")
    if extra:
        env.update(extra)
    return env


def is_sanitizer_build(slime):
    """True when the binary carries the address sanitizer's runtime hooks."""
    try:
        with open(slime, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return b"__asan_init" in data or b"__ubsan_handle" in data


# ---------------------------------------------------------------- keeping failures


class Keeper:
    """Keeps each failing case in a folder of its own under `root`, with a replay script. The
    same fault found again and again is kept a few times and then only counted."""

    def __init__(self, root, per_fault=5):
        self.root = root
        self.per_fault = per_fault
        self.kept = []
        self.seen = {}  # fault signature -> times found
        self.lock = threading.Lock()

    def keep(self, name, reason, outcome, files, replay, fault=None):
        """`files` maps names inside the case folder to bytes, or to a folder to copy;
        `replay` is the command (a list, with "{case}" for the case folder) that replays it.
        `fault` (default: the reason) is what makes two cases the same fault. Returns the case
        folder, or None when this fault was kept often enough already."""
        signature = fault_signature(fault or reason, outcome.stderr)
        with self.lock:
            self.seen[signature] = self.seen.get(signature, 0) + 1
            if self.seen[signature] > self.per_fault:
                return None
            case = os.path.join(self.root, f"{len(self.kept) + 1:04d}-{name}")
            command = " ".join(shlex.quote(part.replace("{case}", case)) for part in replay)
            self.kept.append((case, reason, command))
        if os.path.exists(case):
            shutil.rmtree(case)
        os.makedirs(case)
        for rel, content in files.items():
            target = os.path.join(case, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if isinstance(content, bytes):
                with open(target, "wb") as f:
                    f.write(content)
            else:
                copy_tree(content, target)
        with open(os.path.join(case, "replay.sh"), "w") as f:
            f.write("#!/bin/sh\n# " + reason.replace("\n", " ") + "\nexec " + command + "\n")
        os.chmod(os.path.join(case, "replay.sh"), 0o755)
        with open(os.path.join(case, "stderr.txt"), "w") as f:
            f.write("$ " + " ".join(shlex.quote(a) for a in outcome.argv) + "\n")
            f.write(f"# {reason}\n")
            f.write(outcome.stderr[-20000:])
        return case

    def repeats(self):
        return sum(n - self.per_fault for n in self.seen.values() if n > self.per_fault)


def fault_signature(reason, stderr):
    """What tells two faults apart: the kind, and the sanitizer's summary line when there is
    one (it names the error and the place)."""
    summary = next((line for line in stderr.splitlines() if line.startswith("SUMMARY:")), "")
    kind = reason.split(":")[0] if "hang" in reason else reason
    return kind + "|" + summary


SPARSE_BYTES = 32 << 20


def copy_tree(source, target):
    """Copies a folder as it is: FIFOs and links stay what they are, never read through."""
    shutil.copytree(source, target, symlinks=True, copy_function=_copy_entry)


def _copy_entry(src, dst):
    if os.path.islink(src) or not os.path.isfile(src):
        if os.path.lexists(dst):
            os.remove(dst)
        if os.path.islink(src):
            os.symlink(os.readlink(src), dst)
        else:
            os.mkfifo(dst)
        return dst
    if os.path.getsize(src) > SPARSE_BYTES:
        # Only the oversized-file attack writes files this large, and only of zeros.
        with open(dst, "wb") as f:
            f.truncate(os.path.getsize(src))
        return dst
    return shutil.copy2(src, dst)


# ---------------------------------------------------------------- budget and arguments


class Budget:
    def __init__(self, seconds):
        self.deadline = time.monotonic() + seconds

    def left(self):
        return self.deadline - time.monotonic()


def common_arguments(parser):
    parser.add_argument("--slime", default=DEFAULT_SLIME,
                        help="the slime binary, best a sanitizer build (default build/ci/slime)")
    parser.add_argument("--assets", default=DEFAULT_ASSETS, help="the asset folder to start from")
    parser.add_argument("--seconds", type=float, default=60.0,
                        help="time budget: no case starts after it (default 60)")
    parser.add_argument("--seed", type=int, default=None,
                        help="seed of the case generator (default: from the clock, printed)")
    parser.add_argument("--timeout", type=float, default=60.0,
                        help="seconds one run of slime may take before it counts as a hang")
    parser.add_argument("--keep", default=None,
                        help="folder for failing cases (default build/fuzz/<harness>)")
    parser.add_argument("--jobs", type=int, default=1, help="runs at the same time (default 1)")
    parser.add_argument("--require-sanitizer", action="store_true",
                        help=f"exit {SKIP_EXIT} (skipped) unless slime is a sanitizer build")
    parser.add_argument("--quiet", action="store_true", help="print only the summary")


def prepare(args, harness):
    """Checks the arguments every harness takes; returns an exit code to stop with, or None."""
    args.slime = os.path.abspath(args.slime)
    args.assets = os.path.abspath(args.assets)
    if not os.access(args.slime, os.X_OK):
        print(f"{harness}: {args.slime} is not an executable; build it first "
              "(cmake --preset ci && cmake --build --preset ci)", file=sys.stderr)
        return 2
    if not is_sanitizer_build(args.slime):
        if args.require_sanitizer:
            print(f"{harness}: skipped: {args.slime} is not a sanitizer build, so memory errors "
                  "would go unseen (use the ci or dev preset)")
            return SKIP_EXIT
        print(f"{harness}: warning: {args.slime} is not a sanitizer build; only crashes, "
              "hangs and exit codes are seen", file=sys.stderr)
    if args.seed is None:
        args.seed = int(time.time() * 1000) % 2**31
    if args.keep is None:
        args.keep = os.path.join(REPO, "build", "fuzz", harness)
    args.keep = os.path.abspath(args.keep)
    args.jobs = max(1, args.jobs)
    return None


def print_summary(harness, args, lines, keeper):
    print(f"{harness}: seed {args.seed}; " + "; ".join(lines))
    if not keeper.kept:
        print(f"{harness}: no failures")
        return 0
    print(f"{harness}: {len(keeper.kept)} failing case(s) kept in {args.keep}:")
    for case, reason, command in keeper.kept:
        print(f"  {case}: {reason}\n    replay: {command}")
    if keeper.repeats():
        print(f"{harness}: and {keeper.repeats()} more of the same faults, not kept")
    return 1


def load_types(slime, env, timeout):
    """`slime types` by name: {type name: entry}, each entry with its inherited members added
    under "allFields" and "allMethods"."""
    outcome = run([slime, "types"], env, timeout)
    fault = judge(outcome)
    if fault or outcome.returncode != 0:
        raise SystemExit(f"slime types failed ({fault or outcome.returncode}): "
                         f"{outcome.stderr[-2000:]}")
    types = {t["name"]: t for t in json.loads(outcome.stdout)["types"]}
    for t in types.values():  # bases come first in the list, so one pass suffices
        base = types.get(t["base"]) if t["base"] else None
        t["allFields"] = (base["allFields"] if base else []) + t["fields"]
        t["allMethods"] = (base["allMethods"] if base else []) + t["methods"]
    return types


def which_kinds(types, type_name, category):
    """True when `type_name` is a registered type of `category` ("component", "asset"...)."""
    t = types.get(type_name)
    return bool(t) and t["category"] == category


# ---------------------------------------------------------------- extreme values

ODD_STRINGS = [
    "", " ", "\u0000", "a\u0000b", "\u001b[2J", "\n\r\t", "\u007f", "\u202eevil", "\ufeff",
    "\u00e9\u00e8", "\U0001f600", "\uffff", "%s%n%x", "{}", "null", "CON", "..", ".", "/",
    "//", "a/b", "a:b", "/:", ":", "../../../etc/passwd", "/etc/passwd", "nowhere",
    "nowhere/at/all", "/nowhere", "/nowhere:Nothing", "C:\\Windows", "~", "$HOME", "*",
]


def long_string(rng):
    return rng.choice(["x", "/", "\u00e9", "\U0001f600", "ab/"]) * rng.choice(
        [256, 4096, 70000, 300000])


def extreme_int(rng, misfit=0.05):
    if rng.random() < misfit:
        return rng.choice([2**31, -(2**31) - 1, 2**63, 2**64, 1.5, "3", None, True])
    roll = rng.random()
    if roll < 0.4:  # large: counts, sizes and lengths that make work
        return rng.choice([INT_MAX, INT_MAX - 1, 10000000, 1000000, 100000, 65536, 10001])
    if roll < 0.6:
        return rng.choice([INT_MIN, INT_MIN + 1, -1, -2, -1000000])
    return rng.choice([0, 1, 2, 3, 6, 7, 8, 100, 255, rng.randint(-10, 10)])


def extreme_float(rng, misfit=0.05):
    if rng.random() < misfit:
        return rng.choice([1e39, -1e39, 1e300, "1.0", None])
    roll = rng.random()
    if roll < 0.4:
        return rng.choice([FLT_MAX, -FLT_MAX, 1e38, -1e38, 1e10, -1e10, 1e6, 16777217.0])
    if roll < 0.6:
        return rng.choice([FLT_TRUE_MIN, -FLT_TRUE_MIN, FLT_MIN_NORMAL, -0.0, 1e-6, -1.0])
    return rng.choice([0.0, 1.0, 0.5, 360.0, 720.5, 100.0, rng.uniform(-10, 10)])


def extreme_string(rng, names=(), short=False):
    roll = rng.random()
    if roll < 0.15 and not short:
        return long_string(rng)
    if roll < 0.45 and names:
        return rng.choice(list(names))
    return rng.choice(ODD_STRINGS)


def extreme_vec(rng, n, misfit=0.05):
    if rng.random() < misfit:
        return [extreme_float(rng, 0)] * rng.choice([0, 1, n + 1])
    return [extreme_float(rng, 0) for _ in range(n)]
