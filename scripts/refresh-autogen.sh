#!/usr/bin/env bash
# AUTOMOC does not run again when a re-glob adds headers to a target that it has already
# processed (its stamp is newer than the sources it knew). Where a target's autogen description
# changed after its stamp, drop the stamp so that the next build runs moc for it again.
set -euo pipefail
build=${1:-build}
[ -d "$build" ] || exit 0
while IFS= read -r info; do
  dir=$(dirname "$info")                  # <X>/CMakeFiles/<name>_autogen.dir
  name=$(basename "$dir" .dir)            # <name>_autogen
  stamp="$(dirname "$(dirname "$dir")")/$name/timestamp"
  if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then
    rm -f "$stamp"
  fi
done < <(find "$build" -path '*/CMakeFiles/*_autogen.dir/AutogenInfo.json')
