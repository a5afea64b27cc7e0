#!/usr/bin/env bash
# Builds (once) the benchmark's tree: 250 chains of 8 levels = 2,000
# folders, in each one module copy (the fixtures of both builds and ten
# system modules of each architecture, in turn) and nine data files:
# 20,000 files. WINEPREFIX names the prefix whose system modules are copied.
#   bench/make_tree.sh TREE
source "$(dirname "$0")/tree_start.sh"
n=0
for chain in $(seq -w 0 249); do
  dir="$tree/c$chain"
  for level in 1 2 3 4 5 6 7 8; do
    dir="$dir/l$level"
    mkdir -p "$dir"
    cp "${pool[$((n % ${#pool[@]}))]}" "$dir/m$n.dll"
    for k in 1 2 3 4 5 6 7 8 9; do
      printf 'data %s %s\n' "$n" "$k" > "$dir/d$n-$k.dat"
    done
    n=$((n + 1))
  done
done
touch "$tree/.complete"
