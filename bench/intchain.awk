# intchain's dialogue in awk, the benchmark's peer for it: the same prompt
# and headings, the values kept in input order up to -9999, listed ten to a
# line in fields of five, then listed again without the even values. Input
# is whole numbers separated by white space, as the benchmark makes it.
BEGIN { printf "Please input some integers and input -9999 to stop:\n" }

!ended {
  for (i = 1; i <= NF; i++) {
    v = $i + 0
    if (v == -9999) { ended = 1; break }
    kept[++n] = v
  }
}

# Lists kept[1..n] ten to a line, each in a field of five.
function show(    k) {
  for (k = 1; k <= n; k++) {
    printf "%-5d", kept[k]
    if (k % 10 == 0) printf "\n"
  }
  if (n % 10 != 0) printf "\n"
}

END {
  printf "The nodechain is:\n"
  show()
  # Remove the even values, keeping the order of the rest.
  m = 0
  for (k = 1; k <= n; k++)
    if (kept[k] % 2 != 0) kept[++m] = kept[k]
  n = m
  printf "The new nodechain is:\n"
  show()
}
