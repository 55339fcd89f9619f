#!/usr/bin/env python3
"""Writes the winter event's own levels: content/levels/Day_N.level for each event level id above
the challenge days (the event's list names 102 levels; those up to 90 are challenge days and are
raced as they are) and their premade rovers, <mission> entries of
content/resources/Data/DailyMissionConfig.xml beside the challenge days' ones.

An event level is a short snowy course on Earth's rules for a premade rover, with Christmas
tokens as its loot (event-loot token X H): six of them spread over the course, one or two metres
above the ground. The draw is seeded by the level id, so running this again writes the same files.
Day_91 stays free: the challenge days are counted from Day_1 up to the first missing day.
After a change, run the level checker over the new days: each must be finished by its own rover.

usage: tools/event_days.py [CONTENT_DIR]
"""
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import challenge_days as cd  # noqa: E402

EVENT_LEVELS = [
    86, 16, 46, 32, 85, 89, 5, 50, 106, 34, 75, 137, 98, 60, 7, 125, 40, 133,
    62, 53, 33, 9, 115, 104, 11, 10, 4, 67, 24, 129, 55, 65, 2, 103, 25, 127,
    105, 41, 57, 111, 112, 132, 39, 110, 19, 8, 26, 117, 116, 43, 54, 71, 102, 23,
    59, 27, 56, 47, 68, 87, 108, 44, 58, 17, 96, 135, 107, 18, 92, 101, 74, 76,
    13, 51, 14, 99, 128, 136, 38, 31, 42, 3, 123, 134, 93, 18, 1, 113, 64, 36,
    6, 21, 97, 70, 121, 131, 48, 22, 109, 82, 45, 72,
]
CHALLENGE_DAYS = cd.TIERS * cd.DAYS_IN_TIER
TOKENS = 6
ROVERS = ["wagon", "buggy", "steel"]
# Levels whose drawn rover is replaced after a check (the course stays as drawn).
ROVER_OVERRIDES = {133: "wagon", 136: "wagon"}


def course(level, rng):
    """Gentle rolling ground and slopes; the course grows a little with the level id."""
    d = 0.1 + 0.25 * (level - CHALLENGE_DAYS) / (137 - CHALLENGE_DAYS)
    length = 280 + int(140 * d) + rng.randrange(0, 40)
    out = ["from -40 0", "flat 70"]
    x = 30.0
    while x < length:
        if rng.random() < 0.6:
            seg = rng.randrange(40, 80)
            out.append(f"hills {seg} {cd.fmt(0.5 + 1.4 * d * rng.random())} {rng.randrange(1, 4)}")
        else:
            seg = rng.randrange(30, 60)
            rise = (0.8 + 1.6 * d * rng.random()) * (1 if rng.random() < 0.5 else -1)
            out.append(f"slope {seg} {cd.fmt(rise)}")
        x += seg
        flat = rng.randrange(15, 35)
        out.append(f"flat {flat}")
        x += flat
    out.append("flat 120")
    return out, x + 120


def level_file(level):
    rng = random.Random(level * 104729)
    ground, end = course(level, rng)
    finish = int(end - 100)
    lines = [
        f"# Day_{level}: a winter event level, a snowy course of {finish} m for its premade rover, with",
        f"# {TOKENS} Christmas tokens. Written by tools/event_days.py.",
        "level 1",
        "top 40",
        "bottom -20",
        "friction 0.85",
        "sky sky_polaris",
        "sky-object object_polaris",
    ]
    for n in (1, 2, 3):
        lines.append(f"layer{n} layer{n}_polaris layer{n}_polaris_s")
    lines.append("ground-colour F2F6FA B4C6D8")
    lines.append("snowfall 4 40")
    lines += ground
    lines += [f"checkpoint {int(finish / 2)}", f"finish {finish}"]
    for i in range(TOKENS):
        x = int(finish * (i + 1) / (TOKENS + 1)) + rng.randrange(-8, 9)
        lines.append(f"event-loot token {x} {1 + rng.randrange(0, 2)}")
    lines.append(f"coin {int(finish / 3)} 1 3")
    lines.append(f"battery {int(finish / 2) + 12} 1")
    return "\n".join(lines) + "\n", ROVER_OVERRIDES.get(level, ROVERS[level % len(ROVERS)])


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    ids = sorted({i for i in EVENT_LEVELS if i > CHALLENGE_DAYS})
    assert CHALLENGE_DAYS + 1 not in ids
    missions = []
    for level in ids:
        text, name = level_file(level)
        with open(os.path.join(content, "levels", f"Day_{level}.level"), "w") as f:
            f.write(text)
        missions.append(f'    <mission id="{level}" rover="{cd.ROVERS[name]}" />  <!-- {name}, winter event -->')
    path = os.path.join(content, "resources", "Data", "DailyMissionConfig.xml")
    with open(path) as f:
        xml = f.read()
    # The challenge days' entries stay; the event's follow them.
    xml = re.sub(r'\n    <mission id="\d+" rover="[^"]*" />  <!-- [^>]*winter event -->', "", xml)
    body = "\n".join(missions)
    xml = xml.replace("\n  </dailyMission>", "\n" + body + "\n  </dailyMission>", 1)
    with open(path, "w") as f:
        f.write(xml)


if __name__ == "__main__":
    main()
