#!/usr/bin/env bash
# Writes the library link graph and the include graph between folders, prints any cycle, and
# exits non-zero when either graph has one.
#   tools/graphs.sh [OUT_DIR] [BUILD_DIR]
# OUT_DIR (default build-graphs/) gets links.dot (cmake --graphviz), links.txt (one
# "library -> library" a line, our own libraries only) and includes.txt ("folder -> folder",
# with how many #include lines make each edge). BUILD_DIR, when given, is an already
# configured build folder whose cache is reused; otherwise a scratch one is configured.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build-graphs}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

build="${2:-$out/cmake}"
cmake -S "$root" -B "$build" -G Ninja --graphviz="$out/links.dot" >"$out/cmake.log" 2>&1 || {
  cat "$out/cmake.log" >&2; exit 2; }

# Edges between our own libraries, from the graphviz nodes' labels.
python3 - "$out" "$root" <<'PY'
import os, re, sys
from collections import defaultdict

out, root = sys.argv[1], sys.argv[2]
labels, edges = {}, set()
for line in open(os.path.join(out, "links.dot")):
    m = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', line)
    if m:
        labels[m.group(1)] = m.group(2)
        continue
    m = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
    if m:
        edges.add((m.group(1), m.group(2)))
links = defaultdict(set)
for a, b in edges:
    la, lb = labels.get(a, a), labels.get(b, b)
    if la.startswith("kestrova_") and lb.startswith("kestrova_") and la != lb:
        links[la].add(lb)

# Folder of a source file: platform/<sub> counts as its own node, the rest by top folder.
folders = ["platform", "common", "game", "services", "music", "visual", "scenes", "app"]
def folder_of(rel):
    parts = rel.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0] if parts[0] in folders else None

include_re = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
includes = defaultdict(lambda: defaultdict(int))
for top in folders:
    base = os.path.join(root, top)
    for dirpath, _, files in os.walk(base):
        for name in files:
            if not name.endswith((".h", ".hpp", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            src = folder_of(os.path.relpath(path, root))
            with open(path, errors="replace") as f:
                for line in f:
                    m = include_re.match(line)
                    if not m:
                        continue
                    dst = folder_of(m.group(1))
                    if dst and dst != src:
                        includes[src][dst] += 1

def cycles(graph):
    """Every elementary cycle, each printed once starting at its smallest node."""
    found, nodes = [], sorted(set(graph) | {b for v in graph.values() for b in v})
    for start in nodes:
        stack = [(start, [start])]
        while stack:
            node, path = stack.pop()
            for nxt in sorted(graph.get(node, ())):
                if nxt == start:
                    found.append(path + [start])
                elif nxt > start and nxt not in path:
                    stack.append((nxt, path + [nxt]))
    return found

with open(os.path.join(out, "links.txt"), "w") as f:
    for a in sorted(links):
        for b in sorted(links[a]):
            f.write(f"{a} -> {b}\n")
with open(os.path.join(out, "includes.txt"), "w") as f:
    for a in sorted(includes):
        for b in sorted(includes[a]):
            f.write(f"{a} -> {b} ({includes[a][b]})\n")

bad = False
for title, graph in (("library link", links), ("folder include", {k: set(v) for k, v in includes.items()})):
    found = cycles(graph)
    print(f"{title} graph: {sum(len(v) for v in graph.values())} edges, {len(found)} cycles")
    for c in found:
        print("  cycle: " + " -> ".join(c))
    bad = bad or bool(found)
with open(os.path.join(out, "cycles.txt"), "w") as f:
    f.write("cycles\n" if bad else "none\n")
sys.exit(1 if bad else 0)
PY
