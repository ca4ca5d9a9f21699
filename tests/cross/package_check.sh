#!/bin/sh
# Makes the Windows package, unpacks it as a user would and runs programs
# from it under Wine through its launcher run.cmd: a Chinese one, whose GBK
# text must arrive as it is, and herobook on the sample roster beside it.
#   package_check.sh BUILD_DIR WINE WINEPREFIX
set -eu
build=$1
wine=$2
WINEPREFIX=$3
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAILED: cpack"; exit 1; }
zip=$(ls "$scratch"/out/*.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "FAILED: no zip was made"; exit 1; }
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
top=$(find "$scratch/unpacked" -name run.cmd -exec dirname {} \;)
[ -n "$top" ] || { echo "FAILED: the zip holds no run.cmd"; exit 1; }
for file in README.md docs/web.md programs input.dat bin/heroroster.exe; do
  [ -f "$top/$file" ] || { echo "FAILED: the zip holds no $file"; exit 1; }
done
count=$(ls "$top"/bin/*.exe | wc -l)
[ "$count" -eq 23 ] || { echo "FAILED: $count programs in the zip, not 23"; exit 1; }

# divscan through run.cmd: the answer in GBK, with Windows line breaks.
cd "$top"
printf '12 18\n' | "$wine" cmd /c run.cmd divscan >"$scratch/divscan.out"
printf 'please input two numbers\r\n\325\342\301\275\270\366\312\375\265\304\327\356\320\241\271\253\261\266\312\375\316\25236\r\n\325\342\301\275\270\366\312\375\265\304\327\356\264\363\271\253\324\274\312\375\316\2526\r\n' >"$scratch/divscan.expected"
cmp "$scratch/divscan.out" "$scratch/divscan.expected" ||
  { echo "FAILED: divscan from the zip printed:"; od -c "$scratch/divscan.out"; exit 1; }

# herobook finds the sample roster in the folder it runs in, and saves there.
"$wine" cmd /c run.cmd herobook </dev/null >"$scratch/herobook.out"
[ -s "$top/output.dat" ] || { echo "FAILED: herobook from the zip wrote no output.dat"; cat "$scratch/herobook.out"; exit 1; }
echo "passed: the zip unpacks, and its programs run through run.cmd"
