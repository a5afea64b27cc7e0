# Sourced by the benchmark's tree makers (make_tree.sh, make_wide_tree.sh)
# with the tree's folder as $1: exits when that tree is already complete,
# otherwise starts it empty and sets pool, the module copies the trees are
# filled from (the fixtures of both builds and ten system modules of each
# architecture of the prefix WINEPREFIX names). Ends with .complete in the
# tree, written by the maker when it is done.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tree=$1
[ -f "$tree/.complete" ] && exit 0
rm -rf "$tree"
mkdir -p "$tree"
pool=("$root"/build/win32/fixtures/*.dll "$root"/build/win64/fixtures/*.dll)
for f in "$WINEPREFIX"/drive_c/windows/system32/{kernel32,user32,gdi32,advapi32,ole32,shell32,version,setupapi,cfgmgr32,ntdll}.dll \
         "$WINEPREFIX"/drive_c/windows/syswow64/{kernel32,user32,gdi32,advapi32,ole32,shell32,version,setupapi,cfgmgr32,ntdll}.dll; do
  [ -f "$f" ] && pool+=("$f")
done
