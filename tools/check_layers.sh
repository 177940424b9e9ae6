#!/usr/bin/env bash
# The include rules of the layers (docs/architecture.md), checked on the sources:
#  1. pc/ includes only the C++ standard library and pc/ itself: no POSIX or Linux header.
#  2. Program modules (every folder but pc/, host/, tests/, bench/, fuzz/; the main.cpp
#     files that assemble a program on the host are exempt) include no host/ header, no
#     host-side header of pc/ (pc/backend/), and no POSIX or Linux header. Portable
#     libraries the program is built on are allowed: libvterm (<vterm.h>, <vterm_keycodes.h>).
# Which library may call which is held by the build (each library's link check).
# Prints every offending include and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
report() {
  echo "layering: $1: $2" >&2
  status=1
}

# A system header is one with ".h" or a "/" in its name (<unistd.h>, <sys/stat.h>); the
# C++ standard headers have neither (<cstdio>, <vector>).
system_header='#include[[:space:]]*<[^>]*(\.h|/)[^>]*>'

while IFS= read -r hit; do
  report "${hit%%:*}" "a host header in pc/: ${hit#*:*:}"
done < <(grep -rnE "$system_header" pc --include='*.cpp' --include='*.h' || true)
while IFS= read -r hit; do
  report "${hit%%:*}" "pc/ includes outside pc/: ${hit#*:*:}"
done < <(grep -rnE '#include[[:space:]]*"' pc --include='*.cpp' --include='*.h' | grep -vE '#include[[:space:]]*"pc/' || true)

program_dirs=()
for d in */; do
  d=${d%/}
  case $d in pc|host|tests|bench|fuzz|build*|cmake|tools|docs) continue ;; esac
  program_dirs+=("$d")
done
while IFS= read -r hit; do
  file=${hit%%:*}
  [[ $(basename "$file") == main.cpp ]] && continue
  [[ $hit =~ \#include[[:space:]]*\<vterm(_keycodes)?\.h\> ]] && continue
  report "$file" "a program module includes the host side: ${hit#*:*:}"
done < <(grep -rnE "#include[[:space:]]*\"(host/|pc/backend/)|$system_header" \
           "${program_dirs[@]}" --include='*.cpp' --include='*.h' || true)

exit $status
