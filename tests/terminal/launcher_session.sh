#!/usr/bin/env bash
# Drives programs through the launcher in a real terminal (tmux), as a person
# would: waits for each prompt before typing, and reads the screen.
# Usage: launcher_session.sh LAUNCHER BUILD_DIR
# Exits 77 (skipped) where tmux or a working luit is missing.
set -euo pipefail
launcher=$1
build=$2
export LC_ALL=C.UTF-8 LANG=C.UTF-8

command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
command -v luit >/dev/null || { echo "skipped: luit (x11-utils) is not installed"; exit 77; }
luit -encoding GBK -c </dev/null >/dev/null 2>&1 ||
  { echo "skipped: luit cannot load GBK (xfonts-encodings is not installed)"; exit 77; }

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
    "cd '$scratch' && SUITE_BUILD_DIR='$build' '$launcher' $1; echo \"[exit \$?]\"; sleep 600"
}

# The score chain speaks Chinese: luit shows its GBK prompts as Chinese.
start nodechain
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
start divscan
wait_for "please input two numbers"
absent "这两个数"
tmx send-keys -t session "12 18" Enter
wait_for "[exit 0]"
for line in "这两个数的最小公倍数为36" "这两个数的最大公约数为6"; do
  screen | grep -qxF "$line" || { echo "FAILED: '$line' is not shown"; screen; exit 1; }
done
echo "passed: nodechain and divscan through the launcher in a terminal"
