#!/usr/bin/env bash
# The library graph of the build, as CMake sees it (the DEPS of each library): writes
# DIR/libraries.dot (Graphviz) and prints one line per library with what it links.
# Usage: tools/library_graph.sh [BUILD_DIR]   (default build; configured if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Only the libraries and programs: no tests, benchmarks, fuzz targets or link checks.
cat > "$out/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS OFF)
set(GRAPHVIZ_IGNORE_TARGETS "_link_check$;_test$;^bench_;^fuzz_;^vortel_testsupport$;^gtest;^gmock")
set(GRAPHVIZ_GENERATE_PER_TARGET OFF)
set(GRAPHVIZ_GENERATE_DEPENDERS OFF)
OPTIONS
cp "$out/CMakeGraphVizOptions.cmake" "$dir/" 2>/dev/null || { mkdir -p "$dir"; cp "$out/CMakeGraphVizOptions.cmake" "$dir/"; }
cmake -S . -B "$dir" -G Ninja --graphviz="$dir/libraries.dot" >/dev/null
rm -f "$dir/CMakeGraphVizOptions.cmake"
# node ids to names, then the edges per library
awk '
  /\[ label = / { match($0, /"node[0-9]+"/); id = substr($0, RSTART, RLENGTH);
                  match($0, /label = "[^"]+"/); name[id] = substr($0, RSTART + 9, RLENGTH - 10); next }
  / -> / { split($0, p, " -> "); a = p[1]; gsub(/[ \t]/, "", a); match(p[2], /"node[0-9]+"/);
           b = substr(p[2], RSTART, RLENGTH); edges[a] = edges[a] " " b }
  END { for (a in name) { line = name[a] ":"; n = split(edges[a], e, " ");
          for (i = 1; i <= n; i++) if (e[i] != "") line = line " " name[e[i]];
          print line } }' "$dir/libraries.dot" | grep -v '^Private' | sort
echo "graph: $dir/libraries.dot" >&2
