#!/usr/bin/env bash
# Drives programs through the launcher in a real terminal (tmux), as a person
# would: waits for each prompt before typing, and reads the screen.
# Usage: launcher_session.sh LAUNCHER BUILD_DIR MODE
#   MODE plain: luit without its encoding tables, and programs that run as
#               they are; needs tmux.
#   MODE luit:  Chinese shown through luit; needs tmux and luit with its GBK
#               table.
# Exits 77 (skipped), saying why, where what the mode needs is missing.
set -euo pipefail
launcher=$1
build=$2
mode=$3
export LC_ALL=C.UTF-8 LANG=C.UTF-8

command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
if [ "$mode" = luit ]; then
  command -v luit >/dev/null || { echo "skipped: luit (x11-utils) is not installed"; exit 77; }
  got=$({ printf '\325\342\n' | luit -encoding GBK -c; } 2>/dev/null) || got=
  [ "$got" = "这" ] ||
    { echo "skipped: luit cannot translate GBK here (xfonts-encodings is not installed)"; exit 77; }
fi

scratch=$(mktemp -d)
sessions=0
socket="suite-$$-0"
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT

screen() { tmx capture-pane -p -J -t session; }

# Waits until TEXT is on the screen; fails, showing the screen, after 30 s.
wait_for() {
  local text=$1
  for _ in $(seq 300); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAILED: '$text' did not appear. The screen:"
  screen
  exit 1
}

# Fails if TEXT is on the screen already.
absent() {
  if screen | grep -qF -- "$1"; then
    echo "FAILED: '$1' appeared before its input was typed. The screen:"
    screen
    exit 1
  fi
}

# Starts `./run NAME` in a fresh terminal of 100 by 30 in the scratch directory.
# Each session has a server of its own, so that a server still shutting
# down is never asked for the next one.
start() {
  tmx kill-server 2>/dev/null || true
  sessions=$((sessions + 1))
  socket="suite-$$-$sessions"
  tmx new-session -d -s session -x 100 -y 30 \
    "cd '$scratch' && $1 SUITE_BUILD_DIR='$build' '$launcher' $2; echo \"[exit \$?]\"; sleep 600"
}

# Fails unless a whole line of the screen is LINE.
shown() {
  screen | grep -qxF -- "$1" || { echo "FAILED: '$1' is not shown"; screen; exit 1; }
}

if [ "$mode" = plain ]; then
  # luit without its tables (an empty table directory is the same for luit
  # as a machine without xfonts-encodings): the program still runs, as it
  # is, and the launcher says once how to get readable Chinese.
  mkdir "$scratch/no-tables"
  start "FONT_ENCODINGS_DIRECTORY='$scratch/no-tables'" divscan
  wait_for "please input two numbers"
  tmx send-keys -t session "12 18" Enter
  wait_for "[exit 0]"
  screen | grep -qE '36$' || { echo "FAILED: the multiple 36 is not shown"; screen; exit 1; }
  [ "$(screen | grep -c 'apt-get install xfonts-encodings')" -eq 1 ] ||
    { echo "FAILED: the note on xfonts-encodings is not shown once"; screen; exit 1; }

  # A program that speaks no Chinese runs without luit: UTF-8 typed at the
  # terminal reaches it and comes back unchanged.
  start "" wordsplit
  wait_for "Please input a sentence"
  tmx send-keys -t session "春眠 不觉晓" Enter
  wait_for "[exit 0]"
  shown "春眠"
  shown "不觉晓"
  echo "passed: the launcher without luit's tables, and a program run as it is"
  exit 0
fi

# The score chain speaks Chinese: luit shows its GBK prompts as Chinese.
start "" nodechain
wait_for "生成链表："
absent "显示链表："
tmx send-keys -t session "90 80 70 -9999" Enter
wait_for "请输入你要删除的分数："
screen | grep -qE '^90   80   70 *$' || { echo "FAILED: the chain 90 80 70 is not shown"; screen; exit 1; }
absent "请输入你要插入在哪一个分数的前面和要插入的分数："
tmx send-keys -t session "80" Enter
wait_for "请输入你要插入在哪一个分数的前面和要插入的分数："
tmx send-keys -t session "70 95" Enter
wait_for "[exit 0]"
screen | grep -qE '^90   95   70 *$' || { echo "FAILED: the chain 90 95 70 is not shown"; screen; exit 1; }

# An arithmetic program with a Chinese answer.
start "" divscan
wait_for "please input two numbers"
absent "这两个数"
tmx send-keys -t session "12 18" Enter
wait_for "[exit 0]"
for line in "这两个数的最小公倍数为36" "这两个数的最大公约数为6"; do
  screen | grep -qxF "$line" || { echo "FAILED: '$line' is not shown"; screen; exit 1; }
done
echo "passed: nodechain and divscan through the launcher in a terminal"
