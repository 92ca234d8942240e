"""The attack harnesses must see what they are there to see: a signal, a sanitizer exit, a hang
or an odd exit code is a failure and is kept with a working replay; their values and broken
files are what they claim; and every broken copy is put back before the next case
(tools/fuzz, docs/fuzzing.md). A fake `slime` stands in for the game, so these run in seconds.
"""

import contextlib
import io
import json
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "fuzz"))

import fuzzcommon as fc  # noqa: E402
import gamemap  # noqa: E402
import mutate  # noqa: E402
import mutations as mu  # noqa: E402
import play  # noqa: E402

# Crashes on a call of "explode", exits as a sanitizer report when `check` finds a scene that
# is not JSON, and hangs on a FIFO: each a fault of its own kind.
FAKE_SLIME = textwrap.dedent("""\
    #!/usr/bin/env python3
    import json, os, signal, sys, time
    TYPES = {"types": [
        {"name": "Component", "category": "component", "base": None, "creatable": False,
         "fields": [], "methods": [], "statics": []},
        {"name": "Lamp", "category": "component", "base": "Component", "creatable": True,
         "fields": [{"name": "power", "kind": "int", "readOnly": False}],
         "methods": [{"name": "explode", "arg": None, "routine": False}],
         "statics": [{"name": "count", "kind": "int"}]}]}
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "types":
        print(json.dumps(TYPES))
    elif cmd == "script":
        script = json.load(open(args[0]))
        if "--dump" in args:
            json.dump({"frame": 5, "objects": [{
                "path": "/Lamp", "name": "Lamp", "activeInHierarchy": True,
                "components": [{"type": "Lamp", "fields": {"power": 1}}]}]},
                open(args[args.index("--dump") + 1], "w"))
        if any(s.get("call") == "explode" for s in script["steps"]):
            os.kill(os.getpid(), signal.SIGSEGV)
    elif cmd == "check":
        scenes = os.path.join(args[1], "scenes")
        for name in os.listdir(scenes):
            path = os.path.join(scenes, name)
            if not os.path.isfile(path) or b"[[[" in open(path, "rb").read():
                time.sleep(60)
            try:
                json.load(open(path, encoding="utf-8"))
            except (OSError, ValueError):
                print("==1==ERROR: AddressSanitizer: heap-buffer-overflow", file=sys.stderr)
                sys.exit(86)
    """)


class Folder(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="slime-fuzz-test-")
        self.slime = os.path.join(self.dir, "slime")
        with open(self.slime, "w") as f:
            f.write(FAKE_SLIME)
        os.chmod(self.slime, 0o755)
        self.assets = os.path.join(self.dir, "assets")
        os.makedirs(os.path.join(self.assets, "scenes"))
        os.makedirs(os.path.join(self.assets, "resources", "Mats"))
        self.write("scenes/build.json", {"scenes": ["lamp"]})
        self.write("scenes/lamp.json", {"objects": [{"name": "Lamp", "children": []}]})
        self.write("resources/Mats/Pink.json", {"type": "Material", "color": "#ff8fc8"})
        self.keep = os.path.join(self.dir, "kept")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, rel, doc):
        with open(os.path.join(self.assets, rel), "w") as f:
            json.dump(doc, f)

    def kept_cases(self):
        return sorted(os.listdir(self.keep)) if os.path.isdir(self.keep) else []


class JudgeTest(unittest.TestCase):
    def test_only_the_exits_of_slime_pass(self):
        def outcome(code, stderr="", timed_out=False):
            return fc.Outcome(["slime"], code, "", stderr, 1.0, timed_out)
        cases = [
            (outcome(0), None),
            (outcome(1, "step 3 failed"), None),
            (outcome(2, "bad script"), None),
            (outcome(86), "sanitizer report (exit 86)"),
            (outcome(1, "SUMMARY: UndefinedBehaviorSanitizer: x"), "sanitizer report in stderr"),
            (outcome(-11), "killed by SIGSEGV"),
            (outcome(-6), "killed by SIGABRT"),
            (outcome(3), "exit code 3"),
            (outcome(134), "exit code 134"),
            (outcome(-9, timed_out=True), "hang"),
        ]
        for o, want in cases:
            got = fc.judge(o)
            if want is None:
                self.assertIsNone(got, o.returncode)
            else:
                self.assertIsNotNone(got, o.returncode)
                self.assertIn(want, got)

    def test_a_hang_is_ended_with_what_it_started(self):
        with tempfile.TemporaryDirectory() as d:
            pidfile = os.path.join(d, "child")
            script = f"sleep 30 & echo $! > {pidfile}; wait"
            o = fc.run(["sh", "-c", script], dict(os.environ), timeout=0.5)
            self.assertTrue(o.timed_out)
            with open(pidfile) as f:
                child = int(f.read())
            def alive():
                try:
                    with open(f"/proc/{child}/stat") as f:
                        return f.read().split()[2] != "Z"
                except FileNotFoundError:
                    return False
            deadline = time.monotonic() + 5
            while alive() and time.monotonic() < deadline:  # it may still be on its way out
                time.sleep(0.01)
            self.assertFalse(alive(), "the sleeping grandchild must be gone too")


class HarnessTest(Folder):
    def test_random_play_keeps_a_crash_with_a_replay_that_crashes_again(self):
        with contextlib.redirect_stdout(io.StringIO()):
            code = play.main(["--slime", self.slime, "--assets", self.assets, "--seconds", "3",
                              "--seed", "3", "--keep", self.keep, "--timeout", "10", "--quiet"])
        self.assertEqual(code, 1)
        cases = self.kept_cases()
        self.assertTrue(cases)
        case = os.path.join(self.keep, cases[0])
        with open(os.path.join(case, "script.json")) as f:
            self.assertIn("explode", f.read())
        replay = subprocess.run([os.path.join(case, "replay.sh")], capture_output=True)
        self.assertEqual(replay.returncode, -11, "the replay crashes the same way")
        self.assertLessEqual(len(cases), 5, "one fault found again and again is kept 5 times")

    def test_mutation_keeps_a_sanitizer_exit_and_a_hang_with_the_broken_copy(self):
        with contextlib.redirect_stdout(io.StringIO()):
            code = mutate.main(["--slime", self.slime, "--assets", self.assets, "--seconds",
                                "8", "--seed", "5", "--keep", self.keep, "--timeout", "1",
                                "--quiet"])
        self.assertEqual(code, 1)
        reasons = []
        for name in self.kept_cases():
            case = os.path.join(self.keep, name)
            with open(os.path.join(case, "stderr.txt")) as f:
                reasons.append(f.read())
            self.assertTrue(os.path.isdir(os.path.join(case, "assets", "scenes")))
            with open(os.path.join(case, "mutation.txt")) as f:
                self.assertTrue(f.read().startswith(("scenes/", "resources/", "prefs")))
        self.assertTrue(any("sanitizer report (exit 86)" in r for r in reasons), reasons)
        self.assertTrue(any("hang" in r for r in reasons), reasons)
        with open(os.path.join(self.assets, "scenes", "lamp.json")) as f:
            json.load(f)  # the harness broke copies only

    def test_without_sanitizers_the_ctest_entry_skips(self):
        with contextlib.redirect_stdout(io.StringIO()):
            code = play.main(["--slime", self.slime, "--assets", self.assets, "--seconds", "1",
                              "--keep", self.keep, "--require-sanitizer", "--quiet"])
        self.assertEqual(code, fc.SKIP_EXIT)


SAMPLE = {"name": "Scene", "objects": [
    {"name": "A", "position": [0, 1.5, 2], "components": [{"type": "Lamp", "power": 3}],
     "children": [{"name": "B", "tag": "x"}]}]}


def depth(text):
    deepest = level = 0
    in_string = escape = False
    for c in text.decode("utf-8", "replace"):
        if in_string:
            escape, in_string = (False, in_string) if escape else (c == "\\", c != '"')
        elif c == '"':
            in_string = True
        elif c in "[{":
            level += 1
            deepest = max(deepest, level)
        elif c in "]}":
            level -= 1
    return deepest


class MutationTest(unittest.TestCase):
    def setUp(self):
        self.data = json.dumps(SAMPLE).encode()

    def test_each_mutation_changes_the_file_and_says_where(self):
        for mutation in mu.CONTENT:
            for seed in range(20):
                out, what = mutation(random.Random(seed), self.data, {"self": "Scene"})
                self.assertIsInstance(out, bytes, mutation.__name__)
                self.assertTrue(what, mutation.__name__)
            changed = [mutation(random.Random(s), self.data, {})[0] != self.data
                       for s in range(20)]
            self.assertGreater(sum(changed), 10, mutation.__name__)

    def test_deep_nesting_reaches_the_depth_it_names(self):
        for seed in range(15):
            out, what = mu.deep_nesting(random.Random(seed), self.data, {})
            n = int(what.split(" wrapped in ")[1].split()[0])
            self.assertGreaterEqual(depth(out), n, what)

    def test_numbers_and_bad_bytes_arrive_raw(self):
        for seed in range(30):
            out, what = mu.number(random.Random(seed), self.data, {})
            self.assertIn(what.rsplit("-> ", 1)[1].encode(), out, what)
            out, what = mu.bad_bytes(random.Random(seed), self.data, {})
            self.assertTrue(any(b in out for b in mu.BAD_BYTES), what)

    def test_duplicates_stay_within_their_byte_bound(self):
        big = json.dumps({"objects": [{"name": "x" * 1000}]}).encode()
        for seed in range(10):
            out, _ = mu.duplicate_item(random.Random(seed), big, {})
            self.assertLess(len(out), 2 * mu.MAX_BYTES)


class RestoreTest(Folder):
    def snapshot(self, root):
        out = {}
        for folder, dirs, files in os.walk(root):
            for name in dirs + files:
                path = os.path.join(folder, name)
                st = os.lstat(path)
                content = b""
                if stat.S_ISREG(st.st_mode):
                    with open(path, "rb") as f:
                        content = f.read()
                out[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), content)
        return out

    def test_every_swap_is_put_back_before_the_next_case(self):
        work = os.path.join(self.dir, "work")
        os.makedirs(work)
        worker = mutate.Worker(work, self.assets, 0)
        before = self.snapshot(worker.assets)
        rng = random.Random(1)
        for swap in mu.SWAPS:
            path = os.path.join(worker.assets, "resources", "Mats", "Pink.json")
            swap(rng, path)
            worker.restore("resources/Mats/Pink.json")
            self.assertEqual(self.snapshot(worker.assets), before, swap.__name__)
        mu.folder_to_file(rng, os.path.join(worker.assets, "resources", "Mats"))
        worker.restore("resources/Mats")
        self.assertEqual(self.snapshot(worker.assets), before)


class ValuesTest(unittest.TestCase):
    """With no deliberate misfits, every value is one the runner can store: such scripts play
    long instead of stopping at their first step."""

    def test_values_fit_their_declared_kind(self):
        types = {"Component": {"name": "Component", "base": None, "category": "component",
                               "fields": [], "methods": [], "statics": [], "allFields": [],
                               "allMethods": []}}
        start = gamemap.Start("x", "x", [], [
            {"path": "/A", "name": "A", "activeInHierarchy": True,
             "components": [{"type": "Component"}]}])
        world = {"scenes": ["x"], "resources": {"Mats/Pink": "Material"}, "prefabs": []}
        checks = {
            "int": lambda v: isinstance(v, int) and not isinstance(v, bool)
            and fc.INT_MIN <= v <= fc.INT_MAX,
            "float": lambda v: isinstance(v, (int, float)) and not isinstance(v, bool)
            and abs(v) <= fc.FLT_MAX,
            "bool": lambda v: isinstance(v, bool),
            "vec3": lambda v: isinstance(v, list) and len(v) == 3,
            "string": lambda v: isinstance(v, str),
            "reference": lambda v: v is None or v == "/A" or v.startswith("/A:"),
            "asset": lambda v: v == "Mats/Pink",
        }
        for seed in range(200):
            writer = play.Writer(random.Random(seed), start, types, world)
            writer.wild = 0.0
            for kind, fits in checks.items():
                decl = {"kind": kind, "ref": "Material" if kind == "asset" else "GameObject"}
                value = writer.value(decl)
                self.assertTrue(fits(value), f"{kind}: {value!r:.60}")


if __name__ == "__main__":
    unittest.main()
