#!/usr/bin/env bash
# Builds (once) the benchmark's wide tree: 200 folders of 99 subfolders each,
# 20,000 folders with ten files in each, 200,000 files; every 40th folder
# holds a module copy (from the same pool as make_tree.sh) among its ten:
# 500 modules. WINEPREFIX names the prefix whose system modules are copied.
#   bench/make_wide_tree.sh TREE
source "$(dirname "$0")/tree_start.sh"
n=0
modules=0
fill() {  # folder
  local first=0
  if [ $((n % 40)) = 0 ]; then
    cp "${pool[$((modules % ${#pool[@]}))]}" "$1/m$modules.dll"
    modules=$((modules + 1))
    first=1
  fi
  for ((k = first + 1; k <= 10; k++)); do printf 'data %s %s\n' "$n" "$k" > "$1/d$n-$k.dat"; done
  n=$((n + 1))
}
for top in $(seq -w 0 199); do
  mkdir "$tree/w$top"
  fill "$tree/w$top"
  for sub in $(seq -w 0 98); do
    mkdir "$tree/w$top/s$sub"
    fill "$tree/w$top/s$sub"
  done
done
touch "$tree/.complete"
