# The launchers' shared part, sourced by the source tree's ./run and by the
# installed console-suite: the list of programs, and how a program is
# started on this terminal. Bash.

# The list of programs, "name directory language summary" a line, from the
# file PROGRAMS; comments and blank lines left out.
suite_table() {
  grep -v -e '^#' -e '^[[:space:]]*$' "$1"
}

# The programs and what each does, for a person to read.
suite_list() {
  local name dir lang summary
  while read -r name dir lang summary; do
    if [ "$lang" = zh ]; then summary="$summary (Chinese)"; fi
    printf '%-10s %s\n' "$name" "$summary"
  done < <(suite_table "$1")
}

# The language of program NAME in PROGRAMS (en or zh), or nothing when
# there is no such program.
suite_lang() {
  suite_table "$1" | awk -v n="$2" '$1 == n { print $3 }'
}

# Whether luit turns GBK into UTF-8 here: real GBK bytes (the character 这)
# go through it in this very environment. Without its encoding tables luit
# crashes on the first GBK byte, so only a right answer counts.
luit_translates() {
  command -v luit >/dev/null 2>&1 || return 1
  local got
  got=$({ printf '\325\342\n' | luit -encoding GBK -c; } 2>/dev/null) || return 1
  [ "$got" = "这" ]
}

# suite_exec LANG RAW EXE: runs the program EXE in place of the launcher. A
# program that speaks Chinese (LANG zh) prints GBK: on a UTF-8 terminal luit
# translates both ways, so its prompts show and Chinese answers can be typed,
# unless RAW is 1. Every other program runs as it is, so UTF-8 text passes
# through unchanged.
suite_exec() {
  local lang=$1 raw=$2 exe=$3
  if [ "$lang" = zh ] && [ "$raw" -eq 0 ] && [ -t 0 ] && [ -t 1 ] &&
     [ "$(locale charmap 2>/dev/null)" = "UTF-8" ]; then
    if luit_translates; then
      exec luit -encoding GBK -- "$exe"
    fi
    if command -v luit >/dev/null 2>&1; then
      echo "note: the Chinese text shows as GBK bytes; for readable Chinese install luit's encoding tables: apt-get install xfonts-encodings" >&2
    else
      echo "note: the Chinese text shows as GBK bytes; for readable Chinese install luit and its encoding tables: apt-get install x11-utils xfonts-encodings" >&2
    fi
  fi
  exec "$exe"
}
