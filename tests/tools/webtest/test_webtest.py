"""The browser test's own logic (tools/webtest): where virtual points land on the page, the PNG
reader, the picture measure, and that the page and the runner play a plan in the same frames."""

import os
import random
import struct
import sys
import unittest
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools", "webtest"))

import check_page  # noqa: E402
import pictures  # noqa: E402


class LetterBoxTest(unittest.TestCase):
    def test_the_virtual_screen_is_centred_at_its_own_shape(self):
        cases = [
            ((1080, 1920), (0, 0, 1080, 1920)),
            ((540, 960), (0, 0, 540, 960)),
            ((1200, 1920), (60, 0, 1080, 1920)),  # wider: bars left and right
            ((1080, 2400), (0, 240, 1080, 1920)),  # taller: bars above and below
            ((1081, 1920), (0, 0, 1080, 1920)),  # a spare pixel goes to the right
            ((101, 100), (22, 0, 56, 100)),  # 56.25 rounds down
            ((100, 1000), (0, 411, 100, 178)),  # 177.78 rounds up
            ((0, 1920), (0, 0, 0, 0)),
        ]
        for framebuffer, want in cases:
            with self.subTest(framebuffer=framebuffer):
                self.assertEqual(pictures.fit(framebuffer), want)

    def test_halves_round_up_as_the_player_rounds_them(self):
        # 9 x 16 into 45 x 8: 4.5 pixels wide, which C's lround makes 5 and round() would make 4.
        self.assertEqual(pictures.fit((45, 8), (9, 16)), (20, 0, 5, 8))

    def test_virtual_points_land_on_the_page_through_the_bars_and_the_pixel_ratio(self):
        # A canvas of 600 x 960 CSS pixels at 10, 20 on the page, drawn at two device pixels
        # each: the virtual screen fills 540 of its 600 CSS pixels, 30 from either side.
        canvas, framebuffer = (10, 20, 600, 960), (1200, 1920)
        cases = [
            ((0, 0), (40, 980)),  # bottom-left: y grows upwards on the virtual screen
            ((1080, 1920), (580, 20)),
            ((540, 960), (310, 500)),
            ((300, 1356), (190, 302)),
        ]
        for point, want in cases:
            with self.subTest(point=point):
                got = pictures.to_page(point, canvas, framebuffer)
                self.assertAlmostEqual(got[0], want[0], places=6)
                self.assertAlmostEqual(got[1], want[1], places=6)

    def test_the_plans_points_are_whole_css_pixels_on_the_test_page(self):
        # The page's touch events carry whole CSS pixels only; a point between two would reach
        # the game elsewhere than the runner's touch.
        size = (int(check_page.PAGE_SIZE[0] * check_page.PAGE_SCALE),
                int(check_page.PAGE_SIZE[1] * check_page.PAGE_SCALE))
        canvas = (0, 0, *check_page.PAGE_SIZE)
        for action in check_page.PLAN:
            if action[0] in ("down", "up"):
                x, y = pictures.to_page(action[1], canvas, size)
                with self.subTest(point=action[1]):
                    self.assertEqual((x, y), (round(x), round(y)))


def png(width, height, rows, channels=3, filters=None, depth=8, colour=None, interlace=0):
    """A PNG of `rows` (lists of pixel bytes), each row written with its filter from `filters`
    (cycled), filtered here independently of the reader."""
    colour = colour if colour is not None else (2 if channels == 3 else 6)
    filters = filters or [0]
    raw = b""
    previous = bytes(width * channels)
    for i, row in enumerate(rows):
        kind = filters[i % len(filters)]
        line = bytes(row)
        out = bytearray()
        for j, value in enumerate(line):
            a = line[j - channels] if j >= channels else 0
            b = previous[j]
            c = previous[j - channels] if j >= channels else 0
            predictor = [0, a, b, (a + b) // 2,
                         min((a, b, c), key=lambda v: abs(a + b - c - v))][kind]
            out.append((value - predictor) % 256)
        raw += bytes([kind]) + bytes(out)
        previous = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
            + chunk(b"IEND", b""))


class PngTest(unittest.TestCase):
    # Seeded noise over the whole range, so sums wrap past 255 and every branch of the Paeth
    # predictor (its ties included) is taken somewhere; the first row and column meet zeros.
    WIDTH, HEIGHT = 16, 12

    def pixels(self, channels):
        rng = random.Random(7)
        levels = [0, 10, 20, 30, 40, 245, 255]
        return [[rng.choice(levels) if rng.random() < 0.8 else rng.randrange(256)
                 for _ in range(self.WIDTH * channels)] for _ in range(self.HEIGHT)]

    def test_every_row_filter_reads_back_the_pixels(self):
        for channels in (3, 4):
            rows = self.pixels(channels)
            want = b"".join(bytes(r[i] for i in range(len(r)) if i % channels < 3) for r in rows)
            for filters in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0]):
                with self.subTest(channels=channels, filters=filters):
                    data = png(self.WIDTH, self.HEIGHT, rows, channels, filters)
                    self.assertEqual(pictures.read_png(data), (self.WIDTH, self.HEIGHT, want))

    def test_pictures_it_cannot_read_are_refused_by_name(self):
        rows = self.pixels(3)
        good = png(self.WIDTH, self.HEIGHT, rows)
        cases = [
            (b"GIF89a" + good[6:], "not a PNG"),
            (png(self.WIDTH, self.HEIGHT, rows, depth=16), "depth 16"),
            (png(self.WIDTH, self.HEIGHT, [r[:self.WIDTH] for r in rows], 1, colour=3),
             "colour type 3"),
            (png(self.WIDTH, self.HEIGHT, rows, interlace=1), "interlace 1"),
            (png(self.WIDTH, self.HEIGHT - 1, rows), "for 16x11 pixels"),
            (good[:40], "cut short"),
            (good[:-12], "cut short"),  # no IEND
            (good[:33] + good[-12:], "no data chunk"),
        ]
        for data, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(ValueError, message):
                    pictures.read_png(data)


class DifferenceTest(unittest.TestCase):
    def test_a_pixel_counts_once_when_a_channel_is_past_the_threshold(self):
        base = bytes([100, 150, 200] * 4)

        def changed(*edits):
            out = bytearray(base)
            for index, delta in edits:
                out[index] += delta
            return bytes(out)

        cases = [
            ("the same", base, 0.0, 0.0, 0),
            ("just within", changed((0, 10), (5, -10)), 0.0, 20 / 12, 10),
            ("just past", changed((1, 11)), 0.25, 11 / 12, 11),
            ("two channels of one pixel", changed((3, 30), (4, -40)), 0.25, 70 / 12, 40),
            ("two pixels", changed((2, 50), (11, 12)), 0.5, 62 / 12, 50),
            ("every pixel", bytes(255 - v for v in base), 1.0, 980 / 12, 145),
        ]
        for name, other, over, mean, largest in cases:
            with self.subTest(name):
                d = pictures.difference(base, other, 10)
                self.assertEqual(d["over"], over)
                self.assertAlmostEqual(d["mean"], mean)
                self.assertEqual(d["max"], largest)
                self.assertEqual(pictures.difference(other, base, 10), d)

    def test_pictures_of_other_sizes_are_refused(self):
        with self.assertRaisesRegex(ValueError, "6 and 9 bytes"):
            pictures.difference(bytes(6), bytes(9), 10)
        with self.assertRaisesRegex(ValueError, "4 pixels are not rows of 3"):
            pictures.difference(bytes(12), bytes(12), 10, width=3)

    W, H = 12, 8
    GREY, WHITE, RED = (100, 100, 100), (250, 250, 250), (250, 40, 40)

    def picture(self, paint):
        """A grey picture with the pixels `paint` names ({(x, y): colour})."""
        return b"".join(bytes(paint.get((x, y), self.GREY))
                        for y in range(self.H) for x in range(self.W))

    def block(self, left, colour=WHITE):
        return {(x, y): colour for x in range(left, left + 4) for y in range(2, 6)}

    def test_what_is_only_moved_a_little_is_not_unexplained(self):
        a = self.picture(self.block(3))
        moved = self.picture(self.block(6))
        cases = [
            ("the same", a, a, 1, 0, 0),
            ("moved a pixel", a, self.picture(self.block(4)), 1, 8, 0),
            ("moved three pixels, looked for within two", a, moved, 2, 24, 8),
            ("moved three pixels, looked for within three", a, moved, 3, 24, 0),
            ("another colour", a, self.picture(self.block(3, self.RED)), 3, 16, 16),
            ("gone", a, self.picture({}), 3, 16, 16),
            # Neighbours do not wrap from the end of one row to the start of the next.
            ("a pixel at either end of two rows", self.picture({(0, 4): self.WHITE}),
             self.picture({(11, 3): self.WHITE}), 1, 2, 2),
        ]
        for name, a, b, reach, over, unexplained in cases:
            with self.subTest(name):
                d = pictures.difference(a, b, 10, width=self.W, reach=reach)
                self.assertEqual(round(d["over"] * self.W * self.H), over)
                self.assertEqual(round(d["unexplained"] * self.W * self.H), unexplained)


class PlanTest(unittest.TestCase):
    """The page is stepped by hand and the runner by its steps: a shot or a touch one frame off
    on either side compares two different frames and fails for no fault of the game."""

    class FakePage:
        def __init__(self, scenes):
            self.frames, self.log, self.scenes = 0, [], list(scenes)

        def step(self, n):
            self.frames += n

        def touch(self, phase, point=None):
            self.log.append((self.frames, phase, point))

        def scene(self):
            self.log.append((self.frames, "scene", None))
            return self.scenes.pop(0)

        def shot(self):
            self.log.append((self.frames, "shot", None))
            return b""

    @staticmethod
    def runner_log(script):
        """What the runner does and in which frame, read from the script as it plays it."""
        frames, log = 0, []
        for step in script["steps"]:
            if "frames" in step:
                frames += step["frames"]
            elif "touch" in step:
                down = step["touch"] == "began"
                log.append((frames, "touchStart" if down else "touchEnd",
                            tuple(step["at"]) if down else None))
                frames += 1
            elif "shot" in step:
                log.append((frames, "shot", None))
            elif "scene" in step.get("expect", {}):
                log.append((frames, "scene", None))
        return log

    def test_the_page_and_the_runner_touch_check_and_shoot_in_the_same_frames(self):
        plan = check_page.PLAN + [
            ("down", (2, 4)), ("frames", 5), ("shot", "held"), ("up", (2, 4)), ("shot", "after")]
        page = self.FakePage(a[1] for a in plan if a[0] == "scene")
        shots = check_page.play_page(page, plan)
        self.assertEqual(page.log, self.runner_log(check_page.native_script(plan, "/shots")))
        self.assertEqual(list(shots), [a[1] for a in plan if a[0] == "shot"])
        self.assertIn((page.frames - 1, "shot", None), page.log)

    def test_a_scene_other_than_the_plans_fails_naming_both(self):
        page = self.FakePage(["selection"])
        with self.assertRaisesRegex(check_page.Failure, "frame 2 .* 'selection', not 'RollSlime'"):
            check_page.play_page(page, [("frames", 2), ("scene", "RollSlime")])

    def test_the_page_must_switch_scenes_in_the_runners_frame(self):
        # The runner activated "selection" before the first frame and "RollSlime" in frame 3.
        scene_after = check_page.scene_after([(0, "selection"), (3, "RollSlime")])
        cases = [
            ("in the same frame", ["selection", "selection", "RollSlime", "RollSlime"], None),
            ("a frame late", ["selection", "selection", "selection", "RollSlime"],
             "after frame 3 .* 'selection', not 'RollSlime'"),
            ("a frame early", ["selection", "RollSlime", "RollSlime", "RollSlime"],
             "after frame 2 .* 'RollSlime', not 'selection'"),
        ]
        for name, seen, failure in cases:
            with self.subTest(name):
                page = self.FakePage(seen)
                if failure:
                    with self.assertRaisesRegex(check_page.Failure, failure):
                        check_page.play_page(page, [("frames", 4)], scene_after=scene_after)
                else:
                    check_page.play_page(page, [("frames", 4)], scene_after=scene_after)
                    self.assertEqual(page.frames, 4)


if __name__ == "__main__":
    unittest.main()
