#!/usr/bin/env bash
# The engine core reaches its engine through what owns the caller (scene, parent object, loader);
# Engine::current() and Engine::exists() are a facade for the few calls with no owner. Fails, naming
# each line, when a file of the core outside the facade's own files calls them.
#
#   tools/ci/engine_facade_check.sh [SOURCE_DIR]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"

core=platform
# Not the core: the simulated ad SDKs keep their current() on top of the facade.
outside=(platform/ads)
# The facade itself: its declaration and EngineLocal, its definition, the log and trace helpers.
facade=(platform/core/engine.h platform/core/engine.cpp platform/core/trace.cpp)

[ -d "$core" ] || { echo "engine facade check: no $core/ under $root" >&2; exit 2; }
hits=$(grep -rnE --include='*.h' --include='*.cpp' 'Engine::(current|exists)\b' "$core" || true)
bad=()
while IFS= read -r line; do
  [ -n "$line" ] || continue
  file=${line%%:*}
  allowed=0
  for f in "${facade[@]}"; do [ "$file" = "$f" ] && allowed=1; done
  for d in "${outside[@]}"; do [[ $file == "$d"/* ]] && allowed=1; done
  [ $allowed = 1 ] || bad+=("$line")
done <<<"$hits"
if [ ${#bad[@]} -gt 0 ]; then
  printf '   %s\n' "${bad[@]}"
  echo "engine facade check: ${#bad[@]} line(s) of $core/ call the engine facade outside ${facade[*]};" \
       "reach the engine through the scene, the parent object or the script's own engine()"
  exit 1
fi
echo "engine facade check: no file of $core/ outside the facade calls Engine::current or Engine::exists"
