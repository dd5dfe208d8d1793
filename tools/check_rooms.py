#!/usr/bin/env python3
"""Checks the shape of the house under src/: every folder (room) holds at
most MAX_PAIRS source pairs, no include runs from a lower floor to a higher
one, and the include graph between rooms has no circle.

A room is a folder that holds sources; its floor is its top-level folder
under src/, ranked by FLOORS from the bottom up. Usage:
    check_rooms.py [source-root]     (default: the src/ beside tools/)
Exit status 0 when the house is in shape, 1 with one line per finding.
"""
import os
import re
import sys

# Bottom to top: a room may include rooms of its own floor or of floors below.
FLOORS = ["platform", "core", "formats", "preview", "framesets", "package",
          "startup", "mainwindow"]
MAX_PAIRS = 15
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rooms_of(root):
    rooms = {}
    for folder, _dirs, files in os.walk(root):
        sources = [f for f in files if f.endswith((".cpp", ".h"))]
        if sources:
            rooms[os.path.relpath(folder, root)] = sorted(sources)
    return rooms


def floor_of(room):
    return room.split(os.sep)[0]


def find_cycles(graph):
    """Strongly connected components with more than one room (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    rooms = rooms_of(root)
    problems = []
    graph = {}
    for room, files in sorted(rooms.items()):
        floor = floor_of(room)
        if floor not in FLOORS:
            problems.append(f"{room}: floor '{floor}' is not in the list of floors")
            continue
        pairs = {os.path.splitext(f)[0] for f in files}
        if len(pairs) > MAX_PAIRS:
            problems.append(f"{room}: {len(pairs)} source pairs, more than {MAX_PAIRS}")
        for name in files:
            with open(os.path.join(root, room, name), encoding="utf-8") as source:
                text = source.read()
            for target in INCLUDE.findall(text):
                target_room = os.path.dirname(target)
                if not target_room or not os.path.isfile(os.path.join(root, target)):
                    continue  # generated headers and the program's own folder
                target_floor = floor_of(target_room)
                if target_floor in FLOORS and FLOORS.index(target_floor) > FLOORS.index(floor):
                    problems.append(f"{room}/{name}: includes {target}, a floor above")
                if target_room != room:
                    graph.setdefault(room, set()).add(target_room)
    for cycle in find_cycles(graph):
        problems.append("circle between rooms: " + " -> ".join(cycle))
    for line in problems:
        print(line)
    if not problems:
        print(f"{len(rooms)} rooms in shape")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
