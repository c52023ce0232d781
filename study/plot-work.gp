# Plots the work curve (study/work's work.csv: form,padding,D,
# instructions_per_query) as instructions per query against D, log-log, one
# line per family (study-families.gp), in the style of the timing plot.
#   gnuplot -c study/plot-work.gp work.csv work.svg
# (the file names are passed as arguments, so any name will do)

if (ARGC < 2) {
    print "usage: gnuplot -c study/plot-work.gp work.csv work.svg"
    exit status 2
}
data = ARG1
output = ARG2
here = ARG0[1:strlen(ARG0) - strlen("plot-work.gp")]
load here."study-families.gp"

set terminal svg size 900,600 dynamic enhanced font "sans,13" background rgb "white"
set output output
set datafile separator comma

set title "Work of one route query on the report's graph, disabled list padded to D values"
set xlabel "D, disabled values"
set ylabel "instructions per query (callgrind)"
set logscale xy
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
set format x "10^{%L}"
set format y "10^{%L}"

family(row) = strcol(1)."/".strcol(2)
plot for [i = 1:words(families)] data every ::1 using 3:(family(0) eq word(families, i) ? $4 : NaN) \
        with linespoints lw 2 pt 7 ps 0.6 dt int(word(dashes, i)) lc rgb word(colours, i) \
        title word(families, i)
