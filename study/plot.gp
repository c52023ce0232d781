# Plots the scaling study's CSV output (Google Benchmark's --benchmark_out
# in csv format) as per-query time against D, log-log, one line per family.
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

# A row of family f is named "f/D"; rows of its complexity fit are named
# "f_BigO" and "f_RMS", and the file starts with a few lines of context:
# none of those match, and each gives no point.
is_row(f) = strstrt(strcol(1), f."/") == 1
size_of(f) = real(strcol(1)[strlen(f) + 2:])

plot for [i = 1:words(families)] data \
        using (is_row(word(families, i)) ? size_of(word(families, i)) : NaN):(is_row(word(families, i)) ? $3 : NaN) \
        with linespoints lw 2 pt 7 ps 0.6 dt int(word(dashes, i)) lc rgb word(colours, i) \
        title word(families, i)
