#!/usr/bin/env python3
"""Writes the challenge days: content/levels/Day_N.level for N = 1 .. 90 (nine tiers of ten) and
their premade rovers, the <mission> entries of content/resources/Data/DailyMissionConfig.xml.

Every day is a short course on Earth's rules, driven by the rover it is given: the player cannot
change it, so the course is cut to that rover. A tier has one look (the sky and ground of one
planet) and ten days that grow in length and in the size of their steps, bumps and holes; the
next tier starts a little above where the last one ended. The draw is seeded by the day number,
so running this again writes the same files. After a change, run the level checker over the
days (dunehopper_levelcheck Day_1 ... or with no names for all levels): every day must be
finished by its own rover.

usage: tools/challenge_days.py [CONTENT_DIR]
"""
import os
import random
import re
import sys

TIERS = 9
DAYS_IN_TIER = 10

# The look of each tier: sky, sky object, the three layers, ground fill and edge.
THEMES = [
    ("earth", "6E9A3E", "3E5A22"),
    ("mars", "C2603A", "7A2E16"),
    ("moon", "8A8A90", "4A4A50"),
    ("venus", "CFA048", "7A5A18"),
    ("polaris", "E6EEF6", "9FB2C6"),
    ("pandora", "2E7D56", "14402A"),
    ("comet", "3A3A5A", "1A1A2E"),
    ("cyber", "1E2A6A", "29F0FF"),
    ("neptune", "1E3C8A", "0E1E5A"),
]
SKY_NAMES = {"cyber": "sky_cyber", "polaris": "sky_polaris"}

# The premade rovers, five rows of ten cells "type:rotation" from the lowest row up, "#" between
# rows. Types: 30 wheel_base, 31 wheel_steel, 16 wheel_sport, 101 wheel_roller, 24 wheel_nofriction,
# 25 box_base, 77 box_hardy, 80 box_skul, 110 corner_base, 15 corner_triframe, 29 battery_base,
# 166 battery_accumulator, 33 gyroscope, 32 turbine, 109 jet, 49 the cabin (its upper cells -1).
def row(cells):
    out = ["0:0"] * 10
    for col, cell in cells.items():
        out[col] = cell
    return "|".join(out) + "|"

def rover(rows):
    return "#".join(row(r) for r in rows)

CABIN_ROW = {4: "49:0", 5: "49:0"}
CABIN_TOP = {4: "-1:0", 5: "-1:0"}
ROVERS = {
    # The days' first rovers (missions 1 to 5 as first written).
    "buggy": "0:0|0:0|0:0|30:0|0:0|0:0|30:0|0:0|0:0|0:0|#0:0|0:0|0:0|25:0|25:0|25:0|25:0|0:0|0:0|0:0|#0:0|0:0|0:0|29:0|49:0|49:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|-1:0|-1:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|",
    "steel": "0:0|0:0|31:0|0:0|0:0|0:0|0:0|31:0|0:0|0:0|#0:0|0:0|110:90|25:0|25:0|25:0|25:0|110:0|0:0|0:0|#0:0|0:0|0:0|33:0|49:0|49:0|29:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|-1:0|-1:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|",
    "roller": "0:0|0:0|0:0|0:0|101:0|101:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|77:0|77:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|166:0|49:0|49:0|32:180|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|-1:0|-1:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|",
    "sport": "0:0|0:0|0:0|16:0|0:0|0:0|16:0|0:0|0:0|0:0|#0:0|0:0|0:0|25:0|25:0|25:0|25:0|0:0|0:0|0:0|#0:0|0:0|0:0|29:0|49:0|49:0|109:270|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|-1:0|-1:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|",
    "skate": "0:0|0:0|0:0|0:0|24:0|24:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|15:90|80:0|80:0|15:0|0:0|0:0|0:0|#0:0|0:0|0:0|29:0|49:0|49:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|-1:0|-1:0|0:0|0:0|0:0|0:0|#0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|0:0|",
    # A long steel-wheeled wagon with two batteries for the longer days.
    "wagon": rover([
        {2: "31:0", 4: "31:0", 7: "31:0"},
        {2: "25:0", 3: "25:0", 4: "25:0", 5: "25:0", 6: "25:0", 7: "25:0"},
        {2: "29:0", 3: "29:0", **CABIN_ROW, 6: "33:0"},
        CABIN_TOP,
        {},
    ]),
    # Sport wheels, a hardy frame and a turbine for the days of big holes.
    "jumper": rover([
        {2: "16:0", 7: "16:0"},
        {2: "77:0", 3: "25:0", 4: "25:0", 5: "25:0", 6: "25:0", 7: "77:0"},
        {2: "32:180", 3: "166:0", **CABIN_ROW, 6: "29:0", 7: "33:0"},
        CABIN_TOP,
        {},
    ]),
}
# Which rover drives which kind of day.
KIND_ROVERS = {
    "rolling": ["buggy", "sport", "wagon"],
    "stairs": ["steel", "wagon"],
    "holes": ["sport", "jumper"],
    "smooth": ["buggy", "steel", "wagon"],
}


def fmt(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


def course(day, rng):
    """The ground statements, the length of the ground and the kind of the day."""
    tier = (day - 1) // DAYS_IN_TIER
    d = min(1.0, (day - 1) / (TIERS * DAYS_IN_TIER - 1))  # 0 on day 1, 1 on day 90
    kind = ["rolling", "stairs", "holes", "smooth"][(day + tier) % 4]
    length = 260 + int(320 * d) + rng.randrange(0, 40)
    out = ["from -40 0", "flat 70"]
    x = 30.0  # the ground starts at -40
    gaps = []
    while x < length:
        pick = rng.random()
        if kind == "rolling" or (kind == "smooth" and pick < 0.5):
            seg = rng.randrange(40, 80)
            h = 0.6 + 1.6 * d * rng.random() if kind == "rolling" else 0.4 + 0.6 * d * rng.random()
            out.append(f"hills {seg} {fmt(h)} {rng.randrange(1, 4)}")
            x += seg
        elif kind == "stairs":
            rise = (0.3 + 0.45 * d * rng.random()) * (1 if rng.random() < 0.6 else -1)
            out.append(f"step {fmt(rise)}")
            seg = rng.randrange(15, 35)
            out.append(f"flat {seg}")
            x += seg
        elif kind == "holes":
            jump_len = rng.randrange(8, 13)
            jump_h = 1.0 + 0.8 * d
            gap = 3 + int(7 * d * rng.random())
            out.append(f"jump {jump_len} {fmt(jump_h)}")
            out.append(f"gap {gap}")
            gaps.append((x + jump_len - 1, x + jump_len + gap + 1))
            seg = rng.randrange(35, 60)
            out.append(f"flat {seg}")
            x += jump_len + gap + seg
        else:
            seg = rng.randrange(30, 60)
            rise = (1.0 + 2.0 * d * rng.random()) * (1 if rng.random() < 0.5 else -1)
            out.append(f"slope {seg} {fmt(rise)}")
            x += seg
        flat = rng.randrange(15, 35)
        out.append(f"flat {flat}")
        x += flat
    out.append("flat 120")
    x += 120
    return out, x, kind, gaps


def on_ground(x, gaps):
    for a, b in gaps:
        if a <= x <= b:
            return int(b) + 2
    return x


def day_file(day):
    rng = random.Random(day * 7919 + SEED_SHIFTS.get(day, 0))
    tier = (day - 1) // DAYS_IN_TIER
    theme, fill, edge = THEMES[tier]
    ground, end, kind, gaps = course(day, rng)
    finish = int(end - 100)
    cps = [on_ground(int(finish / 3), gaps), on_ground(int(2 * finish / 3), gaps)]
    lines = [
        f"# Day_{day}: challenge tier {tier + 1}, day {(day - 1) % DAYS_IN_TIER + 1}; a {kind} course of "
        f"{finish} m for its premade rover.",
        "# Written by tools/challenge_days.py.",
        "level 1",
        "top 40",
        "bottom -20",
        "friction 0.9",
        f"sky {SKY_NAMES.get(theme, 'sky_' + theme)}",
        f"sky-object object_{theme}",
    ]
    for n in (1, 2, 3):
        lines.append(f"layer{n} layer{n}_{theme} layer{n}_{theme}_s")
    lines.append(f"ground-colour {fill} {edge}")
    lines += ground
    lines += [f"checkpoint {cps[0]}", f"checkpoint {cps[1]}", f"finish {finish}"]
    for i in range(1, 4):
        lines.append(f"coin {on_ground(int(finish * i / 4), gaps)} {1 + rng.randrange(0, 2)}")
    lines.append(f"battery {on_ground(int(finish / 2) + 10, gaps)} 1")
    choices = KIND_ROVERS[kind]
    name = choices[day % len(choices)]
    return "\n".join(lines) + "\n", name


# Days whose drawn rover is replaced after a check (the course stays as drawn), and days whose
# course is drawn again from another seed.
ROVER_OVERRIDES = {6: "jumper", 37: "buggy", 42: "jumper", 46: "jumper", 48: "sport", 51: "sport", 64: "jumper",
                   66: "wagon", 67: "steel", 68: "jumper", 73: "buggy", 78: "wagon", 81: "steel", 86: "jumper",
                   87: "wagon", 88: "wagon", 89: "wagon", 90: "wagon"}
SEED_SHIFTS = {64: 1, 68: 1, 75: 1, 81: 2, 86: 1, 89: 2}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    missions = []
    for day in range(1, TIERS * DAYS_IN_TIER + 1):
        text, name = day_file(day)
        name = ROVER_OVERRIDES.get(day, name)
        with open(os.path.join(content, "levels", f"Day_{day}.level"), "w") as f:
            f.write(text)
        missions.append(f'    <mission id="{day}" rover="{ROVERS[name]}" />  <!-- {name} -->')
    path = os.path.join(content, "resources", "Data", "DailyMissionConfig.xml")
    with open(path) as f:
        xml = f.read()
    # The winter event's levels (tools/event_days.py) keep their entries after the days'.
    missions += re.findall(r'    <mission id="\d+" rover="[^"]*" />  <!-- [^>]*winter event -->', xml)
    body = "\n".join(missions)
    xml = re.sub(r"<dailyMission>.*</dailyMission>", "<dailyMission>\n" + body.replace("\\", "\\\\") + "\n  </dailyMission>",
                 xml, flags=re.S)
    with open(path, "w") as f:
        f.write(xml)


if __name__ == "__main__":
    main()
