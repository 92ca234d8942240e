"""What the scene layout tests share: reading the generated assets, and the small rotation and
vector sums they check places with (the engine's Euler order, Ry * Rx * Rz)."""

import json
import math
import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "assets")


def load(path):
    with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
        return json.load(f)


def matrix(degrees):
    """The rotation Ry * Rx * Rz of Euler degrees, as rows."""
    x, y, z = (math.radians(a) for a in degrees)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mul(ry, mul(rx, rz))


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]
