# nodechain's dialogue in awk, the benchmark's peer for it: the scores kept
# in input order up to -9999 and listed ten to a line in fields of five; the
# first score equal to the next number deleted and the list shown again; a
# new score put in front of the first score equal to the number after that,
# and the list shown a last time. A score that is not there is told in place
# of the list. Input is whole numbers separated by white space, as the
# benchmark makes it.
#
# The Chinese text is GBK, written here as octal escapes.
BEGIN {
  building = "\311\372\263\311\301\264\261\355\243\272"   # 生成链表：
  showing = "\317\324\312\276\301\264\261\355\243\272"    # 显示链表：
  # 请输入你要删除的分数：
  ask_delete = "\307\353\312\344\310\353\304\343\322\252\311\276\263\375\265\304\267\326\312\375\243\272"
  # 请输入你要插入在哪一个分数的前面和要插入的分数：
  ask_insert = "\307\353\312\344\310\353\304\343\322\252\262\345\310\353\324\332\304\304\322\273\270\366" \
               "\267\326\312\375\265\304\307\260\303\346\272\315\322\252\262\345\310\353\265\304\267\326\312\375\243\272"
  # 没有找到这个名字。
  not_found = "\303\273\323\320\325\322\265\275\325\342\270\366\303\373\327\326\241\243"
  printf "%s\n", building
}

# The scores, then the score to delete, the score to insert in front of and
# the new score.
{
  for (i = 1; i <= NF; i++) {
    v = $i + 0
    if (step == 0) {
      if (v == -9999) step = 1
      else score[++n] = v
    } else if (step == 1) {
      gone = v; step = 2
    } else if (step == 2) {
      before = v; step = 3
    } else if (step == 3) {
      added = v; step = 4
    }
  }
}

# Index of the first score equal to v, not counting index skip; 0 if none.
function find(v, skip,    k) {
  for (k = 1; k <= n; k++)
    if (k != skip && score[k] == v) return k
  return 0
}

# Lists the scores ten to a line in fields of five, leaving out index skip
# and putting extra in front of index at.
function show(skip, at, extra,    k, c) {
  c = 0
  for (k = 1; k <= n; k++) {
    if (k == at) {
      printf "%-5d", extra
      if (++c % 10 == 0) printf "\n"
    }
    if (k != skip) {
      printf "%-5d", score[k]
      if (++c % 10 == 0) printf "\n"
    }
  }
  if (c % 10 != 0) printf "\n"
}

END {
  printf "%s\n", showing
  show(0, 0, 0)
  printf "%s\n", ask_delete
  skip = find(gone, 0)
  if (skip == 0) printf "%s\n", not_found
  else show(skip, 0, 0)
  printf "%s\n", ask_insert
  at = find(before, skip)
  if (at == 0) printf "%s\n", not_found
  else show(skip, at, added)
}
