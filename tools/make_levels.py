#!/usr/bin/env python3
"""Writes the thirty tracks to assets/levels/<environment>.json.

The tracks are data: this script is how the first cut of that data was drawn, and is kept so
the layout can be redrawn with other numbers. The game reads only the JSON.

Each track is a centre line that runs from the spawn point to the finish, drawn by turning a
heading that swings with two waves; the heading stays within 70 degrees of straight ahead, so
the line never crosses itself. Difficulty rises with the level: longer, tighter, narrower, more
walls. Distances along the line are in metres.
"""
import json
import math
import random
import pathlib

ENVIRONMENTS = {"snow": 11, "jungle": 23, "desert": 37}
DRIFT = [1500, 2500, 3500, 0, 0, 3000, 4000, 5000, 6000, 8000]
FLAGS = [0, 0, 0, 5, 8, 8, 10, 5, 7, 9]
CHECKPOINTS = [0, 0, 0, 0, 0, 0, 0, 5, 7, 9]
STEP = 10.0  # metres between stored points


def length_for(level):
    drift = DRIFT[level - 1]
    # A weaving driver scores about 80 points a second at about 12.5 m/s; 40% to spare.
    needed = drift / 80.0 * 12.5 * 1.4
    return round(max(400.0, needed) + 40.0 * level, -1)


def centre_line(level, rng, length):
    amplitude = math.radians(25 + 4.5 * level)       # how far the heading swings
    wave1 = 420.0 - 22.0 * level                     # metres per swing: tighter later
    wave2 = wave1 * (0.37 + 0.1 * rng.random())
    phase = rng.random() * math.tau
    points = [(0.0, 0.0)]
    x = z = 0.0
    s = 0.0
    heading = 0.0
    max_turn = STEP / 28.0  # radians per step: no curve tighter than a 28 m radius
    lead_in = 40.0  # straight start, so the car sets off cleanly
    while s < length:
        s += STEP
        if s <= lead_in:
            wanted = 0.0
        else:
            t = s - lead_in
            wanted = amplitude * (0.7 * math.sin(math.tau * t / wave1 + phase) + 0.3 * math.sin(math.tau * t / wave2))
            wanted = max(-math.radians(70), min(math.radians(70), wanted))
        heading += max(-max_turn, min(max_turn, wanted - heading))
        x += STEP * math.sin(heading)
        z += STEP * math.cos(heading)
        points.append((round(x, 2), round(z, 2)))
    return points


def spread(count, start, end):
    if count == 0:
        return []
    if count == 1:
        return [round((start + end) / 2, 1)]
    return [round(start + (end - start) * i / (count - 1), 1) for i in range(count)]


def track(level, rng):
    length = length_for(level)
    line = centre_line(level, rng, length)
    length = STEP * (len(line) - 1)
    flags = spread(FLAGS[level - 1], 0.12 * length, 0.84 * length)
    checkpoints = spread(CHECKPOINTS[level - 1], 0.16 * length, 0.88 * length)
    pickups = spread(1 + level // 3, 0.3 * length, 0.8 * length)
    walls = []
    gap = max(24.0, 90.0 - 7.0 * level)
    s = 60.0
    side = 1
    while s < length - 40.0:
        walls.append([round(s, 1), side])
        side = -side
        s += gap * (0.8 + 0.4 * rng.random())
    return {
        "level": level,
        "width": round(18.0 - 0.6 * level, 1),
        "line": [list(p) for p in line],
        "walls": walls,
        "flags": flags,
        "checkpoints": checkpoints,
        "pickups": pickups,
        "finish": length,
    }


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "levels"
    out.mkdir(parents=True, exist_ok=True)
    for env, seed in ENVIRONMENTS.items():
        rng = random.Random(seed)
        data = {"environment": env, "tracks": [track(k, rng) for k in range(1, 11)]}
        (out / f"{env}.json").write_text(json.dumps(data, separators=(",", ":")) + "\n")
        print(env, [t["finish"] for t in data["tracks"]])


if __name__ == "__main__":
    main()
