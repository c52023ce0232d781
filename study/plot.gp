# Plots the scaling study's CSV output (Google Benchmark's --benchmark_out
# in csv format) as per-query time against D, log-log, one line per family.
# The time plotted is the real time column, in the study's unit of µs.
#   gnuplot -e "data='scaling.csv'; output='scaling.svg'" study/plot.gp

if (!exists("data") || !exists("output")) {
    print "usage: gnuplot -e \"data='scaling.csv'; output='scaling.svg'\" plot.gp"
    exit status 2
}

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

families = "defect/benign defect/adversarial fixed/benign fixed/adversarial hardened/benign hardened/adversarial"
colours = "#c0392b #e67e22 #2471a3 #5dade2 #1e8449 #82e0aa"
dashes = "1 2 1 2 1 2"

# A row of family f is named "f/D", or "f/D_median" and so on when the study
# repeats its runs, in which case the median is plotted. The rows of the
# complexity fit are named "f_BigO" and "f_RMS", and the file starts with a
# few lines of context: none of those match, and each gives no point.
is_row(f) = strstrt(strcol(1), f."/") == 1 && (strstrt(strcol(1), "_") == 0 || strstrt(strcol(1), "_median") > 0)
after(f) = strcol(1)[strlen(f) + 2:]
size_of(f) = strstrt(after(f), "_") > 0 ? real(after(f)[1:strstrt(after(f), "_") - 1]) : real(after(f))

# Gather each family's points, one family after another, so that each forms
# an unbroken run of rows: "index D time".
set table $points append
do for [i = 1:words(families)] {
    f = word(families, i)
    plot data using (i):(is_row(f) ? size_of(f) : 0):3 with table if (is_row(f))
}
unset table
set datafile separator whitespace

plot for [i = 1:words(families)] $points using 2:($1 == i ? $3 : NaN) \
        smooth unique with linespoints lw 2 pt 7 ps 0.6 dt int(word(dashes, i)) lc rgb word(colours, i) \
        title word(families, i)
