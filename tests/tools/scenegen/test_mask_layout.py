"""The mask scene's layout, read from the committed scene: the mask-making script moves things
to literal local places, so what it moves hangs at the root and the places land where they
should: a turned-over jar drops its pieces into the mortar's hole, the tipped bowl's slime hangs
over the hole, the tipped mortar's mix pours into the machine's hopper, and the machine's spout
comes over the tray."""

import math
import unittest

from layout_math import apply, load, matrix, mul
# The script's own numbers.
JAR_IN_X, JAR_TURN, DROP_BELOW = 0.67, (0, 0, -180), 0.6
BOWL_IN_X, BOWL_TURN = 0.87, (0, 0, 23)
POURING_AT, POURING_TURN, POURING_SCALE = (0.42, 3, 7.44), (60, -90, 0), 0.8
MIX_TURN = (4.5, -90, 55)
MACHINE_POUR_X, MACHINE_FILL_X = -0.26, 0.33
MOVED = ["mortar", "pestle", "mortarP", "objP", "scaleP", "mainObj", "bowl", "Jar1", "Jar2",
         "Jar3", "machine", "machineSlime", "tray", "GameManager"]


def place(position, degrees, scale, local):
    """Where a point given in an object's space lies, for that object's pose."""
    return [p + q for p, q in zip(position, apply(matrix(degrees), [c * scale for c in local]))]


class MaskLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scene = load("scenes/mask.json")
        cls.roots = {o["name"]: o for o in cls.scene["objects"]}
        ring = load("resources/Mask/Meshes/Ring.json")
        cls.hole = ring["radius"] - ring["tubeRadius"]
        cls.mortar = cls.roots["pestle"]["position"]

    def child(self, node, name):
        return next(c for c in node["children"] if c["name"] == name)

    def off_axis(self, p, axis):
        return math.hypot(p[0] - axis[0], p[2] - axis[2])

    def test_what_the_script_moves_hangs_at_the_root_and_its_own_object_at_the_origin(self):
        for name in MOVED:
            self.assertIn(name, self.roots, f"{name} must be a root: the script's places are local")
        manager = self.roots["GameManager"]
        for key in ("position", "rotation", "scale"):
            self.assertNotIn(key, manager, "the pestle and the tray are moved under it")

    def test_a_turned_over_jar_drops_its_pieces_into_the_mortars_hole(self):
        rim = self.mortar[1] + load("resources/Mask/Meshes/Ring.json")["tubeRadius"]
        for n in (1, 2, 3):
            with self.subTest(jar=n):
                jar = self.roots[f"Jar{n}"]
                self.assertIs(jar.get("active"), False)
                mark = jar["children"][0]["position"]
                at = [JAR_IN_X, jar["position"][1], jar["position"][2]]
                drop = place(at, JAR_TURN, 1, mark)
                drop[1] -= DROP_BELOW
                self.assertLess(self.off_axis(drop, self.mortar), self.hole - 0.1)
                self.assertGreater(drop[1], rim, "the pieces appear above the rim")

    def test_the_tipped_bowls_slime_hangs_over_the_hole(self):
        bowl = self.roots["bowl"]
        slime = self.child(bowl, "slime1")
        at = [BOWL_IN_X, bowl["position"][1], bowl["position"][2]]
        centre = place(at, BOWL_TURN, 1, slime["position"])
        self.assertLess(self.off_axis(centre, self.mortar), self.hole)
        # Its pour runs down the slime's own -y, which the tip makes straight down or near it.
        down = apply(mul(matrix(BOWL_TURN), matrix(slime["rotation"])), [0, -1, 0])
        self.assertLess(down[1], -0.95)

    def test_the_tipped_mortar_pours_its_mix_into_the_hopper(self):
        mix = self.roots["machineSlime"]
        self.assertIs(mix.get("active"), False)
        # It becomes the mortar's child where it stands, while the mortar is unturned.
        local = [p - q for p, q in zip(mix["position"], self.mortar)]
        self.assertNotIn("rotation", self.roots["pestle"])
        at = place(POURING_AT, POURING_TURN, POURING_SCALE, local)
        machine = self.roots["machine"]
        hopper = self.child(machine, "Hopper")
        axis = [MACHINE_POUR_X + hopper["position"][0], 0, machine["position"][2]]
        radius = load("resources/Mask/Meshes/Hopper.json")["radius"]
        self.assertLess(self.off_axis(at, axis), radius - 0.05)
        top = machine["position"][1] + self.child(machine, "HopperRim")["position"][1]
        self.assertGreater(at[1], top, "it pours from above the hopper")
        # Turned by the script, its stream (its own -y) runs straight down.
        down = apply(mul(matrix(POURING_TURN), matrix(MIX_TURN)), [0, -1, 0])
        self.assertLess(down[1], -0.98)

    def test_the_spout_comes_over_the_tray_once_the_machine_has_moved_on(self):
        machine = self.roots["machine"]
        spout = self.child(machine, "Spout")["position"]
        over = [MACHINE_FILL_X + spout[0], 0, machine["position"][2] + spout[2]]
        tray = self.roots["tray"]["position"]
        self.assertLess(self.off_axis(over, tray), 0.1)
        for name in ("maskLiquid", "maskRemoving"):
            self.assertLess(self.off_axis(self.roots[name]["position"], tray), 0.05, name)


if __name__ == "__main__":
    unittest.main()
