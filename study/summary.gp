# The README's table of the study, as Markdown on stdout: for each family,
# the median time per query at the smallest and the largest D, its growth,
# the slope of log(time) against log(D), and the work model
# instructions = a + b*D, both fitted by least squares.
#   gnuplot -c study/summary.gp work.csv scaling.csv
# (the file names are passed as arguments, so any name will do)
if (ARGC < 2) {
    print "usage: gnuplot -c study/summary.gp work.csv scaling.csv"
    exit status 2
}
work = ARG1
times = ARG2
here = ARG0[1:strlen(ARG0) - strlen("summary.gp")]
load here."study-families.gp"
set print "-"
set datafile separator comma

# A row of family f is "f/D" for one run, and "f/D_median" and so on for the
# aggregates of repeated runs. The medians are taken where there are any;
# a run of one repetition has none, and its single runs are taken instead.
stats times using (strstrt(strcol(1), "_median") > 0 ? 1 : 0) nooutput
repeated = int(STATS_max)
median(f) = strstrt(strcol(1), f."/") == 1 && \
            (repeated ? strstrt(strcol(1), "_median") > 0 : strstrt(strcol(1), "_") == 0)
size_of(f) = real(strcol(1)[strlen(f) + 2:repeated ? strstrt(strcol(1), "_median") - 1 : strlen(strcol(1))])
# Rounded to two decimals without a sign for nothing: 0.00, not -0.00.
nonzero(v) = abs(v) < 0.005 ? 0 : v
smallest = 15
largest = 15360
# Three significant digits, without an exponent.
figure(t) = t < 1 ? sprintf("%.3f", t) : t < 10 ? sprintf("%.2f", t) : t < 100 ? sprintf("%.1f", t) : sprintf("%.0f", t)

print "| family | time at D = 15 | time at D = 15360 | growth | log-log slope | work per query (instructions) |"
print "|---|---:|---:|---:|---:|---|"
do for [i = 1:words(families)] {
    f = word(families, i)
    # The medians of the timed runs, "D time", and the work, "D instructions".
    set table $t
    plot times using (median(f) ? size_of(f) : 0):3 with table if (median(f))
    set table $w
    plot work every ::1 using 3:4 with table if (strcol(1)."/".strcol(2) eq f)
    unset table
    set datafile separator whitespace
    set datafile separator comma
    stats times using (median(f) ? 1 : 0) nooutput
    timed = STATS_sum
    stats work every ::1 using (strcol(1)."/".strcol(2) eq f ? 1 : 0) nooutput
    counted = STATS_sum
    set datafile separator whitespace
    if (timed == 0 || counted == 0) {
        print sprintf("| %s | no data | | | | |", f)
        set datafile separator comma
        continue
    }
    # A run that left out either end of the range has no growth to give.
    stats $t using ($1 == smallest || $1 == largest ? 1 : 0) nooutput
    if (STATS_sum < 2) {
        print sprintf("| %s | no data at D = %d or %d | | | | |", f, smallest, largest)
        set datafile separator comma
        continue
    }
    stats $t using ($1 == smallest ? $2 : NaN) nooutput
    first = STATS_max
    stats $t using ($1 == largest ? $2 : NaN) nooutput
    last = STATS_max
    # Both are straight lines, so gnuplot's least-squares regression gives
    # them in closed form, exact data and flat data alike.
    # Two points make the line itself, which gnuplot's regression warns of.
    stats $t using 1 nooutput
    if (STATS_records > 2) {
        stats $t using (log($1)):(log($2)) nooutput
        s = STATS_slope
    } else {
        s = log(last / first) / log(1.0 * largest / smallest)
    }
    stats $w using 1:2 nooutput
    a = STATS_intercept
    b = STATS_slope
    set datafile separator comma
    print sprintf("| %s | %s µs | %s µs | %.1f× | %.2f | %.0f %s %.2f·D |", f, figure(first), figure(last), \
                  last / first, nonzero(s), a, b < -0.005 ? "−" : "+", abs(nonzero(b)))
}
if (!repeated) {
    print ""
    print "One run of each benchmark, without repetitions: each time is that run's, not a median."
}
