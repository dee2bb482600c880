# The batch rule as a gawk one-liner, the yardstick of scripts/bench-cli and
# bench_window: a line whose first ten bytes are a Unix time (not 0) gets
# them replaced by its Beijing time. Run with LC_ALL=C.
{ h = substr($0, 1, 10)
  if (h ~ /^ *[-+]?[0-9]+$/ && h + 0 != 0) print strftime("%Y-%m-%d %H:%M:%S", h + 28800, 1) substr($0, 11)
  else print }
