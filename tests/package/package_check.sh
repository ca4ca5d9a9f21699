#!/usr/bin/env bash
# Makes the Debian package and checks it as a user gets it, without
# installing it into this machine: unpacked with dpkg-deb -x, its programs
# run from there.
#   package_check.sh BUILD_DIR SOURCE_DIR make       makes the package into
#                                                   BUILD_DIR/package-check,
#                                                   unpacked there, for the
#                                                   checks below
#   package_check.sh BUILD_DIR SOURCE_DIR contents   what it holds, its programs
#                                                   against the build tree's, a
#                                                   manual page, lintian
#   package_check.sh BUILD_DIR SOURCE_DIR terminal   console-suite in a tmux
#                                                   terminal, through luit
# Exits 77 (skipped), saying why, where what a check needs is missing.
set -euo pipefail
build=$1
source=$2
mode=$3
export LC_ALL=C.UTF-8 LANG=C.UTF-8

if [ "$mode" = terminal ]; then
  command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
  command -v luit >/dev/null || { echo "skipped: luit (x11-utils) is not installed"; exit 77; }
  got=$({ printf '\325\342\n' | luit -encoding GBK -c; } 2>/dev/null) || got=
  [ "$got" = "这" ] ||
    { echo "skipped: luit cannot translate GBK here (xfonts-encodings is not installed)"; exit 77; }
fi

scratch=$(mktemp -d)
socket="package-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

made=$build/package-check
if [ "$mode" = make ]; then
  rm -rf "$made"
  mkdir -p "$made"
  cpack --config "$build/CPackConfig.cmake" -B "$made/out" >"$made/cpack.log" 2>&1 ||
    { cat "$made/cpack.log"; fail "cpack"; }
  deb=$(ls "$made"/out/console-suite_1.0.0_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no console-suite_1.0.0_ARCH.deb was made"
  dpkg-deb -x "$deb" "$made/root"
  echo "made $deb"
  exit 0
fi
deb=$(ls "$made"/out/console-suite_1.0.0_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] && [ -d "$made/root" ] || fail "no package in $made: deb_package_make makes it"
root=$made/root
bin=$root/usr/bin

if [ "$mode" = terminal ]; then
  # console-suite herobook in a terminal, in a directory holding the example
  # roster: the roster shows as Chinese, through luit.
  mkdir "$scratch/here"
  cp "$root/usr/share/doc/console-suite/examples/input.dat" "$scratch/here/"
  tmux -L "$socket" -f /dev/null new-session -d -s session -x 100 -y 40 \
    "cd '$scratch/here' && '$bin/console-suite' herobook; echo \"[exit \$?]\"; sleep 600"
  for _ in $(seq 300); do
    if tmux -L "$socket" capture-pane -p -J -t session | grep -qF "[exit 0]"; then break; fi
    sleep 0.1
  done
  screen=$(tmux -L "$socket" capture-pane -p -J -S -100 -t session)
  for text in "[exit 0]" "石青峰" "删除后的结果是"; do
    grep -qF -- "$text" <<<"$screen" || { echo "$screen"; fail "'$text' is not shown"; }
  done
  [ -f "$scratch/here/output.dat" ] || fail "herobook wrote no output.dat beside the roster"
  echo "passed: console-suite herobook in a terminal, through luit"
  # divscan and nodechain through the installed launcher, as ./run is driven.
  "$source/tests/terminal/launcher_session.sh" "$bin/console-suite" "$build" luit ||
    fail "the installed launcher in a terminal"
  exit 0
fi

# What the package holds: 23 programs and the launcher, a manual page for
# each of the 24 commands, the list of programs, the copyright, the
# changelog and the example roster.
names=$(grep -v -e '^#' -e '^[[:space:]]*$' "$source/programs" | awk '{ print $1 }')
for name in $names heroroster console-suite; do
  [ -x "$bin/$name" ] || fail "no /usr/bin/$name"
  [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "no manual page for $name"
done
[ "$(ls "$bin" | wc -l)" -eq 24 ] || fail "$(ls "$bin" | wc -l) files in /usr/bin, not 24"
[ "$(ls "$root/usr/share/man/man1" | wc -l)" -eq 24 ] || fail "not 24 manual pages"
for file in share/console-suite/programs share/console-suite/launch.sh \
            share/doc/console-suite/copyright share/doc/console-suite/changelog.gz \
            share/doc/console-suite/examples/input.dat; do
  [ -f "$root/usr/$file" ] || fail "no /usr/$file"
done
[ ! -e "$root/usr/input.dat" ] || fail "the sample roster lies at the top of /usr"
cmp -s "$root/usr/share/doc/console-suite/examples/input.dat" "$build/lists/herobook/herobook-sample.dat" ||
  fail "the example roster is not the sample roster"

# Each program run from the unpacked tree prints what the build tree's
# prints on the same input, and writes the same files (herobook in a
# directory holding the example roster). The random draws of randsort and
# tensort come from the time in seconds: a pair of runs that straddles a
# change of second is tried again.
input=$'12 18 -9999\nnumbers\n3 2\n'
run_in() {  # run_in DIR EXE: the program's output in DIR/.out, its files in DIR
  (cd "$1" && "$2" <<<"$input" >.out 2>&1) || true
}
for name in $names; do
  for attempt in 1 2 3; do
    rm -rf "$scratch/a" "$scratch/b"
    mkdir "$scratch/a" "$scratch/b"
    if [ "$name" = herobook ]; then
      cp "$root/usr/share/doc/console-suite/examples/input.dat" "$scratch/a/"
      cp "$root/usr/share/doc/console-suite/examples/input.dat" "$scratch/b/"
    fi
    before=$(date +%s)
    run_in "$scratch/a" "$bin/$name"
    run_in "$scratch/b" "$build/bin/$name"
    [ "$(date +%s)" = "$before" ] && break
  done
  diff -r "$scratch/a" "$scratch/b" >/dev/null ||
    fail "$name from the package differs from the build tree's: $(diff -r "$scratch/a" "$scratch/b" | head -5)"
done

# The checker comes with it: console-suite --check passes the packaged
# programs against themselves, and its page tells of it.
for file in lib/console-suite/suite-check lib/console-suite/herobook_here; do
  [ -x "$root/usr/$file" ] || fail "no /usr/$file"
done
for file in share/console-suite/README.md share/console-suite/herobook-sample.dat $(
    for name in $names; do echo "share/console-suite/cases/$name.cases"; done); do
  [ -f "$root/usr/$file" ] || fail "no /usr/$file"
done
for name in divscan herobook; do
  out=$("$bin/console-suite" --check "$name" --cases 3 "$bin/$name" 2>&1) ||
    fail "console-suite --check $name of the packaged $name: $(tail -n 5 <<<"$out")"
  [[ "$(tail -n 1 <<<"$out")" =~ ^the\ exercise:\ [0-9]+\ passed,\ 0\ failed\;\ the\ suite\'s\ choices:\ [0-9]+\ passed,\ 0\ failed$ ]] ||
    fail "console-suite --check $name ended: $(tail -n 1 <<<"$out")"
done
# Every link of the installed README, and of the documents it links to,
# leads to a file of the package.
for doc in "$root/usr/share/console-suite/README.md" "$root"/usr/share/console-suite/docs/*.md; do
  while IFS= read -r target; do
    [ -f "$(dirname "$doc")/$target" ] || fail "${doc#"$root"} links to $target, which the package lacks"
  done < <(grep -o '](\([^)#:]*\)[)#]' "$doc" | sed -e 's/^](//' -e 's/[)#]$//' | grep -v '^$' | sort -u)
done
man -l "$root/usr/share/man/man1/console-suite.1.gz" 2>/dev/null | grep -q -- '--check' ||
  fail "console-suite's page does not tell of --check"

# A manual page reads as a page.
man -l "$root/usr/share/man/man1/divscan.1.gz" 2>/dev/null | grep -q 'divscan' ||
  fail "man -l cannot show divscan's page"

# lintian, where it is installed: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"
  echo "lintian: no error and no warning"
else
  echo "note: lintian is not installed; the package was not linted"
fi
echo "passed: the package's contents and programs"
