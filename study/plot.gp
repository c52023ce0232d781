# Plots the scaling study's CSV output (Google Benchmark's --benchmark_out
# in csv format) as per-query time against D, log-log, one line per family
# (study-families.gp).
# The time plotted is the real time column, in the study's unit of µs.
#   gnuplot -c study/plot.gp scaling.csv scaling.svg
# (the file names are passed as arguments, so any name will do)

if (ARGC < 2) {
    print "usage: gnuplot -c study/plot.gp scaling.csv scaling.svg"
    exit status 2
}
data = ARG1
output = ARG2

set terminal svg size 900,600 dynamic enhanced font "sans,13" background rgb "white"
set output output
set datafile separator comma

set title "One route query on the report's graph, disabled list padded to D values"
set xlabel "D, disabled values"
set ylabel "time per query (µs)"
set logscale xy
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
set format x "10^{%L}"
set format y "10^{%L}"

# Next to this script, wherever gnuplot was started.
here = ARG0[1:strlen(ARG0) - strlen("plot.gp")]
load here."study-families.gp"

# A row of family f is named "f/D" for one run, and "f/D_median" and so on
# for the aggregates of repeated runs, where each run also has a row "f/D".
# Where there are medians, they are plotted; otherwise the single runs. The
# file starts with a few lines of context, which match no family.
kind(f) = strstrt(strcol(1), f."/") != 1 ? -1 : \
          strstrt(strcol(1), "_median") > 0 ? 1 : strstrt(strcol(1), "_") == 0 ? 0 : -1
after(f) = strcol(1)[strlen(f) + 2:]
size_of(f) = strstrt(after(f), "_") > 0 ? real(after(f)[1:strstrt(after(f), "_") - 1]) : real(after(f))

stats data using (strstrt(strcol(1), "_median") > 0 ? 1 : 0) nooutput
plotted = STATS_max

# Gather each family's points in a block of its own, "D time", so that each
# is plotted from its own index, in the order of D. A run of some of the
# benchmarks (--benchmark_filter) leaves families out: only those it ran get
# a block and a line, each in its own colour still; shown lists them.
shown = ""
do for [i = 1:words(families)] {
    f = word(families, i)
    stats data using (kind(f) == plotted ? 1 : 0) nooutput
    if (STATS_sum > 0) {
        shown = shown." ".i
        set table $points append
        plot data using (kind(f) == plotted ? size_of(f) : 0):3 with table if (kind(f) == plotted)
        unset table
        set print $points append
        print ""
        print ""
        unset print
    }
}
set datafile separator whitespace
if (words(shown) == 0) {
    print "plot.gp: ".data." holds no time of any family"
    exit status 1
}

# The study's range of D whatever was run, so that every plot has the same
# axis, and a run of one D has a range at all.
set xrange [10:25000]
family(k) = int(word(shown, k))
plot for [k = 1:words(shown)] $points index (k - 1) using 1:2 \
        smooth unique with linespoints lw 2 pt 7 ps 0.6 dt int(word(dashes, family(k))) \
        lc rgb word(colours, family(k)) title word(families, family(k))
