# The any stamp rule of tavrolin-cli (--stamps=any, Beijing time, years
# 2000-2099) as a gawk program, the yardstick of scripts/bench-cli: every run
# of 10, 13, 16 or 19 digits standing alone, not all zeros, whose time lies in
# the years, becomes its Beijing time with the digits past the tenth as the
# fraction. Run with LC_ALL=C, so that bytes are characters.
BEGIN { first = 946656000; last = 4102415999 }  # 2000-01-01 to 2099-12-31 Beijing
{
  line = $0; len = length(line); out = ""; done = 0; pos = 1
  while (pos <= len && match(substr(line, pos), /[0-9]+/)) {
    s = pos + RSTART - 1; n = RLENGTH; e = s + n; pos = e
    if (n != 10 && n != 13 && n != 16 && n != 19) continue
    b1 = s > 1 ? substr(line, s - 1, 1) : ""; b2 = s > 2 ? substr(line, s - 2, 1) : ""
    b3 = s > 3 ? substr(line, s - 3, 1) : ""
    a1 = substr(line, e, 1); a2 = substr(line, e + 1, 1)
    if (b1 ~ /[0-9A-Za-z_]/ || a1 ~ /[0-9A-Za-z_]/) continue
    if (b1 == "." && b2 ~ /[0-9]/) continue
    if (a1 == "." && a2 ~ /[0-9]/) continue
    if ((b1 == "+" || b1 == "-") && b2 !~ /[0-9A-Za-z_]/) continue
    if (b1 ~ /[\201-\376]/ && b2 ~ /[0-9]/ && b3 ~ /[\201-\376]/) continue
    run = substr(line, s, n); sec = substr(run, 1, 10) + 0
    if (sec < first || sec > last || run ~ /^0+$/) continue
    text = strftime("%Y-%m-%d %H:%M:%S", sec + 28800, 1)
    if (n > 10) text = text "." substr(run, 11)
    out = out substr(line, done + 1, s - 1 - done) text; done = e - 1
  }
  print out substr(line, done + 1)
}
