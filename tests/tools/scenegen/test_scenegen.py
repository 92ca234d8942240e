"""The scene generator's rules: the text it writes, the references it resolves or refuses, and
its check of committed files (tools/scenegen, docs/scene-generator.md)."""

import contextlib
import io
import json
import math
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "scenegen"))

import builders as b  # noqa: E402
import generate  # noqa: E402


class WriterTest(unittest.TestCase):
    def test_numbers_lose_float_noise_and_whole_ones_are_ints(self):
        cases = [
            (2.0999999999999996, "2.1"),
            (-4.440892098500626e-16, "0"),
            (-0.0, "0"),
            (96.0, "96"),
            (1 / 14, "0.071429"),
            (-1.4000000000000001, "-1.4"),
            (3, "3"),
            (1e-7, "0"),
        ]
        for value, written in cases:
            self.assertEqual(b.writer.number(value), written, value)
        for bad in (math.nan, math.inf):
            with self.assertRaises(ValueError):
                b.writer.number(bad)

    def test_layout_of_the_text(self):
        text = b.dumps({"name": "x", "position": [0.5, -1.0, 2], "flags": [True, False],
                        "paths": ["/A"], "empty": [], "record": {}, "star": "\u2726"})
        self.assertEqual(text, "\n".join([
            "{",
            '  "name": "x",',
            '  "position": [0.5, -1, 2],',
            '  "flags": [',  # bools are not numbers: not a vector
            "    true,",
            "    false",
            "  ],",
            '  "paths": [',
            '    "/A"',
            "  ],",
            '  "empty": [],',
            '  "record": {},',
            '  "star": "\u2726"',
            "}",
            "",
        ]))


def data(*objects):
    return b.scene("t", list(objects)).to_data()


class ReferenceTest(unittest.TestCase):
    def test_references_are_paths_resolved_where_the_objects_end_up(self):
        bulb = b.obj("bulb", components=[b.audio_source("Clip")])
        target = b.obj("Target")
        # Taken before the bulb has its parent, as loops that build children first do.
        lamp = b.obj("Lamp", components=[
            b.component("Blinker", bulb=bulb.ref(), sound=bulb.ref("AudioSource"),
                        all=b.children_of(target), none=None),
            b.button(onClick=[b.binding(b.this("Blinker"), "blink", 2)]),
        ])
        target.add(b.obj("One"), b.obj("Two"))
        lamp.add(bulb)
        blinker, clicks = data(lamp, target)["objects"][0]["components"]
        self.assertEqual(blinker, {"type": "Blinker", "bulb": "/Lamp/bulb",
                                   "sound": "/Lamp/bulb:AudioSource",
                                   "all": {"childrenOf": "/Target"}, "none": None})
        self.assertEqual(clicks["onClick"], [{"target": "/Lamp:Blinker", "method": "blink",
                                              "arg": 2}])

    def test_trees_the_game_would_refuse_are_refused_naming_the_object(self):
        def ambiguous():
            twin = b.obj("Twin")
            return [b.obj("Root", components=[b.component("S", r=twin.ref())],
                          children=[twin, b.obj("Twin")])]

        def elsewhere():
            return [b.obj("Root", components=[b.component("S", r=b.obj("Stray").ref())])]

        def twice():
            child = b.obj("Child")
            return [b.obj("A", children=[child]), child]

        def unnamed_instance():
            copy = b.instance("Props/Jar")
            return [b.obj("Root", components=[b.component("S", r=copy.ref())]), copy]

        cases = [
            (ambiguous, "ambiguous"),
            (elsewhere, "Stray, which is not in this file"),
            (twice, "Child"),
            (unnamed_instance, "Props/Jar"),
        ]
        for make, expected in cases:
            with self.assertRaises(b.SceneError, msg=expected) as caught:
                data(*make())
            self.assertIn(expected, str(caught.exception))

    def test_a_binding_names_the_component_it_calls(self):
        with self.assertRaises(ValueError):
            b.binding(b.obj("Panel").ref(), "open")


class PrefabInstanceTest(unittest.TestCase):
    def test_instance_with_overrides_is_written_as_the_format_documents_it(self):
        needle = b.instance("Needle", "Needle7", position=(0.7, 0, 0), overrides={
            "tip": b.override(tag="dull"),
            "tip/glow": b.override(active=False, components=[b.light(intensity=2)]),
        })
        self.assertEqual(data(needle)["objects"][0], {
            "name": "Needle7", "prefab": "Needle", "position": [0.7, 0, 0],
            "overrides": {"tip": {"tag": "dull"},
                          "tip/glow": {"active": False,
                                       "components": [{"type": "Light", "intensity": 2}]}}})

    def test_a_prefab_file_has_one_root(self):
        self.assertEqual(b.prefab("Props/Jar", b.obj("Jar")).path, "resources/Props/Jar.json")
        with self.assertRaises(b.SceneError):
            b.tree.File("resources/x.json", "x", [b.obj("A"), b.obj("B")], prefab=True)


class AssetFileTest(unittest.TestCase):
    def test_an_asset_is_its_description_under_resources(self):
        made = b.asset("Cream/Materials/Mango", {"type": "Material", "color": "#ffc36b",
                                                 "glossiness": 0.8})
        self.assertEqual(made.path, "resources/Cream/Materials/Mango.json")
        self.assertEqual(b.dumps(made.to_data()), "\n".join([
            "{", '  "type": "Material",', '  "color": "#ffc36b",', '  "glossiness": 0.8', "}",
            ""]))

    def test_an_asset_without_a_type_or_with_a_reference_is_refused(self):
        with self.assertRaises(b.SceneError):
            b.asset("x", {"color": "#ffffff"})
        with self.assertRaises(b.SceneError):
            b.asset("x", ["Material"])
        with self.assertRaisesRegex(b.SceneError, "Lamp"):
            b.asset("x", {"type": "Thing", "target": b.obj("Lamp").ref()}).to_data()


class CheckTest(unittest.TestCase):
    def run_generator(self, *args):
        err = io.StringIO()
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
            code = generate.main(list(args))
        return code, err.getvalue()

    def test_check_names_each_stale_file_and_the_first_difference(self):
        with tempfile.TemporaryDirectory() as assets:
            code, err = self.run_generator("--check", "--assets", assets)
            self.assertEqual(code, 1)
            self.assertIn("assets/scenes/selection.json differs", err)
            self.assertIn("missing", err)
            self.assertEqual(os.listdir(assets), [], "a check writes nothing")

            self.assertEqual(self.run_generator("--assets", assets)[0], 0)
            self.assertEqual(self.run_generator("--check", "--assets", assets), (0, ""))

            path = os.path.join(assets, "scenes", "RollSlime.json")
            with open(path, encoding="utf-8") as f:
                lines = f.read().split("\n")
            at = next(i for i, line in enumerate(lines) if '"intensity": 1.15' in line)
            lines[at] = lines[at].replace("1.15", "2")  # a hand edit
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            code, err = self.run_generator("--check", "--assets", assets)
            self.assertEqual(code, 1)
            self.assertIn(f"assets/scenes/RollSlime.json differs from what the generator "
                          f"writes, line {at + 1}", err)
            self.assertNotIn("selection.json", err)

    def test_generated_files_are_valid_json_and_the_same_on_every_run(self):
        first, second = generate.generated_files(), generate.generated_files()
        self.assertEqual(first, second)
        for path, text in first.items():
            written = json.loads(text)
            if "type" in written:  # a shared asset's description
                self.assertTrue(path.startswith("resources/"), path)
            else:
                self.assertIsInstance(written["objects"], list, path)


if __name__ == "__main__":
    unittest.main()
