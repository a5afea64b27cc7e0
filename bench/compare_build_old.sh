# Sourced by compare_reports.sh with old naming a folder or a git revision.
# A revision is built in $work/old (both programs, the host wzcompare and
# wzcompare.exe) and old then names its dist/. Sets old_wzcompare and
# old_wzcompare_exe: the previous comparers, or empty where the folder or
# the revision has none.

if [ ! -d "$old" ]; then
  rev=$old
  rm -rf "$work/old"
  git worktree remove --force "$work/old-src" 2>/dev/null || true
  git worktree add --detach "$work/old-src" "$rev" >/dev/null
  echo "building $rev in $work/old ..."
  # clang, as scripts/build.sh configures the current build.
  cmake -S "$work/old-src" -B "$work/old" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$work/old" -j "$(nproc)" --target dist >"$work/old-build.log" 2>&1
  # A revision from before wzcompare has no such target.
  cmake --build "$work/old" -j "$(nproc)" --target wzcompare >>"$work/old-build.log" 2>&1 ||
    echo "  (no host wzcompare in $rev)"
  git worktree remove --force "$work/old-src"
  for f in "$work/old/wzcompare" "$work/old/win32/bin/wzcompare.exe"; do
    if [ -f "$f" ]; then cp "$f" "$work/old/dist/"; fi
  done
  old="$work/old/dist"
fi
old_wzcompare= old_wzcompare_exe=
if [ -x "$old/wzcompare" ]; then old_wzcompare="$old/wzcompare"; fi
if [ -f "$old/wzcompare.exe" ]; then old_wzcompare_exe="$old/wzcompare.exe"; fi
